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

TEST(MotdCache, APageIsFreshOnlyForTheAddressItCameFrom) {
  TempDir dir;
  MotdCache cache(dir.file(MotdCache::kFileName));
  const int64_t now = std::time(nullptr);
  write_bytes(cache.path(), "<p>old notes</p>");
  EXPECT_FALSE(cache.freshFor(now, "http://raid.example/notes.html")) << "a page of no known address";
  ASSERT_TRUE(cache.remember("http://raid.example/notes.html"));
  EXPECT_TRUE(cache.freshFor(now, "http://raid.example/notes.html"));
  EXPECT_FALSE(cache.freshFor(now, "http://raid.example/new-notes.html")) << "the user named another page";
  EXPECT_FALSE(cache.freshFor(now, "http://raid.example/notes.htm")) << "a prefix of the address is another one";
  EXPECT_FALSE(cache.freshFor(now + 8 * 3600 + 60, "http://raid.example/notes.html")) << "old by its age";
  // An address file far longer than any address we write names no address.
  write_bytes(cache.addressPath(), std::string(5000, 'x'));
  EXPECT_FALSE(cache.freshFor(now, std::string(5000, 'x')));
}

}  // namespace
