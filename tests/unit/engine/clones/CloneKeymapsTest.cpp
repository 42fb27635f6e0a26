#include "engine/clones/CloneKeymaps.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/keys/KeymapCache.h"
#include "tests/support/SimMachine.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr uint32_t kF1 = 112, kF1Param = 0x3B0001;

class CloneKeymapsTest : public ::testing::Test, protected SimMachine {
 protected:
  CloneKeymapsTest() {
    write_bytes(file("base"), "base\nk(65.1.0):hs(base a)\nk(66.1.0):hs(base b)\n");
    write_bytes(file("region"), "region\nk(65.1.0):hs(region a)\nk(67.1.0):hs(region c)\n");
    write_bytes(file("unnamed"), "\nk(68.1.0):hs(unnamed d)\n");
  }

  std::string file(const std::string& name) const { return dir_.file(name + ".kcl"); }
  std::string status() { return clone_.statusText().c_str(); }
  // The label each of the codes 65..68 turns into, "-" for none.
  std::string labels() {
    std::string out;
    for (uint32_t code = 65; code <= 68; ++code) {
      const Key k = clone_.translateOutward(Key(code, 1, 0));
      out += (k.hotstring() ? std::string(k.text().c_str()) : std::string("-")) + ";";
    }
    return out;
  }

  KeymapCache cache_;
  CloneKeymaps clone_{cache_, &input()};
};

TEST_F(CloneKeymapsTest, BaseKeymap) {
  EXPECT_EQ(clone_.setBaseKeymapFile(file("base").c_str(), true), 0);
  EXPECT_EQ(status(), "kmap(.base) ");
  EXPECT_STREQ(clone_.keymapName().c_str(), "base");
  EXPECT_EQ(clone_.keymapFile().c_str(), file("base"));
  EXPECT_EQ(labels(), "base a;base b;-;-;");

  // Replacing empties the keymap first.
  EXPECT_EQ(clone_.setBaseKeymapFile(file("unnamed").c_str(), true), 0);
  EXPECT_EQ(status(), "");  // no name, no status
  EXPECT_EQ(labels(), "-;-;-;unnamed d;");
}

TEST_F(CloneKeymapsTest, RemovingAndFailingBaseKeymaps) {
  clone_.setBaseKeymapFile(file("base").c_str(), true);
  EXPECT_EQ(clone_.setBaseKeymapFile("", true), -1);
  EXPECT_EQ(status(), "");
  EXPECT_EQ(labels(), "-;-;-;-;");
  EXPECT_TRUE(clone_.keymapName().empty());  // no stale name once removed
  EXPECT_TRUE(clone_.keymapFile().empty());

  clone_.setBaseKeymapFile(file("base").c_str(), true);
  EXPECT_EQ(clone_.setBaseKeymapFile(file("missing").c_str(), true), -2);
  EXPECT_EQ(status(), "");
  EXPECT_EQ(labels(), "-;-;-;-;");
  EXPECT_EQ(clone_.keymapFile().c_str(), file("missing"));
}

TEST_F(CloneKeymapsTest, BaseFileWithoutReplaceLoadsOnTopAsTheRegionKeymap) {
  clone_.setBaseKeymapFile(file("base").c_str(), true);
  EXPECT_EQ(clone_.setBaseKeymapFile(file("region").c_str(), false), 0);
  EXPECT_STREQ(clone_.regionKeymapName().c_str(), "region");
  EXPECT_STREQ(clone_.keymapName().c_str(), "base");
  EXPECT_EQ(clone_.keymapFile().c_str(), file("base"));
  EXPECT_EQ(status(), "kmap(.base) ");
  EXPECT_EQ(labels(), "base a;base b;region c;-;");
}

TEST_F(CloneKeymapsTest, RegionEntriesDoNotReplaceBaseEntries) {
  clone_.setBaseKeymapFile(file("base").c_str(), true);
  EXPECT_EQ(clone_.setRegionKeymapFile(file("region").c_str()), 0);
  EXPECT_EQ(labels(), "base a;base b;region c;-;");
  EXPECT_EQ(status(), "kmap(region.base) ");
  EXPECT_EQ(clone_.regionKeymapFile().c_str(), file("region"));
}

