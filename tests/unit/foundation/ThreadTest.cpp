// Thread: the run and exit lists with the argument list, start/create/resume, join
// and stop waiting for the body, a thread made but never let go, priorities, and a
// thread ending itself.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Callback.h"
#include "foundation/MsgArgs.h"
#include "foundation/Sleep.h"
#include "foundation/Thread.h"
#include "tests/support/TestWait.h"

using namespace std::chrono_literals;

namespace {

// What the callbacks saw, in order, from whichever thread.
struct Journal {
  std::mutex m;
  std::vector<std::string> lines;
  void add(const std::string& s) {
    std::lock_guard<std::mutex> lock(m);
    lines.push_back(s);
  }
  std::vector<std::string> read() {
    std::lock_guard<std::mutex> lock(m);
    return lines;
  }
};

// Writes "name:<first int argument>" (or "name:-" without arguments).
struct Note : Callback {
  Note(Journal* j, std::string name) : journal(j), name(std::move(name)) {}
  int fire(MsgArgs* args) override {
    const MsgArg* a = args ? args->at(0) : nullptr;
    journal->add(name + ":" + (a ? std::to_string(a->as_int()) : std::string("-")));
    return 0;
  }
  int poke() override { return fire(nullptr); }
  Journal* journal;
  std::string name;
};

// A body that waits until let go, counting how often it ran.
struct Gated : Callback {
  std::atomic<bool> go{false};
  std::atomic<int> entered{0};
  std::atomic<int> finished{0};
  int fire(MsgArgs*) override {
    ++entered;
    while (!go) std::this_thread::sleep_for(1ms);
    ++finished;
    return 0;
  }
  int poke() override { return fire(nullptr); }
};

// Forwards to a Gated body that the test keeps (the list owns only this forwarder).
struct Forward : Callback {
  explicit Forward(Callback* to) : to(to) {}
  int fire(MsgArgs* a) override { return to->fire(a); }
  int poke() override { return to->poke(); }
  Callback* to;
};

}  // namespace

TEST(ThreadTest, StartFiresTheRunListWithTheArgumentsThenTheExitList) {
  Journal journal;
  Thread thread;
  thread.args().add_int(7);
  thread.run_list().add(new Note(&journal, "run"));
  thread.exit_list().add(new Note(&journal, "exit"));
  thread.start();
  thread.join();
  EXPECT_EQ(journal.read(), (std::vector<std::string>{"run:7", "exit:7"}));
  EXPECT_FALSE(thread.running());
  EXPECT_FALSE(thread.has_thread());
}

TEST(ThreadTest, ConstructorCallbackIsTheFirstOfTheRunList) {
  Journal journal;
  Thread thread(new Note(&journal, "first"));
  EXPECT_EQ(thread.run_list().count(), 1);
  thread.run_list().add(new Note(&journal, "second"));
  thread.start();
  thread.join();
  EXPECT_EQ(journal.read(), (std::vector<std::string>{"first:-", "second:-"}));
}

TEST(ThreadTest, JoinRightAfterStartWaitsForTheWholeBody) {
  Gated body;
  Thread thread(new Forward(&body));
  thread.start();
  std::thread opener([&] {
    sleep_ms(100);
    body.go = true;
  });
  thread.join();
  EXPECT_EQ(body.finished, 1);
  EXPECT_FALSE(thread.running());
  opener.join();
}

TEST(ThreadTest, CreatedThreadWaitsForResume) {
  Journal journal;
  Thread thread(new Note(&journal, "run"));
  ASSERT_TRUE(thread.create());
  EXPECT_TRUE(thread.has_thread());
  EXPECT_NE(thread.id(), 0u);
  settle();
  EXPECT_TRUE(journal.read().empty());
  thread.resume();
  thread.join();
  EXPECT_EQ(journal.read(), (std::vector<std::string>{"run:-"}));
}

TEST(ThreadTest, ThreadNeverLetGoEndsWithoutRunningItsBody) {
  Journal journal;
  {
    Thread joined(new Note(&journal, "joined"));
    ASSERT_TRUE(joined.create());
    joined.join();
    EXPECT_FALSE(joined.has_thread());

    Thread destroyed(new Note(&journal, "destroyed"));
    ASSERT_TRUE(destroyed.create());
  }
  EXPECT_TRUE(journal.read().empty());
}

