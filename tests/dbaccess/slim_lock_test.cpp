// The slim lock and condition: a timed wait ends at its time (not before) or at the notice that
// makes its condition hold, and a notice to all wakes every waiter. A read ahead's reader waits
// so for rows while its window answers the user, and its stop waits so for the thread.
#include "dbaccess/slim_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Bounds a wait that only a fault makes long (a notice that never arrives).
const auto kFaultWait = std::chrono::seconds(60);

TEST(SlimCondition, TimedWaitEndsAtItsTimeOrAtTheNoticeThatMakesItHold)
{
    CSlimLock lock;
    CSlimCondition changed;
    bool ready = false;
    {
        std::unique_lock<CSlimLock> held(lock);
        // No time left: the condition as it is.
        EXPECT_FALSE(changed.wait_for(held, std::chrono::milliseconds(0), [&] { return ready; }));
        const ULONGLONG start = ::GetTickCount64();
        EXPECT_FALSE(changed.wait_for(held, std::chrono::milliseconds(60), [&] { return ready; }));
        EXPECT_GE(::GetTickCount64() - start, 60u);
        // A notice that leaves the condition false does not end the wait either.
        std::thread early([&] {
            changed.notify_all();
            ::Sleep(20);
            changed.notify_all();
        });
        const ULONGLONG again = ::GetTickCount64();
        EXPECT_FALSE(changed.wait_for(held, std::chrono::milliseconds(80), [&] { return ready; }));
        EXPECT_GE(::GetTickCount64() - again, 80u);
        held.unlock();
        early.join();
    }
    std::thread notifier([&] {
        ::Sleep(30);
        {
            std::lock_guard<CSlimLock> held(lock);
            ready = true;
        }
        changed.notify_all();
    });
    {
        std::unique_lock<CSlimLock> held(lock);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(changed.wait_for(held, kFaultWait, [&] { return ready; }));
        EXPECT_LT(std::chrono::steady_clock::now() - start, kFaultWait / 2);
    }
    notifier.join();
}

TEST(SlimCondition, ANoticeToAllWakesEveryWaiter)
{
    CSlimLock lock;
    CSlimCondition changed;
    bool open = false;
    int waiting = 0;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            std::unique_lock<CSlimLock> held(lock);
            ++waiting;
            changed.notify_all();
            if (changed.wait_for(held, kFaultWait, [&] { return open; }))
                ++woken;
        });
    {
        std::unique_lock<CSlimLock> held(lock);
        ASSERT_TRUE(changed.wait_for(held, kFaultWait, [&] { return waiting == 4; }));
        open = true;
    }
    changed.notify_all();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(woken.load(), 4);
}

} // namespace