TEST_F(CloneKeymapsTest, StatusTexts) {
  struct Case {
    const char* base;    // file stem, "" for none
    const char* region;  // file stem, "" for none
    const char* status;
    const char* reloaded;
    int region_result;
  } cases[] = {
      {"base", "region", "kmap(region.base) ", "kmap(region.base) \n", 0},
      {"base", "", "kmap(.base) ", "kmap(.base) \n", 0},
      {"", "region", "kmap(region.) ", "kmap(region.) \n", 0},
      {"", "", "kmap(.) ", "kmap(.) \n", 0},
      {"unnamed", "region", "kmap(region.) ", "kmap(region.) \n", 0},
      {"base", "unnamed", "kmap(.base) ", "kmap(.base) \n", 0},
      {"base", "missing", "kmap(.base) ", "kmap(.base) \n", -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.base) + " / " + c.region);
    KeymapCache cache;
    CloneKeymaps clone(cache, &input());
    const std::string base = *c.base ? file(c.base) : "";
    const std::string region = *c.region ? file(c.region) : "";
    clone.setBaseKeymapFile(base.c_str(), true);
    EXPECT_EQ(clone.setRegionKeymapFile(region.c_str()), c.region_result);
    EXPECT_STREQ(clone.statusText().c_str(), c.status);
    EXPECT_EQ(clone.reloadKeymaps(), c.region_result);
    EXPECT_STREQ(clone.statusText().c_str(), c.reloaded);
  }
}

TEST_F(CloneKeymapsTest, DroppingTheRegionKeymapDropsItsName) {
  clone_.setBaseKeymapFile(file("base").c_str(), true);
  clone_.setRegionKeymapFile(file("region").c_str());
  clone_.setRegionKeymapFile("");
  EXPECT_EQ(status(), "kmap(.base) ");
  EXPECT_TRUE(clone_.regionKeymapName().empty());
  EXPECT_EQ(labels(), "base a;base b;-;-;");
}

TEST_F(CloneKeymapsTest, ReloadReadsChangedFilesOnlyAfterTheCacheIsEmptied) {
  clone_.setBaseKeymapFile(file("base").c_str(), true);
  clone_.setRegionKeymapFile(file("region").c_str());
  write_bytes(file("base"), "edited\nk(65.1.0):hs(edited a)\n");
  clone_.reloadKeymaps();
  EXPECT_EQ(labels(), "base a;base b;region c;-;");

  cache_.reloadAll();
  clone_.reloadKeymaps();
  EXPECT_EQ(status(), "kmap(region.edited) \n");
  EXPECT_EQ(labels(), "edited a;-;region c;-;");
}

TEST_F(CloneKeymapsTest, AHotstringTravelsFromOneWindowsKeyToAnothers) {
  write_bytes(file("a"), "a\nk(112.3866625.0):hs(heal)\n");
  write_bytes(file("b"), "b\nk(51.262145.0):hs(heal)\n");
  write_bytes(file("c"), "c\nk(52.327681.0):hs(cast)\n");
  CloneKeymaps a(cache_, &input()), b(cache_, &input()), c(cache_, &input());
  a.setBaseKeymapFile(file("a").c_str(), true);
  b.setBaseKeymapFile(file("b").c_str(), true);
  c.setBaseKeymapFile(file("c").c_str(), true);

  const Key sent = a.translateOutward(Key(kF1, kF1Param, 0));
  ASSERT_TRUE(sent.hotstring());
  EXPECT_STREQ(sent.text().c_str(), "heal");

  Key typed;
  ASSERT_TRUE(b.translateInward(sent, typed));
  EXPECT_EQ(typed.code(), 51u);
  EXPECT_EQ(typed.second(), 262145u);
  EXPECT_FALSE(typed.hotstring());

  EXPECT_FALSE(c.translateInward(sent, typed));
  EXPECT_TRUE(typed.hotstring());  // the hotstring itself: nothing to type there
}

}  // namespace
