// A timed wait on the slim condition answers whether its condition holds, whatever notices came
// that left it false.
#include "dbaccess/slim_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(SlimCondition, ATimedWaitAnswersWhetherItsConditionHolds)
{
    CSlimLock lock;
    CSlimCondition changed;
    bool ready = false;
    auto waitFor = [&](auto timeout) {
        std::unique_lock<CSlimLock> held(lock);
        return changed.wait_for(held, timeout, [&] { return ready; });
    };
    // Notices that leave the condition false wake the waiter before its time: it waits on.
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
    EXPECT_FALSE(waitFor(std::chrono::milliseconds(0)));
    EXPECT_FALSE(waitFor(std::chrono::milliseconds(50)));
    done = true;
    early.join();
    // The notice that makes it hold ends the wait with true (60 s only if it never comes).
    std::thread notifier([&] {
        std::lock_guard<CSlimLock> held(lock);
        ready = true;
        changed.notify_all();
    });
    EXPECT_TRUE(waitFor(std::chrono::seconds(60)));
    notifier.join();
}

} // namespace
