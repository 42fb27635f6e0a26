// The cached page's freshness: eight hours from when the file was made.
#include "ui/motd/MotdCache.h"

#include <gtest/gtest.h>

#include <ctime>

#include "tests/support/TestFiles.h"

namespace {

TEST(MotdCache, FreshnessByAge) {
  const int64_t now = 1'700'000'000;
  struct Case {
    const char* name;
    int64_t createdAgo;
    bool fresh;
  } cases[] = {
      {"just made", 0, true},
      {"7 h 59 min ago", 7 * 3600 + 59 * 60, true},
      {"one second short of 8 h", 8 * 3600 - 1, true},
      {"8 h ago", 8 * 3600, false},
      {"a day ago", 24 * 3600, false},
      {"an hour in the future", -3600, true},
      {"a year in the future", -365LL * 24 * 3600, true},
  };
  for (const Case& c : cases) EXPECT_EQ(MotdCache::fresh(now, now - c.createdAgo), c.fresh) << c.name;
}

TEST(MotdCache, RealFileCountsFromItsMaking) {
  TempDir dir;
  MotdCache cache(dir.file(MotdCache::kFileName));
  const int64_t now = std::time(nullptr);
  EXPECT_FALSE(cache.fresh(now)) << "a missing file is never fresh";
  write_bytes(cache.path(), "<p>page</p>");
  EXPECT_TRUE(cache.fresh(now));
  EXPECT_TRUE(cache.fresh(now + 7 * 3600 + 59 * 60));
  EXPECT_FALSE(cache.fresh(now + 8 * 3600 + 60));
}

}  // namespace
