// The settings file: defaults, every section read and written back in its order,
// the older layout, the clamps and value forms, and the protected proxy credentials.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/settings/FileSoundEvent.h"
#include "foundation/PathText.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SettingsFixture.h"
#include "tests/support/TestWait.h"

namespace {

using SettingsTest = SettingsFixture;

// Every section and key, in the order a save writes them, with values that a save
// writes back exactly. @UNAME@ and @GROUPKEY@ stand for the protected secrets.
const char* const kCompleteFile =
    "[general]\n"
    "version=1923\n"
    "port=1321\n"
    "name=station-one\n"
    "boost_performance=1\n"
    "auto_add=1,1,'World of Warcraft'\n"
    "auto_add_keymap=1,'C:\\keymaps\\main.kcl'\n"
    "auto_connect=1,'192.168.1.20:1320'\n"
    "pass_clicks_hotkey=112.4\n"
    "multiple_instances=1\n"
    "send_only=0\n"
    "accept_any_peer=1\n"
    "group_key=@GROUPKEY@\n"
    "distinguish_lr=1\n"
    "maximizer_enabled=1\n"
    "always_on_top=0\n"
    "proxy_enabled=1\n"
    "motd_at_start=0\n"
    "motd_url=http://raid.example/notes.html\n"
    "proxy=proxy.example:8080\n"
    "proxy_uname=@UNAME@\n"
    "snap_to_grid=0\n"
    "last_position=100,200,0\n"
    "has_startup_cmd=1\n"
    "startup_cmd=alpha\n"
    "startup_cmd_delay=7\n"
    "hotkey_bringtofront=36.16\n"
    "mousefocus=0\n"
    "mouse_cloning=1\n"
    "close_all_on_exit=1\n"
    "no_mouse_support=0\n"
    "mouse_pass_oneclick=0\n"
    "debug_mouse_eps=120\n"
    "\n"
    "[donotpass]\n"
    "strict=1\n"
    "whitelist=0\n"
    "count=2\n"
    "key_00=44.0\n"
    "key_01=87.0\n"
    "\n"
    "[roundrobin]\n"
    "count=2\n"
    "key_00=49.0\n"
    "key_01=50.4\n"
    "\n"
    "[commands]\n"
    "count=2\n"
    "command_00=alpha\n"
    "action_00=C:\\Games\\WoW\\_retail_\\Wow.exe\n"
    "keymap_00=C:\\keymaps\\alpha.kcl\n"
    "region_00=main\n"
    "uname_00=1.'mail@x.com WoW2'\n"
    "cpu_00=000000000000000f\n"
    "maxfps_00=60.20\n"
    "excludeRR_00=0\n"
    "alwaysOnTop_00=1\n"
    "receiveOnly_00=0\n"
    "lockInForeground_00=1\n"
    "bringToTop_00=113.4\n"
    "command_01=beta\n"
    "action_01=C:\\Tools\\notepad.exe\n"
    "keymap_01=\n"
    "region_01=\n"
    "uname_01=0.'0 0'\n"
    "cpu_01=0000000000000000\n"
    "maxfps_01=40.15\n"
    "excludeRR_01=1\n"
    "alwaysOnTop_01=0\n"
    "receiveOnly_01=1\n"
    "lockInForeground_01=0\n"
    "bringToTop_01=0.0\n"
    "\n"
    "[mousemap]\n"
    "count=2\n"
    "mmap_00=m(5.0.0):k(112.0.0)\n"
    "mmap_01=m(6.4.4):k(113.4.4)\n"
    "\n"
    "[regions]\n"
    "count=2\n"
    "region_name_00='main'\n"
    "region_00=1,0,0,960,1080,0,0\n"
    "region_pip_00=1,(112.0.0)\n"
    "region_res_00=1024,768,0\n"
    "region_keymap_00=C:\\keymaps\\main.kcl\n"
    "region_name_01='side'\n"
    "region_01=0,960,0,1920,540,1,1\n"
    "region_pip_01=0,(0.0.0)\n"
    "region_res_01=800,600,1\n"
    "region_keymap_01=\n"
    "\n"
    "[cmd_history]\n"
    "count=2\n"
    "cmd_00=alpha\n"
    "cmd_01=@swap\n"
    "last=beta\n"
    "\n"
    "[override]\n"
    "hotkey=19.0\n"
    "hotkey2=123.4\n"
    "suspend_hotkey=0.0\n"
    "dnp_hotkey=3.4\n"
    "keymap_hotkey=3.4\n"
    "rr_hotkey=3.4\n"
    "enable_overlays=1\n"
    "enable_audio_reminder=0\n"
    "never_close_overlay=1\n"
    "reminder_delay=30\n"
    "message=QUIET\n"
    "font_name=arial\n"
    "font_sz=24\n"
    "font_color=255.0.10\n"
    "\n"
    "[sounds]\n"
    "count=9\n"
    "sound_00=1001,1,'C:\\vantrell\\sounds\\open.wav'\n"
    "sound_01=1002,0,''\n"
    "sound_02=1003,1,'C:\\vantrell\\sounds\\override_on.wav'\n"
    "sound_03=1004,1,'C:\\vantrell\\sounds\\override_off.wav'\n"
    "sound_04=1005,0,'C:\\my sounds\\bell.wav'\n"
    "sound_05=1006,1,'C:\\vantrell\\sounds\\roundrobin.wav'\n"
    "sound_06=1007,1,'C:\\vantrell\\sounds\\clickpass_on.wav'\n"
    "sound_07=1008,1,'C:\\vantrell\\sounds\\clickpass_off.wav'\n"
    "sound_08=1009,1,'C:\\vantrell\\sounds\\removal_alert.wav'\n"
    "\n"
    "[clickermap]\n"
    "bump_000='main',0,'heal',10,20,110,70,49.0\n"
    "bump_001='main',1,'buff',10,80,110,130,50.4\n"
    "bump_002='side',0,'assist',0,0,50,50,112.0\n"
    "count=3\n"
    "\n"
    "[toggle]\n"
    "toggle_ffm=120.4\n"
    "toggle_mc=0.0\n"
    "toggle_me=121.4\n"
    "\n"
    "[peers]\n"
    "count=2\n"
    "allowed_00=192.168.1.7\n"
    "allowed_01=10.0.0.5\n"
    "\n";

std::string complete_file(const std::string& uname_hex, const std::string& group_key_hex) {
  std::string text = kCompleteFile;
  text.replace(text.find("@UNAME@"), 7, uname_hex);
  text.replace(text.find("@GROUPKEY@"), 10, group_key_hex);
  return text;
}

Key k(uint32_t code, int32_t bits) { return Key(code, static_cast<uint32_t>(bits), bits); }

TEST_F(SettingsTest, CompleteFileSurvivesLoadAndSaveByteForByte) {
  const std::string text = complete_file(hex_protected("bob:secret"), hex_protected("our group"));
  Settings& s = load(text);
  EXPECT_FALSE(s.firstRun());
  ASSERT_TRUE(s.saveSettings());
  EXPECT_EQ(file_text(), text);
}

TEST_F(SettingsTest, CompleteFileLoadsIntoTheValuesAndTables) {
  system_.now = 5000;
  Settings& s = load(complete_file(hex_protected("bob:secret"), hex_protected("our group")));
  EXPECT_EQ(s.port, 1321);
  EXPECT_EQ(s.motdAtStart, 0);
  EXPECT_STREQ(s.motdUrl.c_str(), "http://raid.example/notes.html");
  EXPECT_STREQ(s.name.c_str(), "station-one");
  EXPECT_EQ(s.acceptAnyPeer, 1);
  EXPECT_TRUE(s.performanceBoost());
  EXPECT_EQ(system_.timer_calls, std::vector<bool>{true});
  EXPECT_EQ(s.passClicksHotkey, k(112, 4));
  EXPECT_STREQ(s.proxyUname.c_str(), "bob:secret");
  EXPECT_STREQ(s.groupKey.c_str(), "our group");
  EXPECT_EQ(s.lastX, 100);
  EXPECT_EQ(s.lastY, 200);
  EXPECT_EQ(s.startupDue, 5000u + 7000u);
  EXPECT_EQ(s.hotkeyBringToFront, k(36, 16));
  EXPECT_EQ(s.overrideHotkey2, k(123, 4));
  EXPECT_EQ(s.toggleMe, k(121, 4));
  EXPECT_EQ(s.doNotPass.size(), 2u);
  EXPECT_EQ(s.roundRobinKeys.size(), 2u);
  Command alpha;
  ASSERT_TRUE(s.commands.get(KaString("alpha"), alpha));
  EXPECT_TRUE(alpha.useAccount);
  EXPECT_STREQ(alpha.email.c_str(), "mail@x.com");
  EXPECT_STREQ(alpha.subAccount.c_str(), "WoW2");
  EXPECT_EQ(alpha.cpuMask, 15u);
  EXPECT_EQ(alpha.fpsForeground, 60);
  EXPECT_EQ(alpha.fpsBackground, 20);
  EXPECT_EQ(alpha.bringToTop, k(113, 4));
  Key mapped;
  ASSERT_TRUE(s.mouseMap.get(Key(5, 0, 0), mapped));
  EXPECT_EQ(mapped.code(), 112u);
  ASSERT_EQ(s.regions.size(), 2u);
  EXPECT_STREQ(s.regions[1].name.c_str(), "side");
  EXPECT_EQ(s.regions[1].monitorId, 1);
  EXPECT_EQ(s.regions[0].pipKey.code(), 112u);
  EXPECT_EQ(s.commandHistory.size(), 2u);
  EXPECT_STREQ(s.lastCommand.c_str(), "beta");
  EXPECT_EQ(s.clickers.count(), 3u);
  EXPECT_EQ(s.reminderDelay, 30);
  EXPECT_EQ(s.fontRed, 255);
  auto* bell = dynamic_cast<FileSoundEvent*>(s.sounds.find(1005));
  ASSERT_NE(bell, nullptr);
  EXPECT_FALSE(bell->enabled());
  EXPECT_STREQ(bell->file().c_str(), "C:\\my sounds\\bell.wav");
  std::vector<std::string> allowed;
  s.allowedPeers.with([&](auto& list) {
    for (const KaString& a : list) allowed.push_back(a.c_str());
  });
  EXPECT_EQ(allowed, (std::vector<std::string>{"192.168.1.7", "10.0.0.5"}));
}

// What the file says of allowed PCs is outside input: only addresses count, each
// once, and no more than the settings keep (the newest of them).
TEST_F(SettingsTest, AllowedPeersAreAddressesEachOnceAndBounded) {
  std::string peers = "[peers]\ncount=9999\n";
  const char* values[] = {"192.168.1.7", "not an address", "192.168.1.7", "10.0.0.256", "", "10.0.0.5", "1.2.3.4:1320"};
  int i = 0;
  for (const char* v : values) {
    peers += "allowed_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "=" + v + "\n";
    ++i;
  }
  for (int n = 0; n < 100; ++n, ++i) peers += "allowed_" + std::to_string(i) + "=172.16.0." + std::to_string(n) + "\n";
  Settings& s = load("[general]\nversion=1923\n" + peers);
  std::vector<std::string> allowed;
  s.allowedPeers.with([&](auto& list) {
    for (const KaString& a : list) allowed.push_back(a.c_str());
  });
  ASSERT_EQ(allowed.size(), Settings::kMaxAllowedPeers);
  EXPECT_EQ(allowed.front(), "172.16.0." + std::to_string(100 - Settings::kMaxAllowedPeers));
  EXPECT_EQ(allowed.back(), "172.16.0.99");
  load("[general]\nversion=1923\n[peers]\ncount=3\nallowed_00=192.168.1.7\nallowed_01=x\nallowed_02=192.168.1.7\n")
      .allowedPeers.with([&](auto& list) {
        ASSERT_EQ(list.size(), 1u);
        EXPECT_STREQ(list[0].c_str(), "192.168.1.7");
      });
}

TEST_F(SettingsTest, NoFileGivesTheDefaultsAndTheFirstRun) {
  Settings s(platform_);
  EXPECT_FALSE(s.loadSettings());
  EXPECT_TRUE(s.firstRun());
  EXPECT_STREQ(s.name.c_str(), "simpc");
  EXPECT_EQ(s.acceptAnyPeer, 0);
  EXPECT_STREQ(s.motdUrl.c_str(), "");  // no message of the day until the user names one
  EXPECT_EQ(s.overrideHotkey, k(19, 0));
  EXPECT_EQ(s.dnpHotkey, k(3, 4));
  EXPECT_EQ(s.keymapHotkey, k(3, 4));
  EXPECT_EQ(s.rrHotkey, k(3, 4));
  EXPECT_TRUE(s.suspendHotkey.unset());
  EXPECT_EQ(s.reminderDelay, 25);
  EXPECT_EQ(s.enableOverlays, 1);
  EXPECT_EQ(s.fontRed, 20);
  EXPECT_EQ(s.fontGreen, 200);
  EXPECT_TRUE(s.mouseFocus);
  EXPECT_EQ(s.startupCmdDelay, 5);
  EXPECT_EQ(s.port, 1320);
  EXPECT_TRUE(s.autoAdd);
  EXPECT_STREQ(s.autoAddTitle.c_str(), "World of Warcraft");
  EXPECT_TRUE(s.snapToGrid);
  EXPECT_TRUE(s.mousePassOneClick);
  EXPECT_TRUE(system_.timer_calls.empty());
  EXPECT_EQ(s.sounds.size(), 9u);
  auto* reminder = dynamic_cast<FileSoundEvent*>(s.sounds.find(1005));
  ASSERT_NE(reminder, nullptr);
  EXPECT_EQ(reminder->file().c_str(),
            ka_path_join(ka_path_join(dir_.path().string(), "sounds"), "override_reminder.wav"));
  EXPECT_TRUE(dir_.names().empty());  // nothing is written until a save

  ASSERT_TRUE(s.saveSettings());
  EXPECT_EQ(saved("general", "version"), "1923");
  EXPECT_EQ(saved("override", "dnp_hotkey"), "3.4");
  EXPECT_EQ(saved("override", "font_color"), "20.200.0");
  EXPECT_EQ(saved("sounds", "count"), "9");
  EXPECT_EQ(saved("regions", "count"), "0");
  EXPECT_EQ(saved("clickermap", "count"), "0");
}

TEST_F(SettingsTest, MissingKeysTakeTheirOwnDefaults) {
  Settings& s = load("[general]\nversion=1923\n");
  EXPECT_FALSE(s.firstRun());
  EXPECT_FALSE(s.autoAdd);  // "0,1,'World of Warcraft'"
  EXPECT_TRUE(s.autoAddExact);
  EXPECT_FALSE(s.mouseFocus);
  EXPECT_TRUE(s.performanceBoost());
  EXPECT_EQ(s.enableOverlays, 0);
  EXPECT_EQ(s.reminderDelay, 20);
  EXPECT_EQ(s.fontRed, 0);
  EXPECT_EQ(s.fontGreen, 200);
  EXPECT_EQ(s.startupCmdDelay, 2);  // "0", read as the least delay
  EXPECT_EQ(s.lastX, -1);
  EXPECT_EQ(s.overrideHotkey, k(19, 0));
  EXPECT_TRUE(s.dnpHotkey.unset());
  EXPECT_EQ(s.debugMouseEps, 66u);
  ASSERT_EQ(s.regions.size(), 1u);  // count 0: the whole primary screen
  EXPECT_EQ(s.regions[0].right, 1920);
  EXPECT_EQ(s.regions[0].bottom, 1080);
  EXPECT_STREQ(s.regions[0].name.c_str(), "");
}

TEST_F(SettingsTest, OlderLayoutIsReadAndSavedAsTheNewOne) {
  Settings& s = load(
      "[general]\nversion=0\nhotkey=123\nhotkey_flags=4\ndonotpass_strict=1\ndonotpass_white=1\n"
      "donotpass_count=1\ndonotpass_00=44.0\nroundrobin_count=1\nroundrobin_00=49.2\n"
      "last_connect_str=10.0.0.2\n"
      "[override]\nhotkey2=55.0\n[toggle]\ntoggle_ffm=56.0\n");
  EXPECT_EQ(s.overrideHotkey, k(123, 4));
  EXPECT_TRUE(s.dnpStrict);
  EXPECT_TRUE(s.dnpWhitelist);
  EXPECT_EQ(s.doNotPass.size(), 1u);
  EXPECT_EQ(s.roundRobinKeys.size(), 1u);
  EXPECT_STREQ(s.lastCommand.c_str(), "10.0.0.2");
  // The keys the older layout did not have keep their no-file defaults.
  EXPECT_TRUE(s.overrideHotkey2.unset());
  EXPECT_TRUE(s.toggleFfm.unset());
  EXPECT_EQ(s.dnpHotkey, k(3, 4));

  ASSERT_TRUE(s.saveSettings());
  EXPECT_EQ(saved("general", "version"), "1923");
  EXPECT_EQ(saved("override", "hotkey"), "123.4");
  EXPECT_EQ(saved("general", "hotkey"), "<missing>");
  EXPECT_EQ(saved("general", "donotpass_count"), "<missing>");
  EXPECT_EQ(saved("donotpass", "strict"), "1");
  EXPECT_EQ(saved("donotpass", "key_00"), "44.0");
  EXPECT_EQ(saved("roundrobin", "key_00"), "49.2");
  EXPECT_EQ(saved("cmd_history", "last"), "10.0.0.2");
}

TEST_F(SettingsTest, ValuesAreClampedOnLoad) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
    int64_t expected;
    int64_t (*read)(Settings&);
  };
  auto reminder = [](Settings& s) -> int64_t { return s.reminderDelay; };
  auto eps = [](Settings& s) -> int64_t { return s.debugMouseEps; };
  auto font = [](Settings& s) -> int64_t { return s.fontSize; };
  auto port = [](Settings& s) -> int64_t { return s.port; };
  auto delay = [](Settings& s) -> int64_t { return s.startupCmdDelay; };
  const Case cases[] = {
      {"override", "reminder_delay", "3", 5, reminder},
      {"override", "reminder_delay", "250", 100, reminder},
      {"override", "reminder_delay", "50", 50, reminder},
      {"general", "debug_mouse_eps", "-7", 0, eps},
      {"general", "debug_mouse_eps", "5000", 1000, eps},
      {"override", "font_sz", "0", 30, font},
      {"override", "font_sz", "12", 12, font},
      {"general", "port", "0", 1320, port},
      {"general", "port", "-5", 1320, port},
      {"general", "port", "70000", 1320, port},
      {"general", "port", "65536", 1320, port},
      {"general", "port", "65535", 65535, port},
      {"general", "port", "1", 1, port},
      {"general", "port", "4000", 4000, port},
      {"general", "startup_cmd_delay", "0", 2, delay},
      {"general", "startup_cmd_delay", "1", 2, delay},
      {"general", "startup_cmd_delay", "-4", 2, delay},
      {"general", "startup_cmd_delay", "7", 7, delay},
      {"general", "startup_cmd_delay", "100", 100, delay},
      {"general", "startup_cmd_delay", "250", 100, delay},
  };
  for (const Case& c : cases) {
    const std::string section =
        std::string(c.section) == "general" ? "" : std::string("[") + c.section + "]\n";
    Settings& s = load("[general]\nversion=1923\n" + section + c.key + "=" + c.value + "\n");
    EXPECT_EQ(c.read(s), c.expected) << c.key << "=" << c.value;
  }
}

