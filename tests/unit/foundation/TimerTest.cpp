// KaTimer and TimedEvent. Most tests drive service() by hand on a clock the test
// sets, so due times, tolerance, ordering and drift are exact; a few run the real
// timer thread and only wait "eventually" for what must happen.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Callback.h"
#include "foundation/KaTimer.h"
#include "foundation/MsgArgs.h"
#include "foundation/TimedEvent.h"
#include "foundation/os/Os.h"
#include "tests/support/TestWait.h"

using namespace std::chrono_literals;

namespace {

std::atomic<uint32_t> fake_now{0};
uint32_t fake_clock() { return fake_now.load(); }

// One firing as the callback saw it.
struct Firing {
  std::string name;
  uint32_t now;
  int32_t id;
};

// Everything the probes of one test saw: firings and destroyed probes.
struct Journal {
  std::mutex m;
  std::vector<Firing> firings;
  std::vector<std::string> destroyed;
  std::vector<std::string> names() {
    std::lock_guard<std::mutex> lock(m);
    std::vector<std::string> out;
    for (auto& f : firings) out.push_back(f.name);
    return out;
  }
  size_t count() {
    std::lock_guard<std::mutex> lock(m);
    return firings.size();
  }
  bool gone(const std::string& name) {
    std::lock_guard<std::mutex> lock(m);
    for (auto& d : destroyed)
      if (d == name) return true;
    return false;
  }
};

// A timer callback that records each firing and then runs an optional action with
// the firing number (1, 2, ...) and the cancel byte.
struct Probe : Callback {
  using Action = std::function<void(int n, uint8_t* cancel)>;
  Probe(Journal* j, std::string name, void* object = nullptr, Action action = {})
      : journal(j), name(std::move(name)), object(object), action(std::move(action)) {}
  ~Probe() override {
    std::lock_guard<std::mutex> lock(journal->m);
    journal->destroyed.push_back(name);
  }
  int fire(MsgArgs* args) override {
    uint8_t* cancel = static_cast<uint8_t*>(args->at(2)->as_pointer());
    {
      std::lock_guard<std::mutex> lock(journal->m);
      journal->firings.push_back({name, static_cast<uint32_t>(args->at(0)->as_int()), args->at(1)->as_int()});
    }
    if (action) action(++fired, cancel);
    return 0;
  }
  int poke() override { return 0; }
  void* target() const override { return object; }

  Journal* journal;
  std::string name;
  void* object;
  Action action;
  int fired = 0;
};

// A timer on the test's clock, which starts at 1000.
class TimerTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kStart = 1000;
  void SetUp() override {
    fake_now = kStart;
    timer.set_clock(&fake_clock);
  }
  int32_t add(const std::string& name, int32_t delay, bool one_shot, void* object = nullptr,
              Probe::Action action = {}) {
    return timer.add(delay, new Probe(&journal, name, object, std::move(action)), one_shot);
  }
  // Serves at the given clock value.
  int32_t serve_at(uint32_t now) {
    fake_now = now;
    return timer.service(now);
  }
  const KaTimer::EventView* find(int32_t id) {
    views = timer.events();
    for (auto& v : views)
      if (v.id == id) return &v;
    return nullptr;
  }

  Journal journal;
  KaTimer timer;
  std::vector<KaTimer::EventView> views;
};

}  // namespace

// ---- add ----

TEST_F(TimerTest, DelaysAreClampedAndFirstDueAtNowPlusDelay) {
  const struct {
    int32_t asked;
    int32_t kept;
  } cases[] = {{0, 2}, {-50, 2}, {1, 2}, {2, 2}, {3, 3}, {1000, 1000}, {604800000, 604800000}};
  for (auto c : cases) {
    int32_t id = add("e", c.asked, false);
    ASSERT_GE(id, 100) << c.asked;
    const KaTimer::EventView* v = find(id);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->delay, c.kept) << c.asked;
    EXPECT_EQ(v->due, kStart + static_cast<uint32_t>(c.kept)) << c.asked;
    EXPECT_FALSE(v->one_shot);
  }
}

TEST_F(TimerTest, RefusesAnOverlongDelayAndANullCallbackTakingNothing) {
  Probe kept(&journal, "kept");
  EXPECT_EQ(timer.add(604800001, &kept, false), -1);
  EXPECT_EQ(timer.add(INT32_MAX, &kept, true), -1);
  EXPECT_EQ(timer.add(10, nullptr, false), -1);
  EXPECT_EQ(timer.size(), 0);
  // kept is on the stack: had the timer taken it, it would be freed twice.
}

TEST_F(TimerTest, IdsAreUniqueAcrossTimers) {
  KaTimer other;
  int32_t a = add("a", 10, false);
  int32_t b = other.add(10, new Probe(&journal, "b"), false);
  int32_t c = add("c", 10, false);
  EXPECT_GE(a, 100);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
}

