// The requests to the fake cursors between the engine's threads and the
// window-message thread: the last request of a clone counts, a close stays a close,
// the thread is woken once per batch, and a thread that stopped taking does not let
// the requests grow without end.
#include <gtest/gtest.h>

#include <thread>

#include "layout/CursorRequests.h"

namespace {

using K = CursorRequests::Kind;
using R = CursorRequests::Request;

TEST(CursorRequests, TheLastRequestOfEachCloneCountsInTheOrderTheClonesFirstAsked) {
  CursorRequests requests;
  EXPECT_TRUE(requests.add({7, K::kMake}));
  EXPECT_FALSE(requests.add({9, K::kMove, 1, 2}));
  EXPECT_FALSE(requests.add({7, K::kMove, 10, 20}));
  EXPECT_FALSE(requests.add({7, K::kMove, 11, 21}));
  EXPECT_FALSE(requests.add({9, K::kHide}));
  EXPECT_EQ(requests.take(), (std::vector<R>{{7, K::kMove, 11, 21}, {9, K::kHide}}));
  EXPECT_TRUE(requests.take().empty());
  EXPECT_TRUE(requests.add({9, K::kMove, 3, 4})) << "a new batch wakes the thread again";
}

TEST(CursorRequests, ACloseIsNeverUndone) {
  CursorRequests requests;
  requests.add({5, K::kMove, 1, 1});
  requests.add({5, K::kClose});
  requests.add({5, K::kMove, 2, 2});
  requests.add({5, K::kMake});
  EXPECT_EQ(requests.take(), (std::vector<R>{{5, K::kClose}}));
}

TEST(CursorRequests, RequestsOfTooManyClonesAreDroppedUntilTaken) {
  CursorRequests requests;
  for (uint32_t i = 0; i < CursorRequests::kMaxWaiting + 10; ++i) requests.add({i, K::kMove, 1, 1});
  EXPECT_EQ(requests.waiting(), CursorRequests::kMaxWaiting);
  EXPECT_EQ(requests.dropped(), 10u);
  requests.add({0, K::kHide});
  EXPECT_EQ(requests.take().front(), (R{0, K::kHide})) << "a clone that waits already is still heard";
  EXPECT_TRUE(requests.add({1, K::kMove, 1, 1}));
}

TEST(CursorRequests, ManyThreadsAddWhileOneTakes) {
  CursorRequests requests;
  std::vector<std::thread> adders;
  for (uint32_t t = 0; t < 4; ++t) {
    adders.emplace_back([&, t] {
      for (int32_t i = 0; i < 2000; ++i) requests.add({t, K::kMove, i, i});
    });
  }
  std::vector<R> last(4);
  for (int round = 0; round < 200; ++round) {
    for (const R& r : requests.take()) last[r.clone] = r;
  }
  for (std::thread& a : adders) a.join();
  for (const R& r : requests.take()) last[r.clone] = r;
  for (uint32_t t = 0; t < 4; ++t) EXPECT_EQ(last[t], (R{t, K::kMove, 1999, 1999})) << t;
}

}  // namespace