TEST_F(SettingsTest, SaveClampsTheReminderAndCutsTheName) {
  Settings s(platform_);
  s.reminderDelay = 3;
  s.name = "a-station-name-that-is-far-longer-than-thirty-two";
  ASSERT_TRUE(s.saveSettings());
  EXPECT_EQ(saved("override", "reminder_delay"), "5");
  EXPECT_EQ(saved("general", "name"), "a-station-name-that-is-far-longe");
}

TEST_F(SettingsTest, EmptyNameIsThisComputersInLowerCase) {
  system_.computer = "Gaming-PC";
  Settings& s = load("[general]\nversion=1923\nname=\n");
  EXPECT_STREQ(s.name.c_str(), "gaming-pc");
}

TEST_F(SettingsTest, AccountValueForms) {
  struct Case {
    const char* value;
    bool use;
    const char* email;
    const char* sub;
  };
  const Case cases[] = {
      {"1.'mail@x.com WoW2'", true, "mail@x.com", "WoW2"},
      {"1.'mail@x.com'", true, "mail@x.com", ""},
      {"1.'mail@x.com   '", true, "mail@x.com", ""},
      {"0.'0 0'", false, "", ""},
      {"1.'0 WoW3'", true, "", "WoW3"},
      {"1.'mail@x.com WoW2", true, "", ""},  // no closing quote: nothing but the flag
      {"junk", false, "", ""},
  };
  for (const Case& c : cases) {
    Settings& s =
        load(std::string("[general]\nversion=1923\n[commands]\ncount=1\ncommand_00=a\nuname_00=") +
             c.value + "\n");
    Command cmd;
    ASSERT_TRUE(s.commands.get(KaString("a"), cmd)) << c.value;
    EXPECT_EQ(cmd.useAccount != 0, c.use) << c.value;
    EXPECT_STREQ(cmd.email.c_str(), c.email) << c.value;
    EXPECT_STREQ(cmd.subAccount.c_str(), c.sub) << c.value;
  }
}

