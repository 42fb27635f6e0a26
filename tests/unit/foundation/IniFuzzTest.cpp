// Hostile settings files: the reader takes any bytes without crashing or reading
// past what it was given, and whatever it read survives a save and a reload (all
// but the fields a save cannot bring back: those without key or value).

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "foundation/IniFileDB.h"
#include "tests/support/FuzzNoise.h"
#include "tests/support/IniDump.h"
#include "tests/support/TestFiles.h"

namespace {

class IniFuzz : public ::testing::Test {
 protected:
  // Loads bytes, saves, reloads; the second load must equal the first.
  void round_trip(const std::string& bytes, const std::string& what) {
    write_bytes(in_, bytes);
    IniFileDB db;
    ASSERT_TRUE(db.load(in_.c_str())) << what;
    const std::string first = ini_dump(db, false);
    ASSERT_TRUE(db.save(out_.c_str())) << what;
    IniFileDB again;
    ASSERT_TRUE(again.load(out_.c_str())) << what;
    ASSERT_EQ(ini_dump(again), first) << what;
  }

  TempDir dir_;
  std::string in_ = dir_.file("in.ini");
  std::string out_ = dir_.file("out.ini");
};

// Bytes that mean something to the reader turn up far more often than in plain noise.
std::string ini_noise(std::mt19937& rng, size_t n) { return fuzz_noise(rng, n, "[]=\r\n\n\0 ;ab"); }

TEST_F(IniFuzz, RandomBytesOfManySizes) {
  std::mt19937 rng(20240611);
  const size_t sizes[] = {0, 1, 2, 3, 7, 64, 511, 4096, 65536};
  for (size_t size : sizes) {
    for (int i = 0; i < 20; ++i) {
      round_trip(fuzz_bytes(rng, size), "random " + std::to_string(size) + " #" + std::to_string(i));
    }
  }
}

TEST_F(IniFuzz, ReaderFuzzRoundTrip) {
  std::mt19937 rng(77);
  std::uniform_int_distribution<size_t> length(0, 300);
  for (int i = 0; i < 3000; ++i) {
    round_trip(ini_noise(rng, length(rng)), "case " + std::to_string(i));
    if (HasFatalFailure()) return;
  }
}

TEST_F(IniFuzz, EveryTruncationOfAValidFile) {
  const std::string good =
      "; settings\r\n[general]\r\nport=1320\r\nname = box one\r\n\r\n"
      "[keys]\nF1=[cast]\nF2=\n=x\n[empty]\n[last]\nk=v";
  for (size_t n = 0; n <= good.size(); ++n) round_trip(good.substr(0, n), "cut at " + std::to_string(n));
}

TEST_F(IniFuzz, OneMegabyteLine) {
  const std::string value(1 << 20, 'v');
  round_trip("[big]\nk=" + value, "long value without line end");
  IniFileDB db;
  ASSERT_TRUE(db.load(in_.c_str()));
  EXPECT_EQ(std::string(db.get("big", "k", "")), value);

  round_trip("[big]\n" + value + "\nk=v\n", "long line without =");
  round_trip("[" + value, "long header without ]");
  round_trip(std::string(1 << 20, '['), "a megabyte of [");
}

TEST_F(IniFuzz, MoreFieldsThanAQueueCounts) {
  // Lists longer than 0xFFFF items once hung on removal and clearing.
  std::string bytes = "[s]\n";
  for (int i = 0; i < 70000; ++i) bytes += "k" + std::to_string(i) + "=v\n";
  write_bytes(in_, bytes);
  IniFileDB db;
  ASSERT_TRUE(db.load(in_.c_str()));
  EXPECT_EQ(db.find_section("s")->fields().size(), 70000u);
  EXPECT_TRUE(db.remove_key("s", "k69999"));
  EXPECT_TRUE(db.remove_key("s", "k0"));
  EXPECT_EQ(db.find_section("s")->fields().size(), 69998u);
  db.clear();
  EXPECT_EQ(db.sections().size(), 0u);
}

TEST_F(IniFuzz, NulBytesInsideLines) {
  static const char raw[] = "[s\0x]\nk\0ey=va\0lue\n\0=\0\n[\0]\n\0\0\0";
  const std::string bytes(raw, sizeof(raw) - 1);
  round_trip(bytes, "NUL bytes");
  IniFileDB db;
  ASSERT_TRUE(db.load(in_.c_str()));
  EXPECT_EQ(ini_dump(db), "[s]k=va|~=~[]");
}

}  // namespace
