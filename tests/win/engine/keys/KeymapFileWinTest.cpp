// Keymap files read through the Windows C run-time, where a file opened as text
// ends at its first Ctrl+Z byte: a keymap's entries after one are still read.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/keys/KeymapCache.h"
#include "tests/support/TestFiles.h"

namespace {

TEST(KeymapFileWin, ACtrlZByteEndsNothing) {
  TempDir dir;
  const std::string path = dir.file("ctrlz.kcl");
  write_bytes(path, std::string("healer\r\nk(65.1.0):hs(he\x1a") + "al)\r\n\x1a noise\r\nk(66.1.0):hs(cast)\r\n");
  std::string name;
  std::map<Key, Key> entries;
  ASSERT_TRUE(KeymapCache::readFile(path.c_str(), name, entries));
  EXPECT_EQ(name, "healer");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_STREQ(entries.begin()->second.text().c_str(), "he\x1a" "al");
  EXPECT_STREQ(entries.rbegin()->second.text().c_str(), "cast");
}

}  // namespace