TEST_F(SettingsTest, EmptyAccountTextsAreWrittenAsZero) {
  Settings s(platform_);
  Command c("solo");
  c.useAccount = 1;
  c.email = "mail@x.com";
  s.commands.insert(c.name, c);
  ASSERT_TRUE(s.saveSettings());
  EXPECT_EQ(saved("commands", "uname_00"), "1.'mail@x.com 0'");
  Settings& again = load(file_text());
  Command back;
  ASSERT_TRUE(again.commands.get(KaString("solo"), back));
  EXPECT_STREQ(back.email.c_str(), "mail@x.com");
  EXPECT_STREQ(back.subAccount.c_str(), "");
}

TEST_F(SettingsTest, CommandsAreLowerCasedAndTheFirstOfANameIsKept) {
  Settings& s = load(
      "[general]\nversion=1923\n[commands]\ncount=2\ncommand_00=Alpha\nregion_00=MAIN\naction_00="
      "first\n"
      "command_01=ALPHA\naction_01=second\n");
  ASSERT_EQ(s.commands.size(), 1u);
  Command c;
  ASSERT_TRUE(s.commands.get(KaString("alpha"), c));
  EXPECT_STREQ(c.action.c_str(), "first");
  EXPECT_STREQ(c.region.c_str(), "main");
  EXPECT_EQ(c.fpsForeground, 40);  // "40.15" when missing
  EXPECT_EQ(c.fpsBackground, 15);
}

