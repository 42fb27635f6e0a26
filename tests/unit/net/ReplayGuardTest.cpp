// The replay window of a link: counters seen before or below the window, and
// datagrams held back for longer than the window, are refused; the sender's clock
// may stand anywhere, and a restarted sender comes in again.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/ReplayGuard.h"

namespace {

using V = ReplayGuard::Verdict;

const PeerAddress kA("192.168.1.7", 1320);
const PeerAddress kB("192.168.1.8", 1320);

// One datagram: its sender's time and counter, when it arrives here, what follows.
struct Step {
  uint64_t sender_ms;
  uint64_t counter;
  int64_t local_ms;
  V expected;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

// The sender's clock stands an hour away from ours: the guard does not mind.
constexpr uint64_t kFar = 3600000;
constexpr uint64_t W = ReplayGuard::kWindowCounters;

const Case kCases[] = {
    {"in order", {{kFar + 0, 100, 0, V::Fresh}, {kFar + 10, 101, 10, V::Fresh}, {kFar + 20, 102, 20, V::Fresh}}},
    {"the same datagram again",
     {{kFar, 100, 0, V::Fresh}, {kFar, 100, 5, V::Replayed}, {kFar, 100, 4000, V::Replayed}}},
    {"out of order inside the window",
     {{kFar, 100, 0, V::Fresh}, {kFar + 2, 103, 2, V::Fresh}, {kFar + 1, 101, 3, V::Fresh},
      {kFar + 1, 102, 3, V::Fresh}, {kFar + 1, 101, 4, V::Replayed}}},
    {"below the window",
     {{kFar, 100, 0, V::Fresh}, {kFar + 1, 101 + W, 1, V::Fresh}, {kFar, 101, 2, V::Replayed},
      {kFar + 1, 102, 2, V::Fresh}}},
    {"a long jump forgets the old window",
     {{kFar, 100, 0, V::Fresh}, {kFar + 1, 100 + 10 * W, 1, V::Fresh}, {kFar + 1, 100 + 10 * W - 1, 2, V::Fresh},
      {kFar + 2, 100 + 10 * W, 2, V::Replayed}}},
    {"held back longer than the window",
     {{kFar, 100, 0, V::Fresh},
      {kFar + 100, 101, 100 + ReplayGuard::kLateMs + 1, V::Late},
      {kFar + 200, 102, 200 + ReplayGuard::kLateMs - 1, V::Fresh}}},
    {"a new counter with an old time is late",
     {{kFar, 100, 0, V::Fresh}, {kFar + 9000, 101, 9000, V::Fresh}, {kFar + 1000, 150, 9000, V::Late}}},
    {"a quicker datagram moves the clock difference up",
     {{kFar, 100, 50, V::Fresh}, {kFar + 1000, 101, 1000, V::Fresh},
      {kFar + 6000, 102, 6000 + ReplayGuard::kLateMs + 1, V::Late}}},
    {"a restarted sender counts on from its clock",
     {{kFar, uint64_t{1} << 40, 0, V::Fresh}, {kFar + 30000, (uint64_t{1} << 40) + (30000ull << 20), 30000, V::Fresh},
      {kFar, uint64_t{1} << 40, 30001, V::Late}}},
    {"a link quiet for long is learnt again",
     {{kFar, 500, 0, V::Fresh},
      {kFar - 20000, 10, ReplayGuard::kForgetMs + 1, V::Fresh},
      {kFar - 19990, 11, ReplayGuard::kForgetMs + 11, V::Fresh}}},
};

TEST(ReplayGuardTest, JudgesEachDatagramOfALink) {
  for (const Case& c : kCases) {
    ReplayGuard guard;
    int i = 0;
    for (const Step& s : c.steps) {
      EXPECT_EQ(guard.check(kA, s.sender_ms, s.counter, s.local_ms), s.expected) << c.name << ", step " << i;
      ++i;
    }
  }
}

TEST(ReplayGuardTest, LinksAreJudgedApartAndClearedTogether) {
  ReplayGuard guard;
  EXPECT_EQ(guard.check(kA, 1000, 7, 0), V::Fresh);
  EXPECT_EQ(guard.check(kB, 1000, 7, 0), V::Fresh);  // the same numbers from another PC
  PeerAddress otherPort = kA;
  otherPort.port_n ^= 1;
  EXPECT_EQ(guard.check(otherPort, 1000, 7, 0), V::Fresh);
  EXPECT_EQ(guard.check(kA, 1000, 7, 1), V::Replayed);
  EXPECT_EQ(guard.links(), 3u);
  guard.clear();
  EXPECT_EQ(guard.links(), 0u);
  EXPECT_EQ(guard.check(kA, 1000, 7, 2), V::Fresh);
}

// A full table never makes room by forgetting a sender that still talks (a flood of
// newcomers would otherwise push the real sender out, and its recorded datagrams
// would then come in as new): a newcomer is refused, every sender known keeps its
// counters, and only a sender silent for long makes room. Both tables: senders by
// their sealed identity, and by address for envelopes of earlier versions.
TEST(ReplayGuardTest, AFullTableRefusesNewcomersAndForgetsOnlyASenderLongSilent) {
  struct Table {
    const char* name;
    size_t limit;
    ReplayGuard::Sender (*sender)(uint32_t);
  };
  const Table tables[] = {
      {"by identity", ReplayGuard::kMaxSenders, [](uint32_t i) { return ReplayGuard::Sender{1000u + i, kA}; }},
      {"by address", ReplayGuard::kMaxAddresses,
       [](uint32_t i) {
         PeerAddress from;
         from.ipv4_n = 0x0A000000u + i;
         from.port_n = 1320;
         return ReplayGuard::Sender{0, from};
       }},
  };
  for (const Table& t : tables) {
    SCOPED_TRACE(t.name);
    ReplayGuard guard;
    const auto n = static_cast<uint32_t>(t.limit);
    // The first sender talks on; every other one spoke once, early.
    ASSERT_EQ(guard.check(t.sender(0), 1000, 1, 0), V::Fresh);
    for (uint32_t i = 1; i < n; ++i) ASSERT_EQ(guard.check(t.sender(i), 1000, 1, i), V::Fresh);
    EXPECT_EQ(guard.check(t.sender(0), 1001, 2, 1000), V::Fresh);
    EXPECT_EQ(guard.links(), t.limit);
    for (uint32_t i = n; i < n + 300; ++i) EXPECT_EQ(guard.check(t.sender(i), 1000, 1, 2000), V::Crowded);
    EXPECT_EQ(guard.check(t.sender(0), 1000, 1, 2000), V::Replayed) << "the real sender was pushed out";
    EXPECT_EQ(guard.check(t.sender(0), 1001, 2, 2000), V::Replayed);
    // Long after the others fell silent, one of them makes room; the talker stays.
    const int64_t later = 1000 + ReplayGuard::kForgetMs;
    EXPECT_EQ(guard.check(t.sender(0), 1000 + later, 3, later), V::Fresh);
    EXPECT_EQ(guard.check(t.sender(n + 1), 1000, 1, later + 10), V::Fresh);
    EXPECT_EQ(guard.check(t.sender(0), 1000 + later, 3, later + 20), V::Replayed);
    EXPECT_EQ(guard.links(), t.limit);
  }
}

// A sender with an identity is never forgotten for its silence: its old datagrams
// stay replays, while its clock difference is learnt afresh.
TEST(ReplayGuardTest, ASilentSenderWithAnIdentityKeepsItsCountersAndRelearnsItsClock) {
  ReplayGuard guard;
  const ReplayGuard::Sender s{77, kA};
  ASSERT_EQ(guard.check(s, kFar, 500, 0), V::Fresh);
  const int64_t later = ReplayGuard::kForgetMs + 1;
  EXPECT_EQ(guard.check(s, kFar, 500, later), V::Replayed);
  EXPECT_EQ(guard.check(s, kFar - 20000, 501, later + 1), V::Fresh) << "its clock was set back meanwhile";
  EXPECT_EQ(guard.check(s, kFar - 19990, 502, later + 11), V::Fresh);
}

// Stamps are the sender's word: one from the far future, or the largest there is,
// is judged without overflowing anything (the sanitizer build stops at any).
TEST(ReplayGuardTest, StampsAtTheEndsOfTheirRangeAreJudgedWithoutOverflow) {
  const uint64_t kHuge = uint64_t{1} << 63, kMost = ~uint64_t{0};
  struct Run {
    const char* name;
    std::vector<Step> steps;
  };
  const Run runs[] = {
      {"far future first", {{kHuge, 100, 5, V::Fresh}, {kMost, 101, 6, V::Fresh}, {0, 102, 7, V::Late}}},
      {"zero first", {{0, 100, 1000000, V::Fresh}, {kHuge, 101, 1000001, V::Fresh}, {0, 103, 1000002, V::Late}}},
      {"the most of everything", {{kMost, kMost, INT64_MAX - 1, V::Fresh}, {kMost, kMost, INT64_MAX, V::Replayed}}},
      {"an arrival at the start of the steady clock", {{kMost, 1, INT64_MIN + 1, V::Fresh}, {kMost, 1, INT64_MIN + 2, V::Replayed}}},
  };
  for (const Run& r : runs) {
    for (bool identity : {false, true}) {
      ReplayGuard guard;
      int i = 0;
      for (const Step& st : r.steps) {
        const V got = identity ? guard.check(ReplayGuard::Sender{5, kA}, st.sender_ms, st.counter, st.local_ms)
                               : guard.check(kA, st.sender_ms, st.counter, st.local_ms);
        EXPECT_EQ(got, st.expected) << r.name << (identity ? " (identity)" : " (address)") << ", step " << i;
        ++i;
      }
    }
  }
}

}  // namespace
