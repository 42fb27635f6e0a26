// The engine's life: start on the simulated desktop, the single-instance check, the
// port search, the title and heartbeat texts, the sounds of the mode setters, the
// process's engine with its shutdown that gives the system its foreground settings
// back, and the message stamp.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Housekeeping.h"
#include "engine/MessageStamp.h"
#include "engine/ModeSwitches.h"
#include "engine/settings/Settings.h"
#include "foundation/IniFileDB.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingPeers.h"
#include "tests/support/TestWait.h"

namespace {

using namespace winval;

class CentralCoreTest : public EngineFixture {
 protected:
  RecordingPeers* usePeers() {
    auto peers = std::make_unique<RecordingPeers>();
    RecordingPeers* raw = peers.get();
    core().setPeers(std::move(peers));
    return raw;
  }
  void writeSettings(const std::string& text) { write_bytes(dir_.file("vantrell.ini"), text); }
};

TEST(Heartbeat, TheORunsBackAndForthOverTenPlaces) {
  const struct {
    uint32_t n;
    int at;
  } cases[] = {{0, 0}, {1, 1}, {9, 9}, {10, 9}, {11, 8}, {19, 0}, {20, 0}, {21, 1}, {35, 4}};
  for (const auto& c : cases) {
    std::string want(10, '.');
    want[c.at] = 'O';
    EXPECT_EQ(EngineTexts::heartbeatText(c.n), want) << c.n;
  }
}

TEST_F(CentralCoreTest, HeartbeatStartsAsTwelveDotsAndTheFirstTickPutsTheOFirst) {
  EXPECT_STREQ(core().texts().heartbeat.c_str(), "............");
  core().texts().tickHeartbeat();
  EXPECT_STREQ(core().texts().heartbeat.c_str(), "O.........");
  core().texts().tickHeartbeat();
  EXPECT_STREQ(core().texts().heartbeat.c_str(), ".O........");
}

TEST_F(CentralCoreTest, TitleShowsVersionAddressPortAndStationName) {
  core().address().setDotted("192.168.1.7");
  ASSERT_EQ(core().setPort(1321), 0);
  core().settings().name = "";
  core().rebuildTitle();
  EXPECT_STREQ(core().texts().titleText.c_str(), "vantrell v1.9x    ( 192.168.1.7 : 1321 )");
  core().settings().name = "den";
  core().rebuildTitle();
  EXPECT_STREQ(core().texts().titleText.c_str(), "vantrell v1.9x    ( 192.168.1.7 : 1321 ) [ den ]");
}

TEST_F(CentralCoreTest, StartLoadsInstallsTheHookAndActivates) {
  writeSettings("[general]\nname=den\nmousefocus=1\n");
  ASSERT_TRUE(core().start());
  EXPECT_TRUE(core().modes().active);
  EXPECT_FALSE(core().modes().stopping);
  EXPECT_TRUE(core().modes().focusFollowsMouse);
  EXPECT_STREQ(core().texts().titleText.c_str(), "vantrell v1.9x    ( 0.0.0.0 : 1320 ) [ den ]");
  EXPECT_STREQ(core().texts().heartbeat.c_str(), "O.........");
  EXPECT_EQ(desktop_.hook_count(), 1u);
  EXPECT_EQ(sounds(), std::vector<std::string>{"open.wav"});
  EXPECT_TRUE(system_.message_boxes().empty());
}

TEST_F(CentralCoreTest, StartedEngineBroadcastsWhatTheHookSees) {
  const WindowHandle a = game("a"), b = game("b");
  ASSERT_TRUE(core().start());
  desktop_.set_foreground(a);
  KeyHookRecord r{'A', 0x1E, 0, system_.now + 100};
  system_.now += 100;
  desktop_.feed_key(WM_KEYDOWN, r);
  r.flags = LLKHF_UP;
  desktop_.feed_key(WM_KEYUP, r);
  EXPECT_TRUE(eventually([&] { return keys(b).size() == 2; }));
  EXPECT_TRUE(keys(a).empty());
}

// Focus-follows-mouse and mouse cloning are one value each: what the settings dialog
// applies acts at once, and what their hotkey switched is what is saved.
TEST_F(CentralCoreTest, MouseModesAppliedOrSwitchedByTheirHotkeyActAtOnceAndAreSaved) {
  struct Case {
    const char* key;  // in [general]
    uint8_t Settings::*stored;
    std::atomic<bool> EngineModes::*mode;
    Key Settings::*toggle;
  };
  const Case cases[] = {
      {"mousefocus", &Settings::mouseFocus, &EngineModes::focusFollowsMouse, &Settings::toggleFfm},
      {"mouse_cloning", &Settings::mouseCloning, &EngineModes::mouseCloning, &Settings::toggleMc},
  };
  constexpr uint32_t VK_F9 = 0x78;
  auto saved = [&](const char* key) {
    IniFileDB db;
    db.load(dir_.file("vantrell.ini").c_str());
    return std::string(db.get("general", key, "?"));
  };
  Settings& s = core().settings();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    s.*c.toggle = Key(VK_F9, 0, 0);
    s.*c.stored = 1;  // as the settings dialog applies a ticked box
    ASSERT_TRUE(core().applySettings());
    EXPECT_TRUE(core().modes().*c.mode) << "acts at once";
    EXPECT_EQ(saved(c.key), "1");
    type(WM_KEYDOWN, VK_F9, 0, 400);
    up(VK_F9);
    EXPECT_FALSE(core().modes().*c.mode);
    EXPECT_EQ(s.*c.stored, 0) << "the settings dialog shows what the hotkey switched";
    ASSERT_TRUE(core().settings().saveSettings());
    EXPECT_EQ(saved(c.key), "0");
    s.*c.toggle = Key();
  }
}