TEST_F(SettingsTest, AutoAddForms) {
  struct Case {
    const char* value;
    bool on;
    bool exact;
    const char* title;
  };
  const Case cases[] = {
      {"1,1,''", false, true, ""},
      {"1,1,'World of Warcraft'", true, true, "World of Warcraft"},
      {"1,0,'World Of Warcraft'", true, false, "world of warcraft"},
      {"0,1,'Game'", false, true, "Game"},
      {"1,1,'World of", false, true, ""},
  };
  for (const Case& c : cases) {
    Settings& s = load(std::string("[general]\nversion=1923\nauto_add=") + c.value + "\n");
    EXPECT_EQ(s.autoAdd != 0, c.on) << c.value;
    EXPECT_EQ(s.autoAddExact != 0, c.exact) << c.value;
    EXPECT_STREQ(s.autoAddTitle.c_str(), c.title) << c.value;
  }
}

TEST_F(SettingsTest, AutoConnectWithoutAddressIsOff) {
  Settings& s = load("[general]\nversion=1923\nauto_connect=1,''\n");
  EXPECT_FALSE(s.autoConnectOn);
}

TEST_F(SettingsTest, LastPositionMustLieOnAMonitor) {
  system_.add_monitor(1920, 0, 3840, 1080);
  struct Case {
    const char* value;
    int32_t x, y;
  };
  const Case cases[] = {
      {"100,200,0", 100, 200}, {"2000,10,0", 2000, 10}, {"5000,10,0", -1, -1},
      {"-300,10,0", -1, -1},   {"1920,1080,0", -1, -1}, {"garbage", -1, -1},
  };
  for (const Case& c : cases) {
    Settings& s = load(std::string("[general]\nversion=1923\nlast_position=") + c.value + "\n");
    EXPECT_EQ(s.lastX, c.x) << c.value;
    EXPECT_EQ(s.lastY, c.y) << c.value;
  }
}