// ---- service ----

TEST_F(TimerTest, EmptyTimerAsksForTheLongestWaitAndCountsThePass) {
  long before = KaTimer::passes();
  EXPECT_EQ(serve_at(kStart), 100);
  EXPECT_GE(KaTimer::passes(), before + 1);
}

TEST_F(TimerTest, WaitAskedForFollowsTheFirstDueTime) {
  add("e", 500, false);
  // clock value -> wait asked for (not yet due: no firing)
  const struct {
    uint32_t at;
    int32_t wait;
  } cases[] = {{kStart, 100}, {kStart + 450, 50}, {kStart + 497, 3}, {kStart + 498, 2}};
  for (auto c : cases) EXPECT_EQ(serve_at(c.at), c.wait) << c.at;
  EXPECT_EQ(journal.count(), 0u);
}

TEST_F(TimerTest, FiresOneMillisecondEarlyButNeverTwo) {
  int32_t id = add("e", 10, true);
  serve_at(kStart + 8);
  EXPECT_EQ(journal.count(), 0u);
  serve_at(kStart + 9);
  ASSERT_EQ(journal.count(), 1u);
  EXPECT_EQ(journal.firings[0].now, kStart + 9);
  EXPECT_EQ(journal.firings[0].id, id);
}

TEST_F(TimerTest, OneShotFiresOnceAndIsDestroyed) {
  long live = TimedEvent::counters().live.load();
  add("once", 10, true);
  EXPECT_EQ(TimedEvent::counters().live.load(), live + 1);
  EXPECT_EQ(serve_at(kStart + 10), 100);
  EXPECT_EQ(journal.names(), (std::vector<std::string>{"once"}));
  EXPECT_TRUE(journal.gone("once"));
  EXPECT_EQ(timer.size(), 0);
  EXPECT_EQ(TimedEvent::counters().live.load(), live);
  serve_at(kStart + 100);
  EXPECT_EQ(journal.count(), 1u);
}

TEST_F(TimerTest, EventsFireInDueOrder) {
  add("c", 30, true);
  add("a", 10, true);
  add("b", 20, true);
  add("b2", 20, true);  // same due: after the one added first
  serve_at(kStart + 30);
  EXPECT_EQ(journal.names(), (std::vector<std::string>{"a", "b", "b2", "c"}));
}

TEST_F(TimerTest, PeriodicEventIsNextDueOnePeriodAfterItFired) {
  int32_t id = add("tick", 10, false);
  serve_at(kStart + 15);  // five late
  ASSERT_NE(find(id), nullptr);
  EXPECT_EQ(find(id)->due, kStart + 25);  // from the firing, not from the old due time
  EXPECT_EQ(serve_at(kStart + 16), 9);
  serve_at(kStart + 25);
  EXPECT_EQ(find(id)->due, kStart + 35);
  EXPECT_EQ(journal.count(), 2u);
  EXPECT_FALSE(journal.gone("tick"));
}

TEST_F(TimerTest, PeriodicEventThatSetsItsCancelByteEndsAfterThatFiring) {
  add("tick", 10, false, nullptr, [](int n, uint8_t* cancel) {
    if (n == 2) *cancel = 1;
  });
  for (uint32_t t = 10; t <= 50; t += 10) serve_at(kStart + t);
  EXPECT_EQ(journal.count(), 2u);
  EXPECT_TRUE(journal.gone("tick"));
  EXPECT_EQ(timer.size(), 0);
}

TEST_F(TimerTest, CallbackThatThrowsEndsOnlyItsOwnEvent) {
  add("thrower", 10, false, nullptr, [](int, uint8_t*) { throw std::runtime_error("faulty"); });
  add("steady", 10, false);
  serve_at(kStart + 10);
  serve_at(kStart + 20);
  EXPECT_EQ(journal.names(), (std::vector<std::string>{"thrower", "steady", "steady"}));
  EXPECT_TRUE(journal.gone("thrower"));
  EXPECT_EQ(timer.size(), 1);
}

TEST_F(TimerTest, ArgumentsAreNowIdAndAClearCancelByte) {
  uint8_t seen_cancel = 0xEE;
  int32_t id = add("e", 10, true, nullptr, [&](int, uint8_t* cancel) { seen_cancel = *cancel; });
  serve_at(kStart + 12);
  ASSERT_EQ(journal.count(), 1u);
  EXPECT_EQ(journal.firings[0].now, kStart + 12);
  EXPECT_EQ(journal.firings[0].id, id);
  EXPECT_EQ(seen_cancel, 0);
}

// ---- cancel ----

