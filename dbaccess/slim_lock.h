// A lock and a condition variable for threads that hand work to each other many times a second
// (a read ahead hands its rows to the reader a batch at a time), on the system's slim
// reader/writer lock and condition variable. Used as std::mutex and std::condition_variable are,
// with std::lock_guard and std::unique_lock.
//
// Why not those: the toolchain's (winpthreads) rest on semaphores and events, so under Wine
// every wait and every wake of a waiter is a round trip to the Wine server, and a broadcast
// first waits at a gate the threads it woke before must have passed. A SQLite window reading a
// million rows paid about 0.2 ms at each of its thousand hand-overs (the lock and the notice
// after a batch was filled), on the thread that calls the driver and so sets the pace of the
// whole read; more on a busy machine, where the server waits its turn. With the system's own
// lock and condition variable, which Wine keeps within the process, the same took 0.02 ms.
#pragma once

#include <windows.h>

#include <chrono>
#include <mutex>

class CSlimLock
{
public:
    CSlimLock() = default;
    CSlimLock(const CSlimLock&) = delete;
    CSlimLock& operator=(const CSlimLock&) = delete;

    void lock() { ::AcquireSRWLockExclusive(&m_lock); }
    bool try_lock() { return ::TryAcquireSRWLockExclusive(&m_lock) != FALSE; }
    void unlock() { ::ReleaseSRWLockExclusive(&m_lock); }

private:
    friend class CSlimCondition;
    SRWLOCK m_lock = SRWLOCK_INIT;
};

class CSlimCondition
{
public:
    CSlimCondition() = default;
    CSlimCondition(const CSlimCondition&) = delete;
    CSlimCondition& operator=(const CSlimCondition&) = delete;

    void notify_one() { ::WakeConditionVariable(&m_condition); }
    void notify_all() { ::WakeAllConditionVariable(&m_condition); }

    // Waits (the lock released meanwhile) until pred() holds.
    template <class Pred>
    void wait(std::unique_lock<CSlimLock>& lock, Pred pred)
    {
        while (!pred())
            ::SleepConditionVariableSRW(&m_condition, &lock.mutex()->m_lock, INFINITE, 0);
    }

    // The same, for timeout at most: pred()'s answer at the end.
    template <class Rep, class Period, class Pred>
    bool wait_for(std::unique_lock<CSlimLock>& lock,
                  const std::chrono::duration<Rep, Period>& timeout, Pred pred)
    {
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(timeout).count();
        const ULONGLONG until = ::GetTickCount64() + static_cast<ULONGLONG>(ms > 0 ? ms : 0);
        while (!pred())
        {
            // (A wake may come before the time and before pred() holds: the wait goes on.)
            const ULONGLONG now = ::GetTickCount64();
            if (now >= until)
                return false;
            ::SleepConditionVariableSRW(&m_condition, &lock.mutex()->m_lock,
                                        static_cast<DWORD>(until - now), 0);
        }
        return true;
    }

private:
    CONDITION_VARIABLE m_condition = CONDITION_VARIABLE_INIT;
};