TEST_F(SettingsTest, StartupIsDueOnlyWhenOn) {
  system_.now = 100000;
  Settings& on =
      load("[general]\nversion=1923\nhas_startup_cmd=1\nstartup_cmd=alpha\nstartup_cmd_delay=3\n");
  EXPECT_EQ(on.startupDue, 103000u);
  Settings& off = load("[general]\nversion=1923\nhas_startup_cmd=0\nstartup_cmd_delay=3\n");
  EXPECT_EQ(off.startupDue, 0u);
  Settings& soon = load("[general]\nversion=1923\nhas_startup_cmd=1\nstartup_cmd=alpha\nstartup_cmd_delay=0\n");
  EXPECT_EQ(soon.startupDue, 102000u) << "the delay as read, at least two seconds";
}

TEST_F(SettingsTest, ProxyIsOffWithoutAnAddress) {
  Settings& s = load("[general]\nversion=1923\nproxy_enabled=1\nproxy=\n");
  EXPECT_FALSE(s.proxyEnabled);
}

TEST_F(SettingsTest, TimerResolutionIsSwitchedOnlyWhenItChanges) {
  Settings s(platform_);
  write_file("[general]\nversion=1923\nboost_performance=1\n");
  s.loadSettings();
  s.loadSettings();
  write_file("[general]\nversion=1923\nboost_performance=0\n");
  s.loadSettings();
  EXPECT_EQ(system_.timer_calls, (std::vector<bool>{true, false}));
}

