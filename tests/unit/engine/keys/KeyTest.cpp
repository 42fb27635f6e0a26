#include "engine/keys/Key.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

constexpr uint32_t kHs = Key::kHotstringBit;

std::string text_of(const Key& k) { return k.text().absent() ? "<absent>" : k.text().c_str(); }

TEST(Key, Constructors) {
  const Key empty;
  EXPECT_TRUE(empty.unset());
  EXPECT_FALSE(empty.hotstring());
  EXPECT_TRUE(empty.text().absent());

  const Key plain(65, 0x1E0001, Key::kLShift);
  EXPECT_EQ(plain.code(), 65u);
  EXPECT_EQ(plain.second(), 0x1E0001u);
  EXPECT_EQ(plain.modifiers(), Key::kLShift);
  EXPECT_FALSE(plain.unset());
  EXPECT_FALSE(plain.hotstring());

  // A text, given to any constructor, makes a hotstring; the modifier bits stay.
  const Key with_text(65, 0x1E0001, Key::kLCtrl, "heal");
  EXPECT_EQ(with_text.code(), 0u);
  EXPECT_EQ(with_text.second(), kHs);
  EXPECT_EQ(with_text.modifiers(), Key::kLCtrl);
  EXPECT_EQ(text_of(with_text), "heal");

  const Key label("heal");
  EXPECT_TRUE(label.hotstring());
  EXPECT_FALSE(label.unset());
  EXPECT_EQ(label.modifiers(), 0);

  Key copy(with_text);
  EXPECT_EQ(copy.second(), kHs);
  EXPECT_EQ(copy.modifiers(), Key::kLCtrl);
  EXPECT_EQ(text_of(copy), "heal");
  copy = plain;
  EXPECT_EQ(copy.code(), 65u);
  EXPECT_TRUE(copy.text().absent());
}

TEST(Key, UnsetNeedsCodeAndSecondZero) {
  EXPECT_TRUE(Key(0, 0, Key::kLAlt).unset());  // modifier bits do not count
  EXPECT_FALSE(Key(0, 1, 0).unset());
  EXPECT_FALSE(Key(1, 0, 0).unset());
  EXPECT_TRUE(Key(7, kHs | 5, 0).hotstring());  // bit 25 alone decides
}

