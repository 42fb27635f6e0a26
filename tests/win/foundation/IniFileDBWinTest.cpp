// The settings file read through the Windows C run-time, where a file opened as
// text ends at its first Ctrl+Z byte: the sections after one are still read, and
// a save keeps them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/IniFileDB.h"
#include "tests/support/IniDump.h"

namespace {

std::string temp_file(const char* name) {
  char dir[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  return std::string(dir) + name + "-" + std::to_string(GetCurrentProcessId()) + ".ini";
}

bool write_bytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

TEST(IniFileDBWin, CtrlZByteBeforeTheSectionsLosesNothing) {
  const std::string path = temp_file("vantrell-ctrlz");
  const std::string text = std::string("noise \x1a more noise\r\n") +
                           "[general]\r\nname=healer\r\nport=1320\r\n[peers]\nlast=10.0.0.2\n";
  ASSERT_TRUE(write_bytes(path, text));
  IniFileDB db;
  ASSERT_TRUE(db.load(path.c_str()));
  const std::string want = "[general]name=healer|port=1320[peers]last=10.0.0.2";
  EXPECT_EQ(ini_dump(db), want);
  ASSERT_TRUE(db.save(path.c_str()));
  IniFileDB again;
  ASSERT_TRUE(again.load(path.c_str()));
  EXPECT_EQ(ini_dump(again), want) << "the save rewrote what was read";
  DeleteFileA(path.c_str());
}

}  // namespace