TEST_F(TimerTest, CancelTakesEffectAtTheNextPass) {
  int32_t id = add("tick", 10, false);
  EXPECT_EQ(timer.cancel(id), 0);
  EXPECT_EQ(timer.size(), 1);  // still there until the timer thread's next pass
  EXPECT_FALSE(journal.gone("tick"));
  serve_at(kStart + 10);
  EXPECT_EQ(journal.count(), 0u);
  EXPECT_TRUE(journal.gone("tick"));
  EXPECT_EQ(timer.size(), 0);
}

TEST_F(TimerTest, CancelOfMinusOneIsRefusedAndUnknownIdsChangeNothing) {
  int32_t id = add("tick", 10, false);
  EXPECT_EQ(timer.cancel(-1), -1);
  EXPECT_EQ(timer.cancel(id + 100000), 0);
  serve_at(kStart + 10);
  EXPECT_EQ(timer.size(), 1);
  EXPECT_EQ(journal.count(), 1u);
  EXPECT_FALSE(journal.gone("tick"));
}

TEST_F(TimerTest, CancelTargetStopsEveryEventOfThatObject) {
  int x = 0, y = 0;
  add("x1", 10, false, &x);
  add("y", 10, false, &y);
  add("x2", 20, true, &x);
  timer.cancel_target(&x);
  timer.cancel_target(nullptr);  // binds nothing
  serve_at(kStart + 20);
  EXPECT_EQ(journal.names(), (std::vector<std::string>{"y"}));
  EXPECT_TRUE(journal.gone("x1"));
  EXPECT_TRUE(journal.gone("x2"));
  EXPECT_FALSE(journal.gone("y"));
}

TEST_F(TimerTest, CancelTargetFromTheEventsOwnCallbackStopsIt) {
  int x = 0;
  add("x", 10, false, &x, [&](int, uint8_t*) { timer.cancel_target(&x); });
  serve_at(kStart + 10);
  serve_at(kStart + 20);
  EXPECT_EQ(journal.count(), 1u);
  EXPECT_TRUE(journal.gone("x"));
}

TEST_F(TimerTest, CallbackMayAddAndCancelOnItsOwnTimer) {
  int32_t b = -1;
  int32_t added = -1;
  add("a", 10, true, nullptr, [&](int, uint8_t*) {
    added = timer.add(5, new Probe(&journal, "new"), true);
    timer.cancel(b);
  });
  b = add("b", 10, true);  // same due, after a
  serve_at(kStart + 10);
  EXPECT_EQ(journal.names(), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(journal.gone("b"));
  ASSERT_NE(find(added), nullptr);
  EXPECT_EQ(find(added)->due, kStart + 15);
  serve_at(kStart + 15);
  EXPECT_EQ(journal.names(), (std::vector<std::string>{"a", "new"}));
}

TEST_F(TimerTest, ClearDestroysEveryEvent) {
  add("a", 10, false);
  add("b", 20, true);
  timer.clear();
  EXPECT_EQ(timer.size(), 0);
  EXPECT_TRUE(journal.gone("a"));
  EXPECT_TRUE(journal.gone("b"));
  serve_at(kStart + 20);
  EXPECT_EQ(journal.count(), 0u);
}

// ---- drift and the clock's wrap ----

TEST_F(TimerTest, DriftFollowsHowEarlyTheFirstEventWasServed) {
  add("e", 100, false);
  const uint32_t due = kStart + 100;
  // ms early (negative: late) -> drift in microseconds; out of the 10 ms window: unchanged
  const struct {
    int32_t early;
    int32_t drift;
  } cases[] = {{4, 1600}, {-3, -1900}, {0, -400}, {9, 4100}, {-9, -4900}, {10, -4900}, {-10, -4900}, {500, -4900}};
  for (auto c : cases) {
    timer.service(due - static_cast<uint32_t>(c.early));  // the clock stays at kStart: nothing fires
    EXPECT_EQ(timer.drift(), c.drift) << c.early;
  }
  EXPECT_EQ(journal.count(), 0u);
}

TEST_F(TimerTest, DueTimesAcrossTheClocksWrapKeepTheirOrder) {
  fake_now = 0xFFFFFFF0u;
  int32_t late = add("late", 40, true);  // due 0x18, past the wrap
  add("early", 10, true);                // due 0xFFFFFFFA
  views = timer.events();
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[1].id, late);
  EXPECT_EQ(views[1].due, 0x18u);

  EXPECT_EQ(serve_at(0xFFFFFFF4u), 6);
  serve_at(0xFFFFFFFAu);
  EXPECT_EQ(journal.names(), (std::vector<std::string>{"early"}));
  EXPECT_EQ(serve_at(0xFFFFFFFEu), 26);
  serve_at(0x18u);
  EXPECT_EQ(journal.names(), (std::vector<std::string>{"early", "late"}));
}

