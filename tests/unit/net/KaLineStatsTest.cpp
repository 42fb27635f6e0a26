// Traffic statistics: counters, rates per sample and the history of byte rates.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "foundation/KaTimer.h"
#include "foundation/Observers.h"
#include "net/KaLineStats.h"

namespace {

struct ChangeLog {
  std::vector<std::pair<int, int>> seen;  // [new, old]
  int on_change(MsgArgs* args) {
    seen.emplace_back(ka_observer::int_at(args, 0, -1), ka_observer::int_at(args, 1, -1));
    return 0;
  }
};

}  // namespace

TEST(KaLineSeries, KeepsTheNewestSamplesWithMinimumMaximumAndIntegerAverage) {
  struct Case {
    int capacity;
    std::vector<int> pushed;
    std::vector<int> held;  // newest first
    int min, max, avg;
  };
  const Case cases[] = {
      {40, {5}, {5}, 5, 5, 5},
      {40, {1, 2}, {2, 1}, 1, 2, 1},  // 3 / 2 by integer division
      {3, {4, 9, 2, 7}, {7, 2, 9}, 2, 9, 6},  // the oldest (4) dropped off
      {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}, 2, 11, 6},
  };
  for (const Case& c : cases) {
    KaLineSeries s(c.capacity);
    for (int v : c.pushed) s.push(v);
    ASSERT_EQ(s.count(), static_cast<int>(c.held.size()));
    for (int i = 0; i < s.count(); ++i) EXPECT_EQ(s.at(i), c.held[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(s.minimum.value(), c.min);
    EXPECT_EQ(s.maximum.value(), c.max);
    EXPECT_EQ(s.average.value(), c.avg);
  }
}

TEST(KaLineSeries, AnAverageOverNoSamplesRaisesDivByZero) {
  KaLineSeries s(40);
  using DivByZero = KaNumeric<int, FmtLong>::DivByZero;
  EXPECT_THROW(s.average_now(), DivByZero);
}

TEST(KaLineSeries, FollowersHearNewAndOldValue) {
  KaLineSeries s(40);
  ChangeLog log;
  s.maximum.changes().add(new Observer<ChangeLog>(&log, &ChangeLog::on_change));
  s.push(10);
  s.push(3);  // no new maximum: no notification
  s.push(20);
  const std::vector<std::pair<int, int>> expected = {{10, 0}, {20, 10}};
  EXPECT_EQ(log.seen, expected);
}

TEST(KaLineStats, ASampleTurnsCountersIntoRatesAndHistory) {
  KaLineStats stats("member", nullptr, 40);
  stats.count_in(3000);
  stats.count_packet_in();
  stats.count_packet_in();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stats.sample();
  EXPECT_GT(stats.bytes_in_rate.value(), 0.0);
  EXPECT_GT(stats.packets_in_rate.value(), 0.0);
  EXPECT_EQ(stats.bytes_out_rate.value(), 0.0);
  EXPECT_GT(stats.elapsed.value(), 0);
  ASSERT_EQ(stats.in_series.count(), 1);
  EXPECT_EQ(stats.in_series.at(0), static_cast<int>(stats.bytes_in_rate.value()));
  EXPECT_EQ(stats.out_series.at(0), 0);

  // Nothing new since: the next rates fall to zero.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stats.sample();
  EXPECT_EQ(stats.bytes_in_rate.value(), 0.0);
  EXPECT_EQ(stats.in_series.count(), 2);
  EXPECT_EQ(stats.bytes_in.value(), 3000);
  EXPECT_EQ(stats.packets_in.value(), 2);
}

TEST(KaLineStats, SamplesOnItsTimerUntilStopped) {
  KaTimer timer;
  {
    KaLineStats stats("Ka_Router", &timer, 40);
    stats.count_out(100);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (stats.out_series.count() == 0 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(stats.out_series.count(), 1);
    stats.stop();
    const int after_stop = stats.out_series.count();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(stats.out_series.count(), after_stop);
  }
  timer.stop();
}

// The router counts what it receives on its worker and what it sends on whichever
// thread sends: counts added from several threads at once are all kept, and the
// rates stay right when a counter wraps past its top.
TEST(KaLineStats, CountsFromSeveralThreadsAtOnceAreAllKept) {
  KaLineStats stats("Ka_Router", nullptr, 40);
  constexpr int kThreads = 4, kEach = 200000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        stats.count_out(3);
        stats.count_packet_out();
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(stats.bytes_out.value(), kThreads * kEach * 3);
  EXPECT_EQ(stats.packets_out.value(), kThreads * kEach);
}

TEST(KaLineStats, ARateStaysRightAcrossTheCountersWrap) {
  KaLineStats stats("member", nullptr, 40);
  stats.count_in(2000000000);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  stats.sample();
  stats.count_in(2000000000);  // past 2^31, and then past 2^32
  stats.count_in(2000000000);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  stats.sample();
  EXPECT_GT(stats.bytes_in_rate.value(), 0.0);
}
