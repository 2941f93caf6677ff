// What a read ahead pays to hand a batch to its reader and back: one thread fills, the other
// takes, each waiting on a condition for its turn. Timed with the system's slim lock and
// condition (dbaccess/slim_lock.h) and with std::mutex and std::condition_variable, which rest on
// winpthreads here. Then a timed wait of 60 ms that no notice satisfies, as a reader waits for
// rows until the end of its slice: the time it took.
//
//   bench_slim_lock.exe [hand-overs]
//
// Output: one line "slim_us=<microseconds a hand-over> std_us=<the same> timed_wait_ms=<ms>".
#include "dbaccess/slim_lock.h"

#include "bench/common/bench_clock.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

// Microseconds a hand-over: the filler gives turn 1, the taker gives turn 0, n times each.
template <class Lock, class Condition>
double HandOver(int n)
{
    Lock lock;
    Condition changed;
    int turn = 0;
    const double start = qlbench::Now();
    std::thread taker([&] {
        for (int i = 0; i < n; ++i)
        {
            std::unique_lock<Lock> held(lock);
            changed.wait(held, [&] { return turn == 1; });
            turn = 0;
            held.unlock();
            changed.notify_all();
        }
    });
    for (int i = 0; i < n; ++i)
    {
        std::unique_lock<Lock> held(lock);
        changed.wait(held, [&] { return turn == 0; });
        turn = 1;
        held.unlock();
        changed.notify_all();
    }
    taker.join();
    return (qlbench::Now() - start) * 1e6 / (2.0 * n);
}

} // namespace

int main(int argc, char** argv)
{
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;
    const double slim = HandOver<CSlimLock, CSlimCondition>(n);
    const double standard = HandOver<std::mutex, std::condition_variable>(n);
    CSlimLock lock;
    CSlimCondition changed;
    double waited = 0;
    {
        std::unique_lock<CSlimLock> held(lock);
        const double start = qlbench::Now();
        changed.wait_for(held, std::chrono::milliseconds(60), [] { return false; });
        waited = (qlbench::Now() - start) * 1e3;
    }
    printf("slim_us=%.2f std_us=%.2f timed_wait_ms=%.1f\n", slim, standard, waited);
    return 0;
}
