#include "engine/keys/KeymapCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/keys/Keymap.h"
#include "tests/support/TestFiles.h"

namespace {

struct Loaded {
  int result = 0;
  std::string name;
  std::vector<KeyPair> entries;
};

Loaded load(KeymapCache& cache, const std::string& path) {
  Keymap map;
  KaString name("stale");
  Loaded out;
  out.result = cache.loadKeymapFile(path.c_str(), map, name);
  out.name = name.c_str();
  out.entries = map.entries();
  return out;
}

Loaded load_text(const std::string& bytes) {
  TempDir dir;
  write_bytes(dir.file("k.kcl"), bytes);
  KeymapCache cache;
  return load(cache, dir.file("k.kcl"));
}

std::string label(const Key& k) { return k.text().c_str(); }

// ---- One line ----

TEST(KeymapLine, Forms) {
  const std::string long_label(600, 'x');
  struct Case {
    std::string line;
    bool accepted;
    uint32_t code, second;
    int32_t modifiers;
    std::string label;
  } cases[] = {
      {"k(112.3866625.0):hs(heal)", true, 112, 3866625, 0, "heal"},
      {"k(112.3866625):hs(heal)", true, 112, 3866625, 3866625, "heal"},  // older form
      {"k(65.0):hs(x)", true, 65, 0, 0, "x"},
      {"k( 65. 1.\t2):hs(x)", true, 65, 1, 2, "x"},  // numbers may follow white space
      {"k(-0.+7.0):hs(x)", true, 0, 7, 0, "x"},
      {"k(1.2.3):hs(heal", true, 1, 2, 3, "heal"},  // the closing parenthesis may be missing
      {"k(1.2.3):hs(a)b)", true, 1, 2, 3, "a"},
      {"k(1.2.3):hs(big heal \t )", true, 1, 2, 3, "big heal"},
      {"k(1.2.3):hs(" + long_label + ")", true, 1, 2, 3, long_label.substr(0, 511)},
      {std::string("k(1.2.3):hs(a\0b)", 16), true, 1, 2, 3, "a"},
      // Numbers are 32-bit values; beyond that they read as the nearest end.
      {"k(2147483647.-5.99999999999999):hs(x)", true, 2147483647u, 0xFFFFFFFBu, -1, "x"},
      {"k(4294967295.-2147483648.-99999999999):hs(x)", true, 0xFFFFFFFFu, 0x80000000u, INT32_MIN, "x"},
      {"k(4294967296.000000000000000000000000000000000000001.0):hs(x)", true, 0xFFFFFFFFu, 1, 0, "x"},
      {"k(1.2.3):hs(   )", false, 0, 0, 0, ""},  // blank label: would stand for every key
      {std::string("k(1.2.3):hs(\0b)", 15), false, 0, 0, 0, ""},
      {"k(1.2.3):hs()", false, 0, 0, 0, ""},
      {"k(1.2.3):hs(", false, 0, 0, 0, ""},
      {"K(1.2.3):hs(x)", false, 0, 0, 0, ""},
      {" k(1.2.3):hs(x)", false, 0, 0, 0, ""},
      {"k(1.2.3.4):hs(x)", false, 0, 0, 0, ""},
      {"k(1):hs(x)", false, 0, 0, 0, ""},
      {"k(a.2.3):hs(x)", false, 0, 0, 0, ""},
      {"k(1.-.3):hs(x)", false, 0, 0, 0, ""},
      {"k(1.2.3)hs(x)", false, 0, 0, 0, ""},
      {"k(1.2.3):HS(x)", false, 0, 0, 0, ""},
      {"", false, 0, 0, 0, ""},
      {"^", false, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 60));
    KeyPair pair;
    ASSERT_EQ(KeymapCache::parseLine(c.line.data(), c.line.size(), pair), c.accepted);
    if (!c.accepted) continue;
    EXPECT_EQ(pair.from.code(), c.code);
    EXPECT_EQ(pair.from.second(), c.second);
    EXPECT_EQ(pair.from.modifiers(), c.modifiers);
    EXPECT_TRUE(pair.from.text().absent());
    EXPECT_TRUE(pair.to.hotstring());
    EXPECT_EQ(label(pair.to), c.label);
  }
  KeyPair pair;
  EXPECT_FALSE(KeymapCache::parseLine(nullptr, 0, pair));
}

// ---- Whole files ----

