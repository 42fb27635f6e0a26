// Keymap files read through the Windows C run-time, where a file opened as text
// ends at its first Ctrl+Z byte: a keymap's entries after one are still read.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "engine/keys/KeymapCache.h"

namespace {

std::string temp_file(const char* name) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  return std::string(dir) + name + "-" + std::to_string(GetCurrentProcessId()) + ".kcl";
}

bool write_bytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

TEST(KeymapFileWin, ACtrlZByteEndsNothing) {
  const std::string path = temp_file("vantrell-ctrlz");
  const std::string text = std::string("healer\r\nk(65.1.0):hs(he\x1a") + "al)\r\n\x1a noise\r\nk(66.1.0):hs(cast)\r\n";
  ASSERT_TRUE(write_bytes(path, text));
  std::string name;
  std::map<Key, Key> entries;
  ASSERT_TRUE(KeymapCache::readFile(path.c_str(), name, entries));
  EXPECT_EQ(name, "healer");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_STREQ(entries.begin()->second.text().c_str(), "he\x1a" "al");
  EXPECT_STREQ(entries.rbegin()->second.text().c_str(), "cast");
  DeleteFileA(path.c_str());
}

}  // namespace