TEST(Key, TextRule) {
  const std::string long_label(600, 'a');
  // Blanks that fall at the 511th character are trailing once the text is cut.
  const std::string blanks_at_cut = std::string(509, 'b') + "   c";
  struct Case {
    const char* what;
    const char* text;
    const char* expected;  // nullptr: the text is cleared
    bool becomes_hotstring;
  } cases[] = {
      {"plain", "heal", "heal", true},
      {"trailing blanks go, leading stay", "  heal \t ", "  heal", true},
      {"inner blanks stay", "big heal", "big heal", true},
      {"only blanks", "  \t ", nullptr, false},
      {"empty", "", nullptr, false},
      {"null", nullptr, nullptr, false},
      {"cut to 511", long_label.c_str(), nullptr, true},
      {"cut, then trimmed", blanks_at_cut.c_str(), nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Key k(65, 0x1E0001, Key::kLShift | Key::kRAlt, "old");
    k.set_code(65);
    k.set_second(0x1E0001);
    k.set_text(c.text);
    EXPECT_EQ(k.modifiers(), Key::kLShift | Key::kRAlt);
    if (c.becomes_hotstring) {
      EXPECT_EQ(k.code(), 0u);
      EXPECT_EQ(k.second(), kHs);
    } else {
      // Clearing the text leaves the rest of the key as it was.
      EXPECT_EQ(k.code(), 65u);
      EXPECT_EQ(k.second(), 0x1E0001u);
      EXPECT_TRUE(k.text().absent());
    }
    if (c.expected) {
      EXPECT_EQ(text_of(k), c.expected);
    }
  }
  EXPECT_EQ(Key(long_label.c_str()).text().length(), 511u);
  EXPECT_EQ(text_of(Key(blanks_at_cut.c_str())), std::string(509, 'b'));
}

TEST(Key, TextRuleOnOwnLabelAndBlankLabel) {
  Key k("heal  ");
  k.set_text(k.text().c_str());
  EXPECT_EQ(text_of(k), "heal");
  // A label of blanks still makes a hotstring (the constructor sets it first),
  // but one without a label.
  const Key blank("   ");
  EXPECT_TRUE(blank.hotstring());
  EXPECT_TRUE(blank.text().empty());
}

TEST(Key, Equality) {
  Key shifted_heal("heal");
  shifted_heal.set_modifiers(Key::kLShift);
  struct Case {
    const char* what;
    Key a, b;
    bool equal;
  } cases[] = {
      {"same code and bits, second differs", Key(65, 1, 4), Key(65, 999, 4), true},
      {"bits differ", Key(65, 1, 4), Key(65, 1, 8), false},
      {"code differs", Key(65, 1, 4), Key(66, 1, 4), false},
      {"two hotstrings with different labels", Key("heal"), Key("cast"), true},
      {"hotstring and unset key", Key("heal"), Key(), true},
      {"labels equal ignoring case, bits differ", shifted_heal, Key("HEAL"), true},
      {"labels differ, bits differ", shifted_heal, Key("cast"), false},
      {"both without text, codes differ", Key(65, 0, 1), Key(66, 0, 1), false},
      {"hotstring and plain key", Key("heal"), Key(65, 0, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.a != c.b, !c.equal);
  }
}

TEST(Key, Order) {
  struct Case {
    const char* what;
    Key a, b;
    bool a_less, b_less;
  } cases[] = {
      {"code first", Key(1, 999, 0), Key(2, 0, 0), true, false},
      {"then second", Key(5, 1, 9), Key(5, 2, 0), true, false},
      {"then modifier bits (F1 and Shift+F1 from the hook)", Key(5, 1, 1), Key(5, 1, 2), true, false},
      {"bits before the text (two hotstrings)", Key(5, 1, 1, "z"), Key(5, 1, 2, "a"), true, false},
      {"text byte-wise, case-sensitive", Key("B"), Key("a"), true, false},
      {"same letters, other case", Key("heal"), Key("HEAL"), false, true},
      {"empty text first", Key(0, kHs, 0), Key("a"), true, false},
      {"equal keys", Key("heal"), Key("heal"), false, false},
      {"bytes above 127 after ASCII", Key("z"), Key("\xe9"), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.a < c.b, c.a_less);
    EXPECT_EQ(c.b < c.a, c.b_less);
  }
  // Labels that differ only in case are two map keys, though they compare equal.
  std::map<Key, int> m{{Key("heal"), 1}, {Key("HEAL"), 2}};
  EXPECT_EQ(m.size(), 2u);
}

TEST(Key, Names) {
  Key shifted_heal("heal");
  shifted_heal.set_modifiers(Key::kLShift);
  struct Case {
    Key key;
    const char* name;
  } cases[] = {
      {Key(164, 0, Key::kLCtrl), "LCTRL+k(00a4)"},
      {Key(165, 0, 0), "k(00a5)"},
      {Key(65, 0x1E0001, Key::kLShift), "LSHIFT+A"},
      {Key(0, 0, 0), "<NULL>"},
      {Key(0, 5, 0), "<NULL>"},  // the second number plays no part
      {Key(0, 0, Key::kRCtrl), "RCTRL+k(0000)"},
      {Key(112, 0, 63), "LSHIFT+RSHIFT+LCTRL+RCTRL+LALT+RALT+F1"},
      {Key(49, 0, Key::kRAlt | Key::kLShift), "LSHIFT+RALT+1"},
      {Key(21, 0, 0), "KANA"},
      {Key(25, 0, 0), "HANJA"},
      {Key(4, 0, 0), "MBUTTON"},
      {Key(1, 0, 0), "LBUTTON"},
      {Key(32, 0, 0), "SPACE"},
      {Key(33, 0, 0), "PRIOR"},  // the table goes before the character
      {Key(47, 0, 0), "HELP"},
      {Key(64, 0, 0), "@"},
      {Key(95, 0, 0), "_"},
      {Key(127, 0, 0), "F16"},
      {Key(128, 0, 0), "F17"},
      {Key(135, 0, 0), "F24"},
      {Key(136, 0, 0), "k(0088)"},
      {Key(26, 0, 0), "k(001a)"},
      {Key(160, 0, 0), "LSHIFT"},
      {Key(163, 0, 0), "RCTRL"},
      {Key(186, 0, 0), "SEMICOLON"},
      {Key(222, 0, 0), "QUOTE"},
      {Key(256, 0, 0), "WHEEL_FORWARD"},
      {Key(512, 0, 0), "WHEEL_BACK"},
      {Key(0x12345, 0, 0), "k(12345)"},
      {Key("heal"), "heal"},
      {shifted_heal, "heal"},  // a hotstring shows its label only
      {Key("   "), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.key.name(), c.name) << "code " << c.key.code() << " bits " << c.key.modifiers();
  }
}

TEST(Key, CodesOutsideTheTableBetween33And127AreCharacters) {
  // Inside 33..127 the table leaves out 48..90, 94 and 95 (33 and 127 themselves
  // have names, so the ends show only through the codes just outside).
  for (uint32_t code = 48; code <= 90; ++code) {
    EXPECT_EQ(Key(code, 0, 0).name(), std::string(1, static_cast<char>(code)));
  }
  EXPECT_EQ(Key(94, 0, 0).name(), "^");
  EXPECT_EQ(Key(31, 0, 0).name(), "MODECHANGE");
  EXPECT_EQ(Key(11, 0, 0).name(), "k(000b)");
  EXPECT_EQ(Key(137, 0, 0).name(), "k(0089)");
}

}  // namespace