TEST_F(SettingsTest, ASecondLoadReplacesTheFirst) {
  const std::string text =
      "[general]\nversion=1923\n[donotpass]\ncount=1\nkey_00=44.0\n[cmd_history]\ncount=1\ncmd_00="
      "x\n";
  Settings& s = load(text);
  s.loadSettings();
  EXPECT_EQ(s.doNotPass.size(), 1u);
  EXPECT_EQ(s.commandHistory.size(), 1u);
}

TEST_F(SettingsTest, UnknownKeysAndSectionsAreDroppedOnSave) {
  Settings& s = load("[general]\nversion=1923\nmystery=42\n[elsewhere]\nthing=1\n");
  ASSERT_TRUE(s.saveSettings());
  EXPECT_EQ(file_text().find("mystery"), std::string::npos);
  EXPECT_EQ(file_text().find("elsewhere"), std::string::npos);
}

TEST_F(SettingsTest, CountsLargerThanTheEntriesReadDefaults) {
  Settings& s = load(
      "[general]\nversion=1923\n"
      "[donotpass]\ncount=3\nkey_00=44.0\n"
      "[regions]\ncount=2\nregion_name_00='main'\nregion_00=1,0,0,10,10,0,0\n"
      "[cmd_history]\ncount=5\ncmd_00=alpha\n");
  // The missing do-not-pass entries are unset keys, which the map holds once.
  EXPECT_EQ(s.doNotPass.size(), 2u);
  Key found;
  EXPECT_TRUE(s.doNotPass.get(Key(), found));
  ASSERT_EQ(s.regions.size(), 2u);
  EXPECT_STREQ(s.regions[1].name.c_str(), "noname1");
  EXPECT_EQ(s.regions[1].gameWidth, 800);
  EXPECT_TRUE(s.regions[1].oneToOne);
  EXPECT_EQ(s.commandHistory.size(), 1u);  // empty entries are skipped
}

struct ActionCase {
  const char* action;
  const char* registry;  // null: the value cannot be read
  const char* expected;
};

TEST_F(SettingsTest, ActionAdjustment) {
  const ActionCase cases[] = {
      {"C:\\Games\\_classic_\\WoW.exe", nullptr, "C:\\Games\\_classic_\\wowclassic.exe"},
      {"C:\\_CLASSIC_\\WOW.EXE -console", nullptr, "C:\\_CLASSIC_\\wowclassic.exe -console"},
      {"C:\\Games\\_retail_\\wow.exe", "D:\\WoW\\", "C:\\Games\\_retail_\\wow.exe"},
      {"C:\\Games\\WoW\\Wow.exe", "D:\\WoW\\_classic_\\", "D:\\WoW\\_retail_\\wow.exe"},
      {"C:\\Games\\WoW\\Wow.exe", "D:\\WoW\\", "D:\\WoW\\wow.exe"},
      {"C:\\Games\\WoW\\Wow.exe", nullptr, "C:\\Games\\WoW\\Wow.exe"},
      {"C:\\Tools\\notepad.exe", "D:\\WoW\\", "C:\\Tools\\notepad.exe"},
      {"C:\\_classic_\\wowclassic.exe", nullptr, "C:\\_classic_\\wowclassic.exe"},
  };
  for (const ActionCase& c : cases) {
    SimSystem sys;
    if (c.registry) {
      sys.set_registry_string(winval::HKEY_LOCAL_MACHINE,
                              "SOFTWARE\\Blizzard Entertainment\\World of Warcraft", "InstallPath",
                              c.registry);
    }
    EXPECT_EQ(Settings::adjustedAction(c.action, &sys), c.expected) << c.action;
  }
}

TEST_F(SettingsTest, ActionsAreAdjustedOnLoad) {
  system_.set_registry_string(winval::HKEY_LOCAL_MACHINE,
                              "SOFTWARE\\Blizzard Entertainment\\World of Warcraft", "InstallPath",
                              "E:\\Game\\");
  Settings& s = load(
      "[general]\nversion=1923\n[commands]\ncount=1\ncommand_00=a\naction_00=c:\\old\\wow.exe\n");
  Command c;
  ASSERT_TRUE(s.commands.get(KaString("a"), c));
  EXPECT_STREQ(c.action.c_str(), "E:\\Game\\wow.exe");
}

TEST_F(SettingsTest, SoundEntries) {
  Settings& s = load(
      "[general]\nversion=1923\n[sounds]\ncount=5\n"
      "sound_00=1003,0,'C:\\x\\on.wav'\n"
      "sound_01=1004,1,''\n"
      "sound_02=1005,0,'C:\\cut\n"
      "sound_03=2000,1,'C:\\x\\other.wav'\n"
      "sound_04=\n");
  auto file_of = [&](int32_t id) {
    return std::string(dynamic_cast<FileSoundEvent*>(s.sounds.find(id))->file().c_str());
  };
  EXPECT_FALSE(s.sounds.find(1003)->enabled());
  EXPECT_EQ(file_of(1003), "C:\\x\\on.wav");
  EXPECT_TRUE(s.sounds.find(1004)->enabled());
  EXPECT_EQ(file_of(1004), "");
  // A quote without its end: the event is switched, its file stays the default.
  EXPECT_FALSE(s.sounds.find(1005)->enabled());
  EXPECT_NE(file_of(1005).find("override_reminder.wav"), std::string::npos);
  EXPECT_EQ(s.sounds.find(2000), nullptr);
  EXPECT_EQ(s.sounds.size(), 9u);
  EXPECT_EQ(s.sounds.play(1003), -1);  // off: nothing plays
  EXPECT_TRUE(sound_.played.empty());
}