// A due time of 0 means "inactive": an event that falls due exactly when the clock
// wraps is due one millisecond later instead, and still fires.
TEST_F(TimerTest, EventDueExactlyAtClockZeroIsKeptAndFiresAtTheWrap) {
  fake_now = 0xFFFFFFF0u;
  const int32_t zero = add("zero", 16, true);
  ASSERT_NE(find(zero), nullptr);
  EXPECT_EQ(find(zero)->due, 1u);
  EXPECT_EQ(serve_at(0xFFFFFFFEu), 3);
  EXPECT_TRUE(journal.names().empty());
  serve_at(0u);  // one millisecond early: served
  EXPECT_EQ(journal.names(), (std::vector<std::string>{"zero"}));
}

// ---- report ----

TEST_F(TimerTest, ReportPrintsTheStateAndOneLinePerEvent) {
  int32_t tick = add("tick", 50, false);
  int32_t once = add("once", 70, true);
  serve_at(kStart + 49);  // fires tick, sets drift and the pass count
  views = timer.events();
  ASSERT_EQ(views.size(), 2u);

  char expected[1024];
  int n = std::snprintf(expected, sizeof expected,
                        "[timer.%p.report] nEvents(2) delay(0) drift(%ld) thread(0x%lx active:F) done(F)  "
                        "nTripped(%ld)  TimedEvent( %ld / %ld )\n",
                        static_cast<void*>(&timer), static_cast<long>(timer.drift()),
                        static_cast<unsigned long>(~uintptr_t{0}), KaTimer::passes(),
                        TimedEvent::counters().live.load(), TimedEvent::counters().created.load());
  const struct {
    int32_t id;
    int32_t delay;
    const char* one_shot;
  } lines[] = {{once, 70, "T"}, {tick, 50, "F"}};  // tick is now due at 1099, once at 1070
  for (int i = 0; i < 2; ++i)
    n += std::snprintf(expected + n, sizeof expected - n, "[timer.%p.report] cb(%p) delay(%ld) one-shot(%s) id(%ld)\n",
                       static_cast<void*>(&timer), static_cast<void*>(views[i].callback),
                       static_cast<long>(lines[i].delay), lines[i].one_shot, static_cast<long>(lines[i].id));

  ::testing::internal::CaptureStdout();
  timer.report();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string(expected));
}

// ---- the timer thread, on the real clock ----

class TimerThreadTest : public ::testing::Test {
 protected:
  Journal journal;
  KaTimer timer;
};

TEST_F(TimerThreadTest, OneShotFiresOnceAndNeverEarly) {
  timer.start();
  std::atomic<uint32_t> fired_at{0};
  const uint32_t asked_at = kaos::time_ms();
  timer.add(30, new Probe(&journal, "once", nullptr, [&](int, uint8_t*) { fired_at = kaos::time_ms(); }), true);
  ASSERT_TRUE(eventually([&] { return journal.gone("once"); }));
  EXPECT_EQ(journal.count(), 1u);
  // Due no earlier than asked_at + 30, fired at most 1 ms before its due time.
  EXPECT_GE(static_cast<int32_t>(fired_at.load() - asked_at), 30 - 2);
  timer.stop();
}

TEST_F(TimerThreadTest, PeriodicEventRepeatsUntilCancelled) {
  timer.start();
  int32_t id = timer.add(10, new Probe(&journal, "tick"), false);
  ASSERT_TRUE(eventually([&] { return journal.count() >= 3; }));
  EXPECT_EQ(timer.cancel(id), 0);
  ASSERT_TRUE(eventually([&] { return journal.gone("tick"); }));
  size_t final_count = journal.count();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(journal.count(), final_count);
  timer.stop();
}

TEST_F(TimerThreadTest, StopEndsTheThreadAndStartResumes) {
  timer.start();
  ASSERT_TRUE(eventually([&] { return timer.thread().running(); }));
  timer.stop();
  EXPECT_TRUE(timer.done());
  EXPECT_FALSE(timer.thread().running());
  EXPECT_FALSE(timer.thread().has_thread());

  timer.add(10, new Probe(&journal, "after"), true);
  timer.start();
  EXPECT_TRUE(eventually([&] { return journal.count() == 1; }));
  timer.stop();
}

TEST_F(TimerThreadTest, StopFromACallbackEndsTheThreadWhenTheCallbackReturns) {
  timer.start();
  timer.add(5, new Probe(&journal, "stopper", nullptr, [&](int, uint8_t*) { timer.stop(); }), false);
  ASSERT_TRUE(eventually([&] { return journal.count() >= 1 && !timer.thread().running(); }));
  EXPECT_TRUE(timer.done());
  EXPECT_EQ(journal.count(), 1u);
  timer.stop();  // from here: forgets the finished thread
  EXPECT_FALSE(timer.thread().has_thread());
}