TEST_F(CentralCoreTest, GarbageSettingsFileStillStarts) {
  std::string junk;
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919 + 13) % 256);
  writeSettings(junk);
  ASSERT_TRUE(core().start());
  EXPECT_TRUE(core().modes().active);
  EXPECT_EQ(core().address().port(), 1320);
}

TEST_F(CentralCoreTest, SecondInstanceShowsAMessageQuitsAndLeavesTheFirstRunning) {
  ASSERT_TRUE(core().start());
  const std::unique_ptr<SimPlatform> pc2 = secondProcess();
  SimSystem& system2 = pc2->system;
  SimDesktop& desktop2 = pc2->desktop;
  {
    CentralCore second(pc2->platform);
    EXPECT_FALSE(second.start());
    const auto boxes = system2.message_boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "An instance of vantrell is already running.");
    EXPECT_EQ(boxes[0].caption, "vantrell - single instance setting");
    EXPECT_EQ(boxes[0].flags, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(system2.quit_codes(), std::vector<int>{0});
    EXPECT_EQ(desktop2.hook_count(), 0u);
    EXPECT_FALSE(second.modes().active);
  }
  EXPECT_TRUE(core().modes().active);
  EXPECT_EQ(desktop_.hook_count(), 1u);
}

TEST_F(CentralCoreTest, MultipleInstancesSettingSkipsTheCheck) {
  writeSettings("[general]\nmultiple_instances=1\n");
  ASSERT_TRUE(core().start());
  const std::unique_ptr<SimPlatform> pc2 = secondProcess();
  CentralCore second(pc2->platform);
  EXPECT_TRUE(second.start());
  EXPECT_TRUE(pc2->system.message_boxes().empty());
}

TEST_F(CentralCoreTest, PortSearchTakesTheFirstPortThatBinds) {
  RecordingPeers* peers = usePeers();
  peers->refused = {1320, 1321};
  ASSERT_TRUE(core().start());
  EXPECT_EQ(core().address().port(), 1322);
  EXPECT_EQ(core().settings().port, 1322);
  EXPECT_NE(std::string(core().texts().titleText.c_str()).find(": 1322 )"), std::string::npos);
}

TEST_F(CentralCoreTest, PortSearchEndsWhenNothingBinds) {
  RecordingPeers* peers = usePeers();
  peers->refuseAll = true;
  ASSERT_TRUE(core().start());
  EXPECT_EQ(core().address().port(), 0);
  EXPECT_STREQ(core().texts().statusText.c_str(), "Unable to bind to port.  Please try another");
  EXPECT_EQ(peers->tried.back(), 65535);
}

TEST_F(CentralCoreTest, SetPortFailureLeavesNoPort) {
  RecordingPeers* peers = usePeers();
  peers->refused = {2000};
  EXPECT_NE(core().setPort(2000), 0);
  EXPECT_EQ(core().address().port(), 0);
  EXPECT_EQ(core().setPort(2001), 0);
  EXPECT_EQ(core().address().port(), 2001);
}

TEST_F(CentralCoreTest, ModeSettersSoundAndTellThePeersWhenAsked) {
  RecordingPeers* peers = usePeers();
  core().setOverride(true, true);
  core().setDnpSuspended(true, false);
  core().setKeymapsSuspended(false, true);
  core().setRrSuspended(true, true);
  core().setClickPassing(true, true);
  core().setClickPassing(false, false);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"override_on.wav", "override_on.wav", "override_off.wav",
                                                 "override_on.wav", "clickpass_on.wav",
                                                 "clickpass_off.wav"}));
  EXPECT_EQ(peers->lines(),
            (std::vector<std::string>{"mode 0 on", "mode 3 off", "mode 2 on", "mode 4 on"}));
  EXPECT_TRUE(core().modes().overrideOn && core().modes().dnpSuspended && core().modes().rrSuspended);
  EXPECT_FALSE(core().modes().keymapsSuspended || core().modes().clickPassing);
}

// A view that follows the switches (the main window) hears of every one, a peer's
// quiet switch too.
TEST_F(CentralCoreTest, EverySwitchIsAnnouncedToItsFollowers) {
  struct Count : Callback {
    explicit Count(int& n) : n(n) {}
    int fire(MsgArgs*) override { return ++n, 0; }
    int poke() override { return ++n, 0; }
    int& n;
  };
  int heard = 0;
  ASSERT_NE(core().modeSwitches().switched().add(new Count(heard)), nullptr);
  core().setOverride(true, false);
  core().setDnpSuspended(true, true);
  core().setClickPassing(true, false);
  core().setModeQuietly(EngineModes::kRoundRobin, true);
  EXPECT_EQ(heard, 4);
}