TEST_F(SettingsTest, ClickerEntriesWithoutAllNineFieldsAreSkipped) {
  Settings& s = load(
      "[general]\nversion=1923\n[clickermap]\ncount=4\n"
      "bump_000='main',0,'heal',10,20,110,70,49.0\n"
      "bump_001='main',0,'short',10,20,110,70\n"
      "bump_002='main',0,'',10,20,110,70,49.0\n"
      "bump_003='side,0,'cut',1,2,3,4,5.0\n");
  ASSERT_EQ(s.clickers.count(), 1u);
  s.clickers.with([](ClickerMap::Sets& sets) {
    const Clicker& c = sets.at(KaString("main")).at(0).at(0);
    EXPECT_STREQ(c.label.c_str(), "heal");
    EXPECT_STREQ(c.display.c_str(), "(10,20) [100,50]");
    EXPECT_EQ(c.key, k(49, 0));
  });
}

TEST_F(SettingsTest, ClickersTakeProcessWideIdentifiers) {
  Clicker a("a", 0, 0, 1, 1, Key());
  Clicker b("b", 0, 0, 1, 1, Key());
  Clicker copy = a;
  EXPECT_GT(b.id, a.id);
  EXPECT_EQ(copy.id, a.id);
}

TEST_F(SettingsTest, OlderRegionFormIsInQuartersOfTheScreen) {
  system_.metrics[winval::SM_CXSCREEN] = 1922;  // quotient first: 480 a quarter
  Settings& s = load(
      "[general]\nversion=1923\n[regions]\ncount=2\n"
      "region_00=0,0,2,4\nregion_name_00=''\n"
      "region_01=1,2,3,4,5\nregion_name_01='Side'\nregion_pip_01=1,(112.3.4)\nregion_res_01=1024,"
      "768,0\n");
  ASSERT_EQ(s.regions.size(), 2u);
  const RegionSpec& r = s.regions[0];
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 960);
  EXPECT_EQ(r.bottom, 1080);
  EXPECT_TRUE(r.enabled);
  EXPECT_STREQ(r.name.c_str(), "noname0");
  // Five numbers are not the seven of the new form: the first four are quarters.
  EXPECT_EQ(s.regions[1].left, 480);
  EXPECT_EQ(s.regions[1].right, 1440);
  EXPECT_STREQ(s.regions[1].name.c_str(), "side");
  EXPECT_TRUE(s.regions[1].hasPipKey);
  EXPECT_EQ(s.regions[1].pipKey.second(), 3u);
  EXPECT_EQ(s.regions[1].pipKey.modifiers(), 4);
  EXPECT_EQ(s.regions[1].gameWidth, 1024);
  EXPECT_FALSE(s.regions[1].oneToOne);
  EXPECT_NE(s.regions[0].id, s.regions[1].id);
}

TEST_F(SettingsTest, RegionNamesAreSavedInLowerCase) {
  Settings s(platform_);
  s.regions.emplace_back(KaRect{1, 2, 3, 4}, 0, 1, 0, 0, Key(), "MiXed", 800, 600, 0, "");
  ASSERT_TRUE(s.saveSettings());
  EXPECT_EQ(saved("regions", "region_name_00"), "'mixed'");
  EXPECT_EQ(saved("regions", "region_00"), "1,1,2,3,4,0,0");
  EXPECT_EQ(saved("regions", "region_res_00"), "800,600,0");
}

TEST_F(SettingsTest, LastPositionAloneLeavesTheRestOfTheFile) {
  Settings s(platform_);
  EXPECT_FALSE(s.saveLastPosition(10, 20, 3));  // no file to write into
  write_file("[general]\nversion=1923\nmystery=kept\nlast_position=1,1,0\n");
  ASSERT_TRUE(s.saveLastPosition(10, 20, 3));
  EXPECT_EQ(file_text(), "[general]\nversion=1923\nmystery=kept\nlast_position=10,20,3\n\n");
}

// The position is written (load, set one key, save) on the timer's thread while the
// user interface saves everything: a change saved is never lost to a position write
// that read the file before it.
TEST_F(SettingsTest, APositionWriteNeverLosesAChangeSavedMeanwhile) {
  Settings& s = load("[general]\nversion=1923\nname=n0\n");
  std::atomic<bool> stop{false};
  std::atomic<int> written{0};
  std::thread positions([&] {
    for (int32_t x = 0; !stop; x = (x + 1) % 1000) {
      if (s.saveLastPosition(x, 10, 0)) ++written;
    }
  });
  int lost = 0;
  for (int k = 1; k <= 40; ++k) {
    const std::string name = "n" + std::to_string(k);
    s.name = name.c_str();
    ASSERT_TRUE(s.saveSettings());
    // Two position writes later, the one under way during the save is done too.
    const int after = written.load();
    ASSERT_TRUE(eventually([&] { return written.load() >= after + 2; }));
    if (saved("general", "name") != name) ++lost;
  }
  stop = true;
  positions.join();
  EXPECT_EQ(lost, 0) << "saves whose change a position write put back";
}

