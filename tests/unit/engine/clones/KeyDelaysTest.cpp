// A window's key delays: the median of the last twenty, older ones forgotten.
#include <gtest/gtest.h>

#include <vector>

#include "engine/clones/KeyDelays.h"

namespace {

struct Case {
  const char* what;
  std::vector<uint64_t> noted;
  int64_t median;
};

const Case kCases[] = {
    {"none yet", {}, -1},
    {"one", {700}, 700},
    {"odd count: the middle one", {900, 100, 500}, 500},
    {"even count: the mean of the middle two", {100, 400, 200, 300}, 250},
    {"a slow key does not move the median far", {300, 310, 320, 90000, 330}, 320},
    // Twenty fast keys, then twenty slow ones: only the slow ones are kept.
    {"only the last twenty count",
     {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
      5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000,
      5000, 5000, 5000},
     5000},
    {"longer than 32 bits of microseconds is kept as the longest", {0x1FFFFFFFFull}, 0xFFFFFFFFll},
};

TEST(KeyDelaysTest, MedianOfTheLastTwentyKeys) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    KeyDelays delays;
    for (uint64_t us : c.noted) delays.note(us);
    EXPECT_EQ(delays.medianUs(), c.median);
    EXPECT_EQ(delays.noted(), c.noted.size());
  }
}

}  // namespace