TEST_F(CentralCoreTest, BroadcastKeysAndHotkeysReachThePeers) {
  RecordingPeers* peers = usePeers();
  const WindowHandle a = game("a");
  desktop_.set_foreground(a);
  stroke('K');
  down(VK_PAUSE);
  EXPECT_TRUE(peers->saw("key 256 75"));
  EXPECT_TRUE(peers->saw("key 257 75"));
  EXPECT_TRUE(peers->saw("mode 0 on"));
}

TEST_F(CentralCoreTest, SoundsPlayFromTheProgramsSoundsFolderEvenWhenTheFilesAreMissing) {
  EXPECT_EQ(core().settings().sounds.play(1005), 0);
  ASSERT_EQ(sound_.played.size(), 1u);
  EXPECT_EQ(sound_.played[0].file, dir_.file("sounds/override_reminder.wav"));
  EXPECT_EQ(sound_.played[0].flags, SND_FILENAME | SND_ASYNC);
  EXPECT_EQ(core().settings().sounds.play(4242), -1);  // no such event: a beep
  EXPECT_EQ(sound_.beeps.size(), 1u);
}

TEST_F(CentralCoreTest, MessageStampPacksTimeSecondsAndACounter) {
  const uint32_t first = MessageStamp::compose(123456, 3, 141);
  EXPECT_EQ(first >> 17, 3u);
  EXPECT_EQ((first >> 7) & 0x3FF, 456u);
  EXPECT_EQ(first & 0x7F, 41u);
  EXPECT_EQ(MessageStamp::compose(123456, 3, 199) & 0x7F, 99u);
  EXPECT_EQ(MessageStamp::compose(123456, 3, 200) & 0x7F, 0u);
  // The process's random part is the same in every stamp: two stamps of one
  // millisecond differ in their counters alone.
  system_.now = 123456;
  system_.calendar = 3;
  const uint32_t a = MessageStamp::next(system_), b = MessageStamp::next(system_);
  EXPECT_NE(a, b);
  EXPECT_EQ((a ^ b) & ~0x7Fu, 0u);
}

class ProcessEngineTest : public CentralCoreTest {
 protected:
  ~ProcessEngineTest() override { CentralCore::shutdown(); }
};

TEST_F(ProcessEngineTest, ShutdownGivesBackTheForegroundSettingsNoLowerThanTheMinimums) {
  system_.set_parameter(SPI_GETFOREGROUNDLOCKTIMEOUT, 10);
  system_.set_parameter(SPI_GETFOREGROUNDFLASHCOUNT, 7);
  CentralCore* engine = CentralCore::instance(&platform_);
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(CentralCore::instance(nullptr), engine);
  engine->housekeeping().tick();
  uint32_t v = 99;
  ASSERT_TRUE(system_.parameter(SPI_GETFOREGROUNDLOCKTIMEOUT, v));
  EXPECT_EQ(v, 0u);
  ASSERT_TRUE(system_.parameter(SPI_GETFOREGROUNDFLASHCOUNT, v));
  EXPECT_EQ(v, 0u);
  engine->housekeeping().tick();  // only the first tick takes them
  CentralCore::shutdown();
  EXPECT_EQ(CentralCore::instance(nullptr), nullptr);
  ASSERT_TRUE(system_.parameter(SPI_GETFOREGROUNDLOCKTIMEOUT, v));
  EXPECT_EQ(v, Housekeeping::kMinLockTimeout);
  ASSERT_TRUE(system_.parameter(SPI_GETFOREGROUNDFLASHCOUNT, v));
  EXPECT_EQ(v, 7u);
  EXPECT_EQ(system_.parameter_sets().size(), 4u);
}

TEST_F(ProcessEngineTest, CloseAllOnExitPostsQuitToEveryGame) {
  const WindowHandle top = desktop_.create_window("wow", "GxWindowClass");
  const WindowHandle render = desktop_.create_window("", "Render", top);
  writeSettings("[general]\nclose_all_on_exit=1\n");
  CentralCore* engine = CentralCore::instance(&platform_);
  engine->addWindowClone(render, false, "x", false, false, false, false, Key());
  engine->housekeeping().tick();
  desktop_.clear_logs();
  CentralCore::shutdown();
  const auto log = desktop_.log(top);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].message, WM_QUIT);
}

TEST_F(ProcessEngineTest, WithoutCloseAllOnExitTheGamesKeepRunning) {
  const WindowHandle w = desktop_.create_window("wow", "GxWindowClass");
  CentralCore* engine = CentralCore::instance(&platform_);
  engine->addWindowClone(w, false, "x", false, false, false, false, Key());
  engine->housekeeping().tick();
  desktop_.clear_logs();
  CentralCore::shutdown();
  EXPECT_TRUE(desktop_.log(w).empty());
}

}  // namespace
