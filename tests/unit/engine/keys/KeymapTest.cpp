#include "engine/keys/Keymap.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/SimMachine.h"

namespace {

constexpr uint32_t kF1 = 112, kF1Param = 0x3B0001;

std::string label(const Key& k) { return k.text().c_str(); }

TEST(Keymap, InsertKeepsTheFirstEntryForAFromKey) {
  Keymap map;
  EXPECT_TRUE(map.insert(Key(kF1, kF1Param, 0), Key("heal")));
  EXPECT_FALSE(map.insert(Key(kF1, kF1Param, 0), Key("cast")));
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(label(map.entries()[0].to), "heal");
  map.clear();
  EXPECT_TRUE(map.empty());
}

TEST(Keymap, OutwardNeedsCodeAndModifierBits) {
  Keymap map;
  map.insert(Key(kF1, kF1Param, Key::kLShift), Key("big heal"));
  map.insert(Key(51, 0x40001, 0), Key("attack"));
  struct Case {
    const char* what;
    Key in;
    const char* expected;  // nullptr: the key itself comes back
  } cases[] = {
      {"bits match, second differs", Key(kF1, 0xC03B0001u, Key::kLShift), "big heal"},
      {"bits differ", Key(kF1, kF1Param, 0), nullptr},
      {"other key", Key(52, 0x50001, 0), nullptr},
      {"plain entry", Key(51, 0x40001, 0), "attack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Key out = map.translateOutward(c.in);
    if (c.expected) {
      EXPECT_TRUE(out.hotstring());
      EXPECT_EQ(label(out), c.expected);
    } else {
      EXPECT_EQ(out.code(), c.in.code());
      EXPECT_EQ(out.second(), c.in.second());
      EXPECT_EQ(out.modifiers(), c.in.modifiers());
      EXPECT_FALSE(out.hotstring());
    }
  }
}

TEST(Keymap, OutwardTakesTheFirstEntryInMapOrder) {
  // Same code and bits, different second numbers: both are entries, and the one
  // with the smaller second number comes first.
  Keymap map;
  map.insert(Key(kF1, 0x3B0002, 0), Key("second"));
  map.insert(Key(kF1, 0x3B0001, 0), Key("first"));
  EXPECT_EQ(label(map.translateOutward(Key(kF1, 0, 0))), "first");
}

TEST(Keymap, InwardGivesTheWindowsOwnKeyWithAFreshParameter) {
  SimMachine pc;
  Keymap map;
  map.insert(Key(51, 0x12345678, Key::kLCtrl), Key("Heal"));
  Key out;
  ASSERT_TRUE(map.translateInward(Key("hEAL"), &pc.input(), out));
  EXPECT_EQ(out.code(), 51u);
  EXPECT_EQ(out.second(), (0x04u << 16) + 1);  // the scan code of '3'
  EXPECT_EQ(out.modifiers(), Key::kLCtrl);
  EXPECT_FALSE(out.hotstring());

  // A key the keyboard has no scan code for still gets the repeat count.
  map.insert(Key(0xE8, 7, 0), Key("odd"));
  ASSERT_TRUE(map.translateInward(Key("odd"), &pc.input(), out));
  EXPECT_EQ(out.second(), 1u);
  ASSERT_TRUE(map.translateInward(Key("odd"), nullptr, out));
  EXPECT_EQ(out.second(), 1u);
}

TEST(Keymap, InwardWithoutAMatchGivesTheKeyItself) {
  SimMachine pc;
  Keymap map;
  map.insert(Key(51, 0x40001, 0), Key("heal"));
  struct Case {
    const char* what;
    Key in;
  } cases[] = {
      {"unknown label", Key("cast")},
      {"unset key", Key()},
      {"ordinary key", Key(51, 0x40001, 0)},
      {"hotstring without label", Key(0, Key::kHotstringBit, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Key out(9, 9, 9);
    EXPECT_FALSE(map.translateInward(c.in, &pc.input(), out));
    EXPECT_EQ(out.code(), c.in.code());
    EXPECT_EQ(out.second(), c.in.second());
    EXPECT_TRUE(out.text() == c.in.text());
  }
}

TEST(Keymap, AnEntryWithoutLabelCapturesNothing) {
  // A to key made from blanks is a hotstring with no label: matching it by text
  // would turn every ordinary key into this entry's key.
  SimMachine pc;
  Keymap map;
  map.insert(Key(65, 0x1E0001, 0), Key("   "));
  Key out;
  EXPECT_FALSE(map.translateInward(Key(66, 0x300001, 0), &pc.input(), out));
  EXPECT_EQ(out.code(), 66u);
}

}  // namespace

namespace {

TEST(Keymap, InwardTakesTheFirstEntryOfALabelAndComparesItsFirst31Characters) {
  SimMachine pc;
  const std::string longLabel = "cast the long spell on the focus target";  // 39 characters
  Keymap map;
  map.insert(Key(50, 0, 0), Key("heal"));
  map.insert(Key(49, 0, 0), Key("HEAL"));  // the same label again: the first in map order wins
  map.insert(Key(52, 0, 0), Key(longLabel.c_str()));
  map.insert(Key(53, 0, Key::kLShift), Key((longLabel.substr(0, 31) + " again").c_str()));
  struct Case {
    const char* what;
    std::string label;
    uint32_t want;
  } cases[] = {
      {"first of two entries", "heal", 49},
      {"long label, as typed here", longLabel, 52},
      {"long label, as a peer receives it", longLabel.substr(0, 31), 52},
      {"another label alike in its first 31", longLabel.substr(0, 31) + " again", 52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Key out;
    ASSERT_TRUE(map.translateInward(Key(c.label.c_str()), &pc.input(), out));
    EXPECT_EQ(out.code(), c.want);
  }
  Key out;
  EXPECT_FALSE(map.translateInward(Key(longLabel.substr(0, 30).c_str()), &pc.input(), out)) << "30 are not enough";
}

}  // namespace
