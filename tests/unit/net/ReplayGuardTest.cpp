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

TEST(ReplayGuardTest, TheLinkTableStaysBoundedAndDropsTheStalest) {
  ReplayGuard guard;
  for (uint32_t i = 0; i < ReplayGuard::kMaxLinks + 50; ++i) {
    PeerAddress from;
    from.ipv4_n = 0x0A000000u + i;
    from.port_n = 1320;
    ASSERT_EQ(guard.check(from, 1000, 1, i), V::Fresh);
  }
  EXPECT_EQ(guard.links(), ReplayGuard::kMaxLinks);
  // The last one is still known; the first was dropped and starts afresh.
  PeerAddress last;
  last.ipv4_n = 0x0A000000u + ReplayGuard::kMaxLinks + 49;
  last.port_n = 1320;
  EXPECT_EQ(guard.check(last, 1000, 1, 400), V::Replayed);
}

}  // namespace
