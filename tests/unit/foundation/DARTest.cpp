#include "foundation/DAR.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"

using namespace std::string_literals;

namespace {

class DARTest : public ::testing::Test {
 protected:
  // A file with the given bytes, opened for reading.
  void open_with(const std::string& bytes) {
    write_bytes(path_, bytes);
    ASSERT_TRUE(dar_.open(path_.c_str(), "rb"));
  }

  TempDir dir_;
  std::string path_ = dir_.file("data.bin");
  DAR dar_;
};

TEST_F(DARTest, OpenNeedsAPathAndAnExistingFileToRead) {
  EXPECT_FALSE(dar_.open(nullptr, "rb"));
  EXPECT_FALSE(dar_.open("", "rb"));
  EXPECT_FALSE(dar_.open(dir_.file("missing").c_str(), "rb"));
  EXPECT_EQ(dar_.error(), ENOENT);
  EXPECT_FALSE(dar_.is_open());
  EXPECT_TRUE(dar_.path().absent());

  ASSERT_TRUE(dar_.open_wb(path_.c_str()));
  EXPECT_STREQ(dar_.path().c_str(), path_.c_str());
  EXPECT_STREQ(dar_.mode().c_str(), "w+b");
  EXPECT_TRUE(dar_.close());
  EXPECT_TRUE(dar_.path().absent());
  EXPECT_TRUE(dar_.mode().absent());
  EXPECT_EQ(dar_.error(), 0);
}

TEST_F(DARTest, ConstructingWithAPathOpensIt) {
  write_bytes(path_, "abc");
  DAR opened(path_.c_str(), "rb");
  EXPECT_TRUE(opened.is_open());
  EXPECT_EQ(opened.read_char(), 'a');
  DAR closed(nullptr, "r+b");
  EXPECT_FALSE(closed.is_open());
}

TEST_F(DARTest, ReadInPiecesAndShortReads) {
  std::string bytes(100000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  open_with(bytes);
  std::vector<char> buf(bytes.size() + 10);
  ASSERT_TRUE(dar_.read(70000, buf.data()));  // more than two pieces
  EXPECT_EQ(dar_.count(), 70000u);
  EXPECT_FALSE(dar_.read(40000, buf.data() + 70000));  // only 30000 are left
  EXPECT_EQ(dar_.count(), 30000u);
  EXPECT_EQ(std::string(buf.data(), bytes.size()), bytes);
  EXPECT_TRUE(dar_.eof());
  EXPECT_EQ(dar_.read_char(), -1);
}

TEST_F(DARTest, ReadUntilNeverPassesItsLimit) {
  open_with("hello,world;rest\0more"s);
  char buf[16];
  std::memset(buf, 'x', sizeof(buf));
  EXPECT_TRUE(dar_.read_until(",;", buf, 4));  // the limit counts the NUL
  EXPECT_STREQ(buf, "hel");
  EXPECT_EQ(buf[4], 'x');
  EXPECT_TRUE(dar_.read_until(",;", buf, sizeof(buf)));
  EXPECT_STREQ(buf, "world");
  std::memset(buf, 'x', sizeof(buf));
  EXPECT_FALSE(dar_.read_until(",;", buf, sizeof(buf)));  // a NUL is not a delimiter
  EXPECT_EQ(std::string(buf, 9), "rest\0more"s);
  EXPECT_FALSE(dar_.read_until(",", buf, 0));
}

TEST_F(DARTest, SkipToAndSkipSet) {
  open_with("junk=  \t value");
  EXPECT_TRUE(dar_.skip_to("="));
  EXPECT_TRUE(dar_.skip_set(" \t"));
  EXPECT_EQ(dar_.read_char(), 'v');  // the first character outside the set is kept
  EXPECT_FALSE(dar_.skip_to("#"));
  EXPECT_FALSE(dar_.skip_set("x"));
}

TEST_F(DARTest, UnreadPutsACharacterBack) {
  open_with("ab");
  const int c = dar_.read_char();
  EXPECT_TRUE(dar_.unread(c));
  EXPECT_EQ(dar_.read_char(), 'a');
  EXPECT_FALSE(dar_.unread(-1));
}

TEST_F(DARTest, WritesExtendTheCachedSize) {
  ASSERT_TRUE(dar_.open(path_.c_str(), "w+b"));
  EXPECT_EQ(dar_.size(), 0);
  ASSERT_TRUE(dar_.write(10, "0123456789"));
  EXPECT_EQ(dar_.size(), 10);
  ASSERT_TRUE(dar_.seek(4, SEEK_SET));
  ASSERT_TRUE(dar_.write(2, "ab"));
  EXPECT_EQ(dar_.size(), 10);  // inside the file: no growth
  ASSERT_TRUE(dar_.seek(8, SEEK_SET));
  ASSERT_TRUE(dar_.write(5, "WXYZ!"));
  EXPECT_EQ(dar_.size(), 13);
  EXPECT_TRUE(dar_.write_byte('.'));
  EXPECT_EQ(dar_.tell(), 14);
  EXPECT_TRUE(dar_.flush());
  EXPECT_EQ(read_bytes(path_), "0123ab67WXYZ!.");
  EXPECT_TRUE(dar_.rewind());
  EXPECT_EQ(dar_.read_char(), '0');
}

TEST_F(DARTest, ClosedStreamOperationsFail) {
  char c;
  EXPECT_FALSE(dar_.read(1, &c));
  EXPECT_EQ(dar_.error(), DAR::kBadFile);
  EXPECT_FALSE(dar_.write(1, "x"));
  EXPECT_FALSE(dar_.flush());
  EXPECT_EQ(dar_.error(), DAR::kBadFile);
  EXPECT_FALSE(dar_.seek(0, SEEK_SET));
  EXPECT_EQ(dar_.tell(), -1);
  EXPECT_EQ(dar_.size(), -1);
  EXPECT_TRUE(dar_.eof());
  EXPECT_EQ(dar_.read_char(), -1);
  EXPECT_FALSE(dar_.lock(0, 1));
  EXPECT_FALSE(dar_.remove());  // no path
}

TEST_F(DARTest, SeekRefusesMinusOneFromTheStart) {
  open_with("abc");
  EXPECT_FALSE(dar_.seek(-1, SEEK_SET));
  EXPECT_TRUE(dar_.seek(-1, SEEK_END));
  EXPECT_EQ(dar_.read_char(), 'c');
}

TEST_F(DARTest, LockAndUnlock) {
  ASSERT_TRUE(dar_.open(path_.c_str(), "w+b"));
  ASSERT_TRUE(dar_.write(4, "lock"));
  EXPECT_TRUE(dar_.lock(0, 4));
  EXPECT_TRUE(dar_.unlock(0, 4));
}

TEST_F(DARTest, RemoveDeletesTheFile) {
  ASSERT_TRUE(dar_.open_wb(path_.c_str()));
  EXPECT_TRUE(dar_.remove());
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_FALSE(dar_.is_open());
}

TEST_F(DARTest, TemporaryFileInTheCurrentFolder) {
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  const KaString name = dar_.temp_name();
  EXPECT_TRUE(std::regex_match(name.c_str(), std::regex("vtmp[0-9]{6,}[0-9]{3}\\.tmp")))
      << name.c_str();
  ASSERT_TRUE(dar_.open_temp());
  EXPECT_STREQ(dar_.mode().c_str(), "w+b");
  const std::string made = dar_.path().c_str();
  EXPECT_TRUE(std::filesystem::exists(made));
  EXPECT_TRUE(dar_.remove());
  EXPECT_FALSE(std::filesystem::exists(made));
  std::filesystem::current_path(cwd);
}

}  // namespace