TEST(KeymapFile, NameAndBothLineForms) {
  const Loaded k = load_text(
      "healer\n"
      "k(112.3866625.0):hs(heal)\n"
      "k(113.3932161):hs(cast)\n"
      "# a comment\n"
      "garbage\n");
  EXPECT_EQ(k.result, 0);
  EXPECT_EQ(k.name, "healer");
  ASSERT_EQ(k.entries.size(), 2u);
  EXPECT_EQ(k.entries[0].from.code(), 112u);
  EXPECT_EQ(k.entries[0].from.modifiers(), 0);
  EXPECT_EQ(label(k.entries[0].to), "heal");
  EXPECT_EQ(k.entries[1].from.code(), 113u);
  EXPECT_EQ(k.entries[1].from.modifiers(), 3932161);
  EXPECT_EQ(label(k.entries[1].to), "cast");
}

TEST(KeymapFile, NameLine) {
  const std::string forty = "0123456789012345678901234567890123456789";
  struct Case {
    const char* what;
    std::string file;
    std::string name;
    size_t entries;
  } cases[] = {
      {"cut to 31", forty + "\nk(1.2.3):hs(x)\n", forty.substr(0, 31), 1},
      {"name only", "solo\n", "solo", 0},
      {"name without line end", "solo", "solo", 0},
      {"no name", "\nk(1.2.3):hs(x)\n", "", 1},
      {"empty file", "", "", 0},
      {"CR LF", "dos\r\nk(1.2.3):hs(x)\r\n", "dos", 1},
      {"Ctrl+Z is a byte like any other", "dos\x1a\r\nk(1.2.3):hs(x)\r\n\x1a\r\nk(4.5.6):hs(y)\n", "dos\x1a", 2},
      {"caret for no name", "^\n", "^", 0},
      {"a NUL ends it", std::string("ab\0cd\nk(1.2.3):hs(x)\n", 21), "ab", 1},
      {"a megabyte long", std::string(1 << 20, 'n') + "\nk(1.2.3):hs(x)\n", std::string(31, 'n'), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Loaded k = load_text(c.file);
    EXPECT_EQ(k.result, 0);
    EXPECT_EQ(k.name, c.name);
    EXPECT_EQ(k.entries.size(), c.entries);
  }
}

TEST(KeymapFile, FirstLineForAKeyWins) {
  const Loaded k = load_text("n\nk(112.3866625.0):hs(heal)\nk(112.3866625.0):hs(cast)\n");
  ASSERT_EQ(k.entries.size(), 1u);
  EXPECT_EQ(label(k.entries[0].to), "heal");
  // Per key: the same key with Shift, and another key, keep entries of their own,
  // each its first.
  const Loaded two = load_text(
      "n\nk(112.3866625.0):hs(heal)\nk(112.3866625.1):hs(shield)\nk(113.3932161.0):hs(buff)\n"
      "k(112.3866625.1):hs(late)\nk(113.3932161.0):hs(later)\n");
  ASSERT_EQ(two.entries.size(), 3u);
  EXPECT_EQ(label(two.entries[0].to), "heal");
  EXPECT_EQ(label(two.entries[1].to), "shield");
  EXPECT_EQ(label(two.entries[2].to), "buff");
}

TEST(KeymapFile, LabelsLoseTrailingBlanksAndBlankLabelsAreSkipped) {
  const Loaded k = load_text("n\nk(65.1.0):hs(heal   )\nk(66.1.0):hs(    )\nk(67.1.0):hs( a b )\n");
  ASSERT_EQ(k.entries.size(), 2u);
  EXPECT_EQ(label(k.entries[0].to), "heal");
  EXPECT_EQ(label(k.entries[1].to), " a b");
}

TEST(KeymapFile, LongLinesAndALastLineWithoutEnd) {
  const std::string huge(1 << 20, 'h');
  const Loaded k = load_text("n\nk(65.1.0):hs(" + huge + ")\n" + huge + "\nk(66.1.0):hs(last)");
  ASSERT_EQ(k.entries.size(), 2u);
  EXPECT_EQ(k.entries[0].to.text().length(), 511u);
  EXPECT_EQ(label(k.entries[1].to), "last");
}

TEST(KeymapFile, Failures) {
  KeymapCache cache;
  Keymap map;
  KaString name("stale");
  EXPECT_EQ(cache.loadKeymapFile("", map, name), -1);
  EXPECT_TRUE(name.empty());
  name = "stale";
  EXPECT_EQ(cache.loadKeymapFile(nullptr, map, name), -1);
  EXPECT_TRUE(name.empty());

  TempDir dir;
  name = "stale";
  EXPECT_EQ(cache.loadKeymapFile(dir.file("missing.kcl").c_str(), map, name), -2);
  EXPECT_TRUE(name.empty());
  EXPECT_TRUE(map.empty());
  // A file that could not be opened is not remembered as empty.
  write_bytes(dir.file("missing.kcl"), "late\nk(1.2.3):hs(x)\n");
  EXPECT_EQ(cache.loadKeymapFile(dir.file("missing.kcl").c_str(), map, name), 0);
  EXPECT_STREQ(name.c_str(), "late");
  EXPECT_EQ(map.size(), 1u);
}

TEST(KeymapFile, LoadingOnTopKeepsExistingEntries) {
  TempDir dir;
  write_bytes(dir.file("top.kcl"), "top\nk(65.1.0):hs(new)\nk(66.1.0):hs(more)\n");
  KeymapCache cache;
  Keymap map;
  map.insert(Key(65, 1, 0), Key("old"));
  KaString name;
  ASSERT_EQ(cache.loadKeymapFile(dir.file("top.kcl").c_str(), map, name), 0);
  const auto entries = map.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(label(entries[0].to), "old");
  EXPECT_EQ(label(entries[1].to), "more");
}

// ---- The cache ----

TEST(KeymapCache, AFileIsReadOnceUntilReloadAll) {
  TempDir dir;
  const std::string path = dir.file("k.kcl");
  write_bytes(path, "one\nk(65.1.0):hs(first)\n");
  KeymapCache cache;
  ASSERT_EQ(load(cache, path).name, "one");

  write_bytes(path, "two\nk(65.1.0):hs(second)\nk(66.1.0):hs(more)\n");
  Loaded again = load(cache, path);
  EXPECT_EQ(again.name, "one");
  ASSERT_EQ(again.entries.size(), 1u);
  EXPECT_EQ(label(again.entries[0].to), "first");

  cache.reloadAll();
  again = load(cache, path);
  EXPECT_EQ(again.name, "two");
  ASSERT_EQ(again.entries.size(), 2u);
  EXPECT_EQ(label(again.entries[0].to), "second");

  std::filesystem::remove(path);
  EXPECT_EQ(load(cache, path).result, 0);  // still served from the cache
  cache.reloadAll();
  EXPECT_EQ(load(cache, path).result, -2);
}

TEST(KeymapCache, PathsAreComparedWithCase) {
  TempDir dir;
  write_bytes(dir.file("Upper.kcl"), "upper\n");
  KeymapCache cache;
  ASSERT_EQ(load(cache, dir.file("Upper.kcl")).name, "upper");
  std::filesystem::remove(dir.file("Upper.kcl"));
  write_bytes(dir.file("upper.kcl"), "lower\n");
  EXPECT_EQ(load(cache, dir.file("upper.kcl")).name, "lower");
  EXPECT_EQ(load(cache, dir.file("Upper.kcl")).name, "upper");
}

// ---- Hostile files ----

// What a loaded keymap may hold, whatever the file said.
void expect_sound(const Loaded& k) {
  ASSERT_EQ(k.result, 0);
  EXPECT_LE(k.name.size(), KeymapCache::kMaxName);
  EXPECT_EQ(k.name.find('\n'), std::string::npos);
  for (const KeyPair& p : k.entries) {
    EXPECT_TRUE(p.from.text().absent());
    EXPECT_TRUE(p.to.hotstring());
    const std::string l = label(p.to);
    ASSERT_FALSE(l.empty());
    EXPECT_LE(l.size(), 511u);
    EXPECT_EQ(l.find_first_of(")\n"), std::string::npos);
    EXPECT_NE(l.back(), ' ');
  }
}

TEST(KeymapHostile, RandomBytes) {
  std::mt19937 rng(20240611);
  for (int i = 0; i < 300; ++i) {
    std::string bytes(rng() % 3000, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    SCOPED_TRACE(i);
    expect_sound(load_text(bytes));
  }
}

TEST(KeymapHostile, RandomPiecesOfTheFormat) {
  // Random bytes seldom look like an entry; pieces of the format do.
  const std::vector<std::string> pieces = {
      "k(", ".", "):hs(", ")", "\n", "\r\n", " ", "\t", "-", "+", "0", "7", "65", "2147483647",
      "4294967296", "99999999999999999999", "heal", "a)b", std::string(1, '\0'), "\xff", "^",
      std::string(700, 'z'), "k(1.2.3):hs(", "k(1.2):hs(x)\n"};
  std::mt19937 rng(7);
  for (int i = 0; i < 500; ++i) {
    std::string bytes;
    for (unsigned n = rng() % 60; n > 0; --n) bytes += pieces[rng() % pieces.size()];
    SCOPED_TRACE(i);
    const Loaded k = load_text(bytes);
    expect_sound(k);
  }
}

}  // namespace
