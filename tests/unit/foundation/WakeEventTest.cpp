// The wake-up call between two threads: a signal is kept until a wait takes it,
// one signal wakes one wait, and a waiting thread is woken by another's signal.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/WakeEvent.h"
#include "tests/support/TestWait.h"

TEST(WakeEventTest, ASignalGivenWhileNobodyWaitsIsKeptForTheNextWait) {
  WakeEvent wake;
  wake.signal();
  EXPECT_TRUE(wake.wait(10000));
}

TEST(WakeEventTest, OneSignalWakesOneWaitOnly) {
  WakeEvent wake;
  wake.signal();
  wake.signal();  // not counted: still one wake
  EXPECT_TRUE(wake.wait(10000));
  EXPECT_FALSE(wake.wait(20));
}

TEST(WakeEventTest, AWaitWithoutSignalRunsOut) {
  WakeEvent wake;
  EXPECT_FALSE(wake.wait(20));
  EXPECT_FALSE(wake.wait(0));
}

TEST(WakeEventTest, AWaitingThreadIsWokenByAnotherThreadsSignal) {
  WakeEvent wake;
  std::atomic<bool> waiting{false};
  std::atomic<bool> woken{false};
  std::thread waiter([&] {
    waiting = true;
    // Far longer than the test: only the signal can end it in time.
    woken = wake.wait(60000);
  });
  ASSERT_TRUE(eventually([&] { return waiting.load(); }));
  settle();
  wake.signal();
  EXPECT_TRUE(eventually([&] { return woken.load(); }));
  waiter.join();
  EXPECT_TRUE(woken);
}
