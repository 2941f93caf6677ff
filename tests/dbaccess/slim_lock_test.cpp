// The slim condition: a timed wait answers whether its condition holds, whatever notices came
// that left it false. A read ahead's reader waits so for rows while its window answers the user,
// and its stop waits so for the thread. (What a hand-over and a timed wait cost is
// bench/slim_lock's.)
#include "dbaccess/slim_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Bounds a wait that only a fault makes long (a notice that never arrives).
const auto kFaultWait = std::chrono::seconds(60);

TEST(SlimCondition, ATimedWaitAnswersWhetherItsConditionHolds)
{
    CSlimLock lock;
    CSlimCondition changed;
    bool ready = false;
    // Notices that leave the condition false, given until the waiter has stopped waiting.
    std::atomic<bool> done{false};
    std::thread early([&] {
        while (!done)
        {
            lock.lock(); // free only while the waiter waits
            lock.unlock();
            changed.notify_all();
            std::this_thread::yield();
        }
    });
    {
        std::unique_lock<CSlimLock> held(lock);
        EXPECT_FALSE(changed.wait_for(held, std::chrono::milliseconds(0), [&] { return ready; }));
        EXPECT_FALSE(changed.wait_for(held, std::chrono::milliseconds(50), [&] { return ready; }));
    }
    done = true;
    early.join();
    // The notice that makes it hold ends the wait with true.
    std::thread notifier([&] {
        {
            std::lock_guard<CSlimLock> held(lock);
            ready = true;
        }
        changed.notify_all();
    });
    {
        std::unique_lock<CSlimLock> held(lock);
        EXPECT_TRUE(changed.wait_for(held, kFaultWait, [&] { return ready; }));
    }
    notifier.join();
}

} // namespace
