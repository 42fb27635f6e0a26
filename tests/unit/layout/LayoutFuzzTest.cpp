// Hostile layout files: the reader takes any bytes without crashing, reading past
// what it was given or holding more than 32 regions, and whatever it read is
// written and read back the same.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/PointInTime.h"
#include "layout/LayoutReader.h"
#include "layout/LayoutWriter.h"
#include "layout/MonitorTable.h"
#include "platform/sim/SimSystem.h"
#include "tests/support/FuzzNoise.h"
#include "tests/support/TestFiles.h"

namespace {

using Result = LayoutReader::Result;

class LayoutFuzz : public ::testing::Test {
 protected:
  LayoutFuzz() {
    system_.add_monitor(0, 0, 1920, 1080);
    system_.add_monitor(1920, 0, 3840, 1080);
    monitors_ = system_.monitors();
  }

  // Reads bytes from a file; what was read survives a write and a second read.
  void check(const std::string& bytes, const std::string& what) {
    write_bytes(in_, bytes);
    std::vector<RegionSpec> first;
    LayoutReader::Resolution resolution;
    const Result r = LayoutReader(table_).read(in_, first, resolution);
    if (r != Result::kRead) {
      EXPECT_TRUE(first.empty()) << what;
      return;
    }
    ASSERT_FALSE(first.empty()) << what;
    ASSERT_LE(first.size(), RegionSpec::kMaxRegions) << what;
    ASSERT_TRUE(LayoutWriter(table_).write(out_, first, resolution.width, resolution.height, PointInTime::now()))
        << what;
    std::vector<RegionSpec> again;
    LayoutReader::Resolution second;
    ASSERT_EQ(LayoutReader(table_).read(out_, again, second), Result::kRead) << what;
    ASSERT_EQ(again.size(), first.size()) << what;
    for (size_t i = 0; i < first.size(); ++i) {
      EXPECT_EQ(LayoutWriter(table_).regionLine(again[i]), LayoutWriter(table_).regionLine(first[i])) << what;
    }
  }

  SimSystem system_;
  std::vector<MonitorInfo> monitors_;
  MonitorTable table_{monitors_};
  TempDir dir_;
  std::string in_ = dir_.file("in.max");
  std::string out_ = dir_.file("out.max");
};

// Noise rich in the characters the reader looks for.
std::string layoutNoise(std::mt19937& rng, size_t n) { return fuzz_noise(rng, n, "RD,'().x-0123456789\n\r\0 \\"); }

TEST_F(LayoutFuzz, RandomBytesOfManySizes) {
  std::mt19937 rng(4242);
  for (size_t size : {0, 1, 2, 3, 9, 64, 511, 512, 513, 4096, 65536}) {
    for (int i = 0; i < 10; ++i) {
      check(fuzz_bytes(rng, size), "random " + std::to_string(size) + " #" + std::to_string(i));
      check(layoutNoise(rng, size), "noise " + std::to_string(size) + " #" + std::to_string(i));
    }
  }
}

TEST_F(LayoutFuzz, MutatedFiles) {
  const std::string valid =
      "# \nD,1920,1080\n"
      "R,'main','\\\\.\\DISPLAY1',0,0,1280,1080,(122.4),(1280x1080),1\n"
      "R,'pip','\\\\.\\DISPLAY2',0,0,640,360,(123.0),(-1x-1)\n"
      "R,'side','',1280,360,1920,1080,(0.0)\n";
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 1000; ++i) {
    std::string bytes = valid;
    const int edits = 1 + i % 6;
    for (int e = 0; e < edits; ++e) {
      const size_t at = rng() % bytes.size(), from = rng() % bytes.size();
      switch (rng() % 4) {
        case 0: bytes[at] = static_cast<char>(byte(rng)); break;
        case 1: bytes.erase(at, 1 + rng() % 8); break;
        case 2: bytes.insert(at, layoutNoise(rng, 1 + rng() % 16)); break;
        default: bytes.insert(at, bytes.substr(from, rng() % 64)); break;
      }
      if (bytes.empty()) bytes = "R";
    }
    check(bytes, "mutation #" + std::to_string(i));
  }
}

TEST_F(LayoutFuzz, ManyRegionLinesNeverHoldMoreThanThirtyTwo) {
  std::string bytes;
  for (int i = 0; i < 100000; ++i) bytes += "R,'r" + std::to_string(i) + "','',0,0,1,1,(0.0)\n";
  std::vector<RegionSpec> regions;
  LayoutReader::Resolution resolution;
  write_bytes(in_, bytes);
  EXPECT_EQ(LayoutReader(table_).read(in_, regions, resolution), Result::kTooManyRegions);
  EXPECT_TRUE(regions.empty());
}

}  // namespace