TEST(ThreadTest, StopWaitsForTheBodyAndForgetsTheThread) {
  Gated body;
  Journal journal;
  Thread thread(new Forward(&body));
  thread.exit_list().add(new Note(&journal, "exit"));
  thread.start();
  ASSERT_TRUE(eventually([&] { return body.entered == 1; }));
  std::thread opener([&] {
    sleep_ms(100);
    body.go = true;
  });
  thread.stop();
  EXPECT_EQ(body.finished, 1);
  EXPECT_EQ(journal.read(), (std::vector<std::string>{"exit:-"}));
  EXPECT_FALSE(thread.has_thread());
  EXPECT_EQ(thread.handle_value(), ~uintptr_t{0});
  opener.join();
}

TEST(ThreadTest, StartWhileTheBodyRunsDoesNotStartASecond) {
  Gated body;
  Thread thread(new Forward(&body));
  thread.start();
  ASSERT_TRUE(eventually([&] { return body.entered == 1; }));
  thread.start();
  settle();
  body.go = true;
  thread.join();
  EXPECT_EQ(body.entered, 1);
}

TEST(ThreadTest, FinishedThreadCanBeStartedAgain) {
  Journal journal;
  Thread thread(new Note(&journal, "run"));
  thread.start();
  thread.join();
  thread.start();
  ASSERT_TRUE(eventually([&] { return journal.read().size() == 2; }));
  thread.join();
  EXPECT_EQ(journal.read().size(), 2u);
}

TEST(ThreadTest, PriorityLevelsOutsideZeroToFourChangeNothing) {
  Thread thread;
  thread.set_priority(3);
  EXPECT_EQ(thread.priority(), -1);  // no thread yet: nothing to set
  ASSERT_TRUE(thread.create());
  thread.set_priority(3);
  EXPECT_EQ(thread.priority(), 3);
  for (int level : {5, -1, 100}) {
    thread.set_priority(level);
    EXPECT_EQ(thread.priority(), 3) << level;
  }
  thread.set_priority_idle();
  EXPECT_EQ(thread.priority(), 0);
  thread.set_priority_time_critical();
  EXPECT_EQ(thread.priority(), 4);
  thread.join();
}

namespace {

// A body that ends its own thread half-way (by kill or by stop).
struct SelfEnding : Thread {
  explicit SelfEnding(bool by_kill) : by_kill(by_kill) {}
  ~SelfEnding() override { stop(); }
  void run() override {
    before = true;
    if (by_kill)
      kill();
    else
      stop();
    after = true;
  }
  bool by_kill;
  std::atomic<bool> before{false};
  std::atomic<bool> after{false};
};

}  // namespace

class ThreadSelfEndTest : public ::testing::TestWithParam<bool> {};

TEST_P(ThreadSelfEndTest, EndsTheCallingThreadAtOnce) {
  Journal journal;
  SelfEnding thread(GetParam());
  thread.exit_list().add(new Note(&journal, "exit"));
  thread.start();
  ASSERT_TRUE(eventually([&] { return thread.before && !thread.has_thread(); }));
  settle();
  EXPECT_FALSE(thread.after);
  EXPECT_TRUE(journal.read().empty());  // the body never returned
  EXPECT_FALSE(thread.running());
}

INSTANTIATE_TEST_SUITE_P(KillOrStop, ThreadSelfEndTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "kill" : "stop"; });

TEST(ThreadTest, SleepsReturnAtOnceForNegativeTimes) {
  // With the sign ignored these would sleep for weeks.
  std::atomic<bool> back{false};
  std::thread sleeper([&] {
    sleep_ms(-1);
    sleep_ms(-2000000000);
    sleep_s(-1);
    sleep_s(INT16_MIN);
    back = true;
  });
  EXPECT_TRUE(eventually([&] { return back.load(); }));
  if (back)
    sleeper.join();
  else
    sleeper.detach();
}
