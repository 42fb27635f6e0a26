#include "foundation/IniFileDB.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/IniDump.h"
#include "tests/support/TestFiles.h"

using namespace std::string_literals;

namespace {

class IniFileDBTest : public ::testing::Test {
 protected:
  // Loads text as a file and returns the database's contents.
  std::string load_text(const std::string& text) {
    write_bytes(path_, text);
    EXPECT_TRUE(db_.load(path_.c_str()));
    return ini_dump(db_);
  }

  TempDir dir_;
  std::string path_ = dir_.file("settings.ini");
  IniFileDB db_;
};

TEST_F(IniFileDBTest, SyntaxTable) {
  const struct {
    const char* what;
    std::string text;
    const char* expected;
  } cases[] = {
      {"plain", "[a]\nk=v\n", "[a]k=v"},
      {"CR LF line ends", "[a]\r\nk=v\r\nm=n\r\n", "[a]k=v|m=n"},
      {"CR alone ends a line", "[a]\rk=v\rm=n", "[a]k=v|m=n"},
      {"spaces belong to key and value", "[a]\nk = v \n", "[a]k = v "},
      {"last line without line end", "[a]\nk=value", "[a]k=value"},
      {"key without value", "[a]\nk=\n", "[a]k=~"},
      {"value without key", "[a]\n=v\n", "[a]~=v"},
      {"two equals signs", "[a]\nk=v=w\n", "[a]k=v=w"},
      {"text before the first header", "x=1\nnoise\n[a]\nk=v\n", "[a]k=v"},
      {"duplicate sections", "[a]\nk=1\n[A]\nk=2\n", "[a]k=1[A]k=2"},
      {"lines without equals vanish", "[a]\n; comment\n\n  \nk=v\nword\n", "[a]k=v"},
      {"field on the header line", "[a]k=v\n", "[a]k=v"},
      {"empty name", "[]\nk=v\n", "[]k=v"},
      {"empty sections", "[a]\n[b]\n\n", "[a][b]"},
      {"brackets in a value", "[a]\nk=[v]\n", "[a]k=[v]"},
      {"header without ]", "[a", ""},
      {"later header without ]", "[a]\nk=v\n[b\nm=n\n", "[a]k=v"},
      {"[ before = ends the section", "[a]\nk[x]=v\nm=n\n", "[a][x]~=v|m=n"},
      {"] before = ends the section", "[a]\nk]=v\nm=n\n[b]\np=q\n", "[a][b]p=q"},
      {"name taken as it is", "[ a=b ]\nk=v\n", "[ a=b ]k=v"},
      {"NUL cuts a value", "[a]\nk=v\0w\nm=n\n"s, "[a]k=v|m=n"},
      {"NUL cuts a key", "[a]\nk\0x=v\n"s, "[a]k=v"},
      {"Ctrl+Z is a byte like any other", "x\x1a\r\n[a]\nk=v\x1aw\r\n[b]\nm=n\n", "[a]k=v\x1aw[b]m=n"},
      {"empty file", "", ""},
      {"only noise", "no sections here\n=\n", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(load_text(c.text), c.expected) << c.what;
  }
}

TEST_F(IniFileDBTest, KeyWithSpaceIsNotFoundWithoutIt) {
  load_text("[a]\nk = v\n");
  EXPECT_STREQ(db_.get("a", "k", "dflt"), "dflt");
  EXPECT_EQ(ini_dump(db_), "[a]k = v|k=dflt");
}

TEST_F(IniFileDBTest, GetStoresTheDefaultAndSaveWritesIt) {
  load_text("[a]\nk=v\nbare=\n");
  EXPECT_STREQ(db_.get("A", "K", "d"), "v");  // names and keys ignore case
  EXPECT_STREQ(db_.get("a", "bare", "filled"), "filled");
  EXPECT_STREQ(db_.get("a", "missing", "d"), "d");
  EXPECT_STREQ(db_.get("new", "x", "1"), "1");
  EXPECT_STREQ(db_.get("new", "x", "2"), "1");
  ASSERT_TRUE(db_.save(path_.c_str()));
  EXPECT_EQ(read_bytes(path_), "[a]\nk=v\nbare=filled\nmissing=d\n\n[new]\nx=1\n\n");
}

TEST_F(IniFileDBTest, GetWithoutSectionOrKeyStoresNothing) {
  EXPECT_STREQ(db_.get(nullptr, "k", "d"), "d");
  EXPECT_STREQ(db_.get("s", nullptr, "d"), "d");
  EXPECT_EQ(ini_dump(db_), "");
}

TEST_F(IniFileDBTest, SetReplacesOrAppends) {
  load_text("[a]\nk=1\nk=2\n[b]\n");
  EXPECT_FALSE(db_.set(nullptr, "k", "v"));
  EXPECT_FALSE(db_.set("a", nullptr, "v"));
  EXPECT_TRUE(db_.set("a", "K", "3"));
  EXPECT_TRUE(db_.set("b", "new", "x"));
  EXPECT_TRUE(db_.set("c", "z", nullptr));
  EXPECT_EQ(ini_dump(db_), "[a]k=3|k=2[b]new=x[c]z=~");
}

TEST_F(IniFileDBTest, DuplicateSectionsLookupsSeeTheFirst) {
  load_text("[s]\nk=1\n[s]\nk=2\nonly=here\n");
  EXPECT_STREQ(db_.get("s", "k", "d"), "1");
  EXPECT_EQ(db_.find_field("s", "only"), nullptr);
  EXPECT_EQ(db_.find_section("S"), db_.find_section("s"));
  ASSERT_TRUE(db_.save(path_.c_str()));
  EXPECT_EQ(read_bytes(path_), "[s]\nk=1\n\n[s]\nk=2\nonly=here\n\n");
}

TEST_F(IniFileDBTest, RemoveKeyTakesTheFirstMatch) {
  load_text("[a]\nk=1\nm=2\nk=3\n");
  EXPECT_TRUE(db_.remove_key("a", "K"));
  EXPECT_EQ(ini_dump(db_), "[a]m=2|k=3");
  EXPECT_FALSE(db_.remove_key("a", "none"));
  EXPECT_FALSE(db_.remove_key("nosection", "m"));
  EXPECT_FALSE(db_.remove_key("a", nullptr));
}

TEST_F(IniFileDBTest, CopyIsDeep) {
  load_text("[a]\nk=v\n[b]\nx=y\n");
  IniFileDB copy(db_);
  EXPECT_EQ(ini_dump(copy), ini_dump(db_));
  EXPECT_STREQ(copy.path().c_str(), path_.c_str());
  copy.set("a", "k", "changed");
  copy.remove_key("b", "x");
  EXPECT_EQ(ini_dump(db_), "[a]k=v[b]x=y");
  EXPECT_EQ(ini_dump(copy), "[a]k=changed[b]");
}

TEST_F(IniFileDBTest, SaveWritesExactBytes) {
  load_text("[s]\n=lost\nbare=\n");
  db_.set("s", "a", "1");
  db_.set("s", "empty", "");
  db_.set("t", "spaced key", " v ");
  ASSERT_TRUE(db_.save(path_.c_str()));
  // No key: nothing; no value: the key alone; every section ends with a blank line.
  EXPECT_EQ(read_bytes(path_), "[s]\nbare\na=1\nempty=\n\n[t]\nspaced key= v \n\n");
}

TEST_F(IniFileDBTest, SaveAndLoadGiveBackTheSameContents) {
  db_.set("general", "port", "1320");
  db_.set("general", "name", "a = b = c");
  db_.set("keys", "F1", "[x]");
  db_.set("empty", "k", "v");
  db_.remove_key("empty", "k");
  const std::string before = ini_dump(db_);
  ASSERT_TRUE(db_.save(path_.c_str()));
  IniFileDB again;
  ASSERT_TRUE(again.load(path_.c_str()));
  EXPECT_EQ(ini_dump(again), before);
}

TEST_F(IniFileDBTest, MissingFileLoadsEmptyAndRemembersThePath) {
  load_text("[a]\nk=v\n");
  const std::string missing = dir_.file("missing.ini");
  EXPECT_FALSE(db_.load(missing.c_str()));
  EXPECT_EQ(ini_dump(db_), "");
  EXPECT_STREQ(db_.path().c_str(), missing.c_str());
  EXPECT_FALSE(db_.load(nullptr));
  EXPECT_FALSE(db_.save(nullptr));
  EXPECT_FALSE(db_.save(""));
}

TEST_F(IniFileDBTest, SaveToTheRememberedPathItself) {
  load_text("[a]\nk=v\n");
  db_.set("a", "k", "w");
  ASSERT_TRUE(db_.save(db_.path().c_str()));
  EXPECT_EQ(read_bytes(path_), "[a]\nk=w\n\n");
}

// A save that fails on the way leaves the old file exactly as it was and no
// temporary file behind.
class IniFileDBAtomicSave : public IniFileDBTest {
 protected:
  void SetUp() override {
    write_bytes(path_, old_);
    db_.set("big", "value", std::string(20000, 'x').c_str());
  }
  void expect_untouched() {
    EXPECT_EQ(read_bytes(path_), old_);
    EXPECT_EQ(dir_.names(), std::vector<std::string>{"settings.ini"});
  }
  const std::string old_ = "[old]\nkeep=this\n\n";
};

TEST_F(IniFileDBAtomicSave, TargetIsAFolder) {
  const std::string folder = dir_.file("folder.ini");
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(db_.save(folder.c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_STREQ(db_.path().c_str(), folder.c_str());
  std::filesystem::remove(folder);
  expect_untouched();
}

TEST_F(IniFileDBAtomicSave, FolderDoesNotExist) {
  EXPECT_FALSE(db_.save(dir_.file("nowhere/settings.ini").c_str()));
  expect_untouched();
}

TEST_F(IniFileDBAtomicSave, FailedWriteKeepsTheOldFile) {
  // A file-size limit below the new text makes the writes fail part of the way.
  bool saved = true;
  {
    FileSizeLimit full(4096);
    ASSERT_TRUE(full.active());
    saved = db_.save(path_.c_str());
  }
  EXPECT_FALSE(saved);
  expect_untouched();
}

TEST_F(IniFileDBAtomicSave, SuccessLeavesNoTemporaryFileAndKeepsPermissions) {
  ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
  ASSERT_TRUE(db_.save(path_.c_str()));
  EXPECT_EQ(dir_.names(), std::vector<std::string>{"settings.ini"});
  struct stat st{};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  IniFileDB again;
  ASSERT_TRUE(again.load(path_.c_str()));
  EXPECT_EQ(ini_dump(again), ini_dump(db_));
}

}  // namespace
