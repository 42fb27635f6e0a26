// Settings files that no save wrote: random bytes, huge lines, absurd counts and
// quotes without ends. Loading never fails on them, holds no more entries than the
// file has, and gives defaults where a value cannot be read; the result saves.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "engine/settings/SoundEvent.h"
#include "tests/support/SettingsFixture.h"

namespace {

using SettingsHostileTest = SettingsFixture;

// Every list the file holds stays within the entries the file has.
void expect_bounded(Settings& s, size_t file_size) {
  EXPECT_LE(s.doNotPass.size(), file_size);
  EXPECT_LE(s.roundRobinKeys.size(), file_size);
  EXPECT_LE(s.commands.size(), file_size);
  EXPECT_LE(s.mouseMap.size(), file_size);
  EXPECT_LE(s.regions.size(), file_size + 1);
  EXPECT_LE(s.commandHistory.size(), file_size);
  EXPECT_LE(s.clickers.count(), file_size);
  EXPECT_EQ(s.sounds.size(), 9u);
  EXPECT_GE(s.reminderDelay, 5);
  EXPECT_LE(s.reminderDelay, 100);
  EXPECT_LE(s.debugMouseEps, 1000u);
  EXPECT_GE(s.port, 1);
  EXPECT_LE(s.port, 65535);
}

TEST_F(SettingsHostileTest, RandomBytes) {
  const std::string tokens[] = {"[general]\n",
                                "[commands]\n",
                                "[regions]\n",
                                "[sounds]\n",
                                "[clickermap]\n",
                                "count=",
                                "version=0\n",
                                "key_00=",
                                "'",
                                ",",
                                ".",
                                "=",
                                "\n",
                                "\r\n",
                                "[",
                                "]"};
  for (unsigned seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(seed);
    std::string text;
    const size_t size = 1 + rng() % 4096;
    while (text.size() < size) {
      // Half the files are pure noise; the others mix in the file's own syntax.
      if (seed % 2 == 0 && rng() % 4 == 0)
        text += tokens[rng() % std::size(tokens)];
      else
        text += static_cast<char>(rng() % 256);
    }
    Settings& s = load(text);
    expect_bounded(s, text.size());
    EXPECT_TRUE(s.saveSettings()) << seed;
    loaded_.clear();
  }
}

TEST_F(SettingsHostileTest, HugeLines) {
  const std::string big(2 << 20, 'z');
  Settings& s = load("[general]\nversion=1923\nname=" + big + "\nauto_add=1,1,'" + big +
                     "'\nport=" + std::string(100000, '9') + "\n[" + big + "]\n" + big + "=" + big +
                     "\n[commands]\ncount=1\ncommand_00=" + big + "\naction_00=" + big +
                     "wow.exe\nuname_00=1.'" + big + " " + big +
                     "'\n[cmd_history]\ncount=1\ncmd_00=" + big + "\n");
  EXPECT_EQ(s.name.length(), big.size());
  EXPECT_EQ(s.autoAddTitle.length(), big.size());
  EXPECT_EQ(s.port, 1320);  // saturated at the largest number, which is no port
  EXPECT_EQ(s.commands.size(), 1u);
  ASSERT_TRUE(s.saveSettings());
  EXPECT_EQ(saved("general", "name"), std::string(32, 'z'));
  Settings& again = load(file_text());
  EXPECT_EQ(again.commandHistory.size(), 1u);
  EXPECT_EQ(again.autoAddTitle.length(), big.size());
}

TEST_F(SettingsHostileTest, AbsurdCounts) {
  for (const char* count : {"2147483647", "99999999999999999999", "-5", "-2147483648", "abc", ""}) {
    const std::string c = count;
    Settings& s = load(
        "[general]\nversion=1923\n"
        "[donotpass]\ncount=" +
        c +
        "\nkey_00=44.0\n"
        "[roundrobin]\ncount=" +
        c +
        "\nkey_00=49.0\n"
        "[commands]\ncount=" +
        c +
        "\ncommand_00=a\n"
        "[mousemap]\ncount=" +
        c +
        "\nmmap_00=m(5.0.0):k(112.0.0)\n"
        "[regions]\ncount=" +
        c +
        "\nregion_name_00='main'\n"
        "[cmd_history]\ncount=" +
        c +
        "\ncmd_00=alpha\n"
        "[sounds]\ncount=" +
        c +
        "\nsound_00=1001,0,''\n"
        "[clickermap]\ncount=" +
        c + "\nbump_000='m',0,'x',1,2,3,4,5.0\n");
    const bool positive = c[0] >= '0' && c[0] <= '9';
    // A count never reads past the fields of its section: here two a section.
    EXPECT_EQ(s.doNotPass.size(), positive ? 2u : 0u) << c;
    EXPECT_EQ(s.roundRobinKeys.size(), positive ? 2u : 0u) << c;
    EXPECT_EQ(s.commands.size(), positive ? 2u : 0u) << c;  // "a" and the empty name
    EXPECT_EQ(s.mouseMap.size(), positive ? 2u : 0u) << c;
    EXPECT_EQ(s.regions.size(), positive ? 2u : 1u) << c;  // none: the whole screen
    EXPECT_EQ(s.commandHistory.size(), positive ? 1u : 0u) << c;
    EXPECT_EQ(s.clickers.count(), positive ? 1u : 0u) << c;
    EXPECT_EQ(s.sounds.find(1001)->enabled(), !positive) << c;
    ASSERT_TRUE(s.saveSettings()) << c;
  }
}

TEST_F(SettingsHostileTest, ManyEntriesWithAHugeCountAreReadOnce) {
  std::string text = "[general]\nversion=1923\n[cmd_history]\ncount=2147483647\n";
  char key[32];
  for (int i = 0; i < 20000; ++i) {
    std::snprintf(key, sizeof key, "cmd_%02d=c%d\n", i, i);
    text += key;
  }
  Settings& s = load(text);
  EXPECT_EQ(s.commandHistory.size(), 20000u);
}

TEST_F(SettingsHostileTest, QuotesWithoutEnds) {
  Settings& s = load(
      "[general]\nversion=1923\n"
      "auto_add=1,1,'World of\n"
      "auto_add_keymap=1,'C:\\km\n"
      "auto_connect=1,'10.0.0.1\n"
      "[commands]\ncount=1\ncommand_00=a\nuname_00=1.'mail@x.com WoW2\n"
      "[regions]\ncount=1\nregion_name_00='main\nregion_pip_00=1,(112.0\n"
      "[clickermap]\ncount=1\nbump_000='set,0,'label,1,2,3,4,5.0\n"
      "[sounds]\ncount=1\nsound_00=1001,0,'C:\\x\n");
  EXPECT_FALSE(s.autoAdd);
  EXPECT_STREQ(s.autoAddTitle.c_str(), "");
  EXPECT_STREQ(s.autoAddKeymap.c_str(), "");
  EXPECT_FALSE(s.autoConnectOn);
  Command c;
  ASSERT_TRUE(s.commands.get(KaString("a"), c));
  EXPECT_STREQ(c.email.c_str(), "");
  EXPECT_STREQ(c.subAccount.c_str(), "");
  ASSERT_EQ(s.regions.size(), 1u);
  EXPECT_STREQ(s.regions[0].name.c_str(), "noname0");
  EXPECT_EQ(s.regions[0].pipKey.code(), 112u);
  EXPECT_EQ(s.clickers.count(), 0u);
  EXPECT_FALSE(s.sounds.find(1001)->enabled());
  EXPECT_TRUE(s.saveSettings());
}

TEST_F(SettingsHostileTest, GarbageValuesReadAsZeroOrUnset) {
  Settings& s = load(
      "[general]\nversion=1923\nport=abc\npass_clicks_hotkey=x.y\nlast_position=,,\ndebug_mouse_"
      "eps=zz\n"
      "[override]\nhotkey=garbage\nreminder_delay=nope\nfont_sz=big\nfont_color=red\n"
      "[commands]\ncount=1\ncommand_00=a\ncpu_00=xyz\nmaxfps_00=fast\n");
  EXPECT_EQ(s.port, 1320);
  EXPECT_TRUE(s.passClicksHotkey.unset());
  EXPECT_EQ(s.lastX, -1);
  EXPECT_EQ(s.debugMouseEps, 0u);
  EXPECT_TRUE(s.overrideHotkey.unset());
  EXPECT_EQ(s.reminderDelay, 5);
  EXPECT_EQ(s.fontSize, 30);
  EXPECT_EQ(s.fontGreen, 0);
  Command c;
  ASSERT_TRUE(s.commands.get(KaString("a"), c));
  EXPECT_EQ(c.cpuMask, 0u);
  EXPECT_EQ(c.fpsForeground, 0);
}

}  // namespace