// ---------------------------------------------------------------- proxy credentials

TEST_F(SettingsTest, ProxyCredentialsAreNeverWrittenInClear) {
  Settings s(platform_);
  s.proxyUname = "bob:hunter2";
  ASSERT_TRUE(s.saveSettings());
  const std::string stored = saved("general", "proxy_uname");
  EXPECT_EQ(file_text().find("hunter2"), std::string::npos);
  EXPECT_EQ(stored, hex_protected("bob:hunter2"));
  EXPECT_EQ(stored.find_first_not_of("0123456789abcdef"), std::string::npos);
  Settings& back = load(file_text());
  EXPECT_STREQ(back.proxyUname.c_str(), "bob:hunter2");
}

// Both secrets of the file: the proxy credentials and the group key.
struct Secret {
  const char* key;
  KaString Settings::*value;
};
const Secret kSecrets[] = {{"proxy_uname", &Settings::proxyUname}, {"group_key", &Settings::groupKey}};

TEST_F(SettingsTest, PlainSecretsAreUsedAndWrittenProtectedAtOnce) {
  struct Case {
    std::string stored;
    std::string clear;
  };
  SimSecrets other("someone-else");
  std::vector<uint8_t> theirs;
  ASSERT_TRUE(other.protect("eve:pw", theirs));
  std::string theirs_hex;
  for (uint8_t b : theirs)
    theirs_hex += "0123456789abcdef"[b >> 4], theirs_hex += "0123456789abcdef"[b & 15];
  const Case cases[] = {
      {"bob:hunter2", "bob:hunter2"},
      {"deadbeef", "deadbeef"},  // hexadecimal, but not protected by us
      {"abc", "abc"},            // odd length
      {theirs_hex, theirs_hex},  // another user's: not ours to read
      {"", ""},
  };
  for (const Secret& secret : kSecrets) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(secret.key) + "=" + c.stored);
      Settings& s = load("[general]\nversion=1923\nname=pc\n" + std::string(secret.key) + "=" + c.stored + "\n");
      EXPECT_EQ((s.*secret.value).c_str(), c.clear);
      // Loading alone has put it into the file protected, the rest untouched.
      EXPECT_EQ(saved("general", secret.key), c.clear.empty() ? c.stored : hex_protected(c.clear));
      EXPECT_EQ(saved("general", "name"), "pc");
      if (!c.clear.empty()) {
        EXPECT_EQ(file_text().find(c.clear), std::string::npos);
      }
      ASSERT_TRUE(s.saveSettings());
      EXPECT_EQ(saved("general", secret.key), c.clear.empty() ? "" : hex_protected(c.clear));
    }
  }
}

TEST_F(SettingsTest, PlainSecretsThatCannotBeProtectedStayInTheFileAsTheyWere) {
  secrets_.fail_protect = true;
  const std::string text = "[general]\nversion=1923\nproxy_uname=bob:hunter2\ngroup_key=our group\n";
  Settings& s = load(text);
  EXPECT_STREQ(s.proxyUname.c_str(), "bob:hunter2");
  EXPECT_STREQ(s.groupKey.c_str(), "our group");
  EXPECT_EQ(file_text(), text);
}

TEST_F(SettingsTest, GroupKeyIsNeverWrittenInClear) {
  Settings s(platform_);
  s.groupKey = "correct horse battery";
  ASSERT_TRUE(s.saveSettings());
  EXPECT_EQ(file_text().find("horse"), std::string::npos);
  EXPECT_EQ(saved("general", "group_key"), hex_protected("correct horse battery"));
  Settings& back = load(file_text());
  EXPECT_STREQ(back.groupKey.c_str(), "correct horse battery");
  secrets_.fail_protect = true;
  ASSERT_TRUE(back.saveSettings());
  EXPECT_EQ(saved("general", "group_key"), "");
  EXPECT_EQ(file_text().find("horse"), std::string::npos);
}

TEST_F(SettingsTest, CredentialsThatCannotBeProtectedAreNotWritten) {
  Settings s(platform_);
  s.proxyUname = "bob:hunter2";
  secrets_.fail_protect = true;
  ASSERT_TRUE(s.saveSettings());
  EXPECT_EQ(saved("general", "proxy_uname"), "");
  EXPECT_EQ(file_text().find("hunter2"), std::string::npos);
}

// ---------------------------------------------------------------- failed saves

TEST_F(SettingsTest, SaveIntoAFolderThatIsAFileFails) {
  const std::string not_a_folder = dir_.file("plain-file");
  write_bytes(not_a_folder, "x");
  system_.folder = not_a_folder;
  Settings s(platform_);
  EXPECT_FALSE(s.saveSettings());
  EXPECT_EQ(read_bytes(not_a_folder), "x");
}

TEST_F(SettingsTest, FailedSaveLeavesTheOldFile) {
  const std::string old = "[general]\nversion=1923\nname=keep\n";
  write_file(old);
  Settings s(platform_);
  s.startupCmd = std::string(20000, 'x').c_str();  // more than the writes may make
  bool ok = true;
  {
    FileSizeLimit full(4096);
    ASSERT_TRUE(full.active());
    ok = s.saveSettings();
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(file_text(), old);
  EXPECT_EQ(dir_.names(), std::vector<std::string>{"vantrell.ini"});
}

}  // namespace
