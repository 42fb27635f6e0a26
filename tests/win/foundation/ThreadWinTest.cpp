// Thread on the real API: priorities reach the operating system, and kill ends a
// running thread from outside (which the native build cannot do).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>

#include "foundation/Callback.h"
#include "foundation/MsgArgs.h"
#include "foundation/Thread.h"
#include "tests/support/TestWait.h"

namespace {

// Spins forever, counting, without taking any lock (safe to terminate).
struct Spinner : Callback {
  std::atomic<long> turns{0};
  int fire(MsgArgs*) override {
    for (;;) ++turns;
  }
  int poke() override { return fire(nullptr); }
};

}  // namespace

TEST(ThreadWinTest, PriorityLevelsMapToTheSystemsAndOthersChangeNothing) {
  Thread thread;
  ASSERT_TRUE(thread.create());
  const int levels[] = {0, 1, 2, 3, 4};
  for (int level : levels) {
    thread.set_priority(level);
    EXPECT_EQ(thread.priority(), level);
  }
  thread.set_priority_below_normal();
  for (int level : {5, -1}) {
    thread.set_priority(level);
    EXPECT_EQ(thread.priority(), 1) << level;
  }
  thread.join();
}

TEST(ThreadWinTest, KillEndsARunningThread) {
  auto* body = new Spinner;
  Thread thread(body);
  thread.start();
  ASSERT_TRUE(eventually([&] { return body->turns.load() > 1000; }));
  thread.kill();
  EXPECT_FALSE(thread.has_thread());
  EXPECT_FALSE(thread.running());
  // Terminated: the count settles (TerminateThread returns before the thread is gone).
  long last = -1;
  EXPECT_TRUE(eventually([&] {
    long now = body->turns.load();
    bool still = now == last;
    last = now;
    return still;
  }));
}
