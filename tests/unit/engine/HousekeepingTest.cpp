// The 1000 ms housekeeping tick: clones whose windows have gone, the auto-add scan
// by title (with its keymap), the override reminder, the start-up command and the
// main window's position.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Housekeeping.h"
#include "engine/IMainWindow.h"
#include "engine/clones/RoundRobinMembers.h"
#include "foundation/IniFileDB.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingPeers.h"
#include "tests/support/TestWait.h"

namespace {

using namespace winval;

struct FakeMainWindow : IMainWindow {
  WindowHandle handle() const override { return window; }
  void runCommandLine(const char* text) override { ran.push_back(text); }
  WindowHandle window = 0;
  std::vector<std::string> ran;
};

class HousekeepingTest : public EngineFixture {
 protected:
  void tick(uint32_t after = 1000) {
    system_.now += after;
    core().housekeeping().tick();
  }
  void autoAdd(const char* text, bool exact) {
    Settings& s = core().settings();
    s.autoAdd = 1;
    s.autoAddExact = exact;
    s.autoAddTitle = text;
  }
  std::string saved(const char* section, const char* key) {
    IniFileDB db;
    if (!db.load(dir_.file("vantrell.ini").c_str())) return "<no file>";
    IniField* f = db.find_field(section, key);
    return f ? std::string(f->value().c_str()) : std::string("<missing>");
  }
};

TEST_F(HousekeepingTest, ClonesOfWindowsThatHaveGoneAreRemovedAndThePeersTold) {
  auto peers = std::make_unique<RecordingPeers>();
  RecordingPeers* seen = peers.get();
  core().setPeers(std::move(peers));
  const WindowHandle a = game("a"), b = game("b");
  const uint32_t idB = cloneOf(b)->id();
  desktop_.destroy_window(b);
  tick();
  EXPECT_EQ(core().clones().size(), 1u);
  EXPECT_NE(core().cloneRegistry().findClone(a), nullptr);
  EXPECT_EQ(core().roundRobinMembers().ids(), std::vector<uint32_t>{cloneOf(a)->id()});
  EXPECT_TRUE(seen->saw("gone " + std::to_string(idB)));
}

TEST_F(HousekeepingTest, RemovalOfTheCurrentCloneClearsItAndSounds) {
  const WindowHandle a = game("a"), b = game("b");
  ASSERT_TRUE(core().start());
  sound_.played.clear();
  desktop_.set_foreground(b);
  KeyHookRecord r{'A', 0x1E, LLKHF_UP, system_.now + 100};
  system_.now += 100;
  desktop_.feed_key(WM_KEYUP, r);
  ASSERT_TRUE(eventually([&] { return core().clones().current() == core().cloneRegistry().findClone(b); }));
  desktop_.destroy_window(b);
  core().housekeeping().tick();
  EXPECT_EQ(core().clones().current(), nullptr);
  EXPECT_EQ(sounds(), std::vector<std::string>{"removal_alert.wav"});
  EXPECT_EQ(core().clones().size(), 1u);
  (void)a;
}

TEST_F(HousekeepingTest, AutoAddMatchesTitlesExactlyOrByLowerCasePart) {
  struct Case {
    const char* text;
    bool exact;
    const char* title;
    bool added;
  };
  const Case cases[] = {
      {"warcraft", false, "World of Warcraft", true},
      {"warcraft", true, "World of Warcraft", false},
      {"World of Warcraft", true, "world of warcraft", true},
      {"World of Warcraft", true, "World of Warcraft Classic", false},
      {"classic", false, "World of Warcraft", false},
      {"wow", false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.title);
    EXPECT_EQ(AutoAddScan::matches(c.title, c.text, c.exact), c.added);
  }
}

TEST_F(HousekeepingTest, AutoAddScanAddsMatchingWindowsOnceEveryTwoSeconds) {
  autoAdd("warcraft", false);
  const WindowHandle w1 = desktop_.create_window("World of Warcraft", "GxWindowClass");
  desktop_.create_window("Notepad", "Edit");
  desktop_.create_window("", "Nameless");
  tick();
  ASSERT_NE(core().cloneRegistry().findClone(w1), nullptr);
  EXPECT_STREQ(cloneOf(w1)->displayName.c_str(), "World of Warcraft");
  EXPECT_EQ(core().clones().size(), 1u);
  const WindowHandle w2 = desktop_.create_window("World of Warcraft", "GxWindowClass");
  tick();  // one second later: no scan yet
  EXPECT_EQ(core().cloneRegistry().findClone(w2), nullptr);
  tick();
  EXPECT_NE(core().cloneRegistry().findClone(w2), nullptr);
  tick(2000);
  tick(2000);
  EXPECT_EQ(core().clones().size(), 2u) << "a window is added once";
}

TEST_F(HousekeepingTest, AutoAddIsOffWithoutATitle) {
  autoAdd("", false);
  desktop_.create_window("World of Warcraft", "GxWindowClass");
  tick();
  EXPECT_EQ(core().clones().size(), 0u);
}

TEST_F(HousekeepingTest, AutoAddedCloneGetsTheAutoAddKeymap) {
  autoAdd("World of Warcraft", true);
  const std::string path = dir_.file("dps.kcl");
  write_bytes(path, "dps\nk(112.0.0):hs(heal)\n");
  core().settings().autoAddKeymapOn = 1;
  core().settings().autoAddKeymap = path.c_str();
  const WindowHandle w = desktop_.create_window("World of Warcraft", "GxWindowClass");
  tick();
  ASSERT_NE(cloneOf(w), nullptr);
  EXPECT_TRUE(cloneOf(w)->translateOutward(key(VK_F1)).hotstring());
  EXPECT_EQ(cloneOf(w)->getStatus(), "    kmap(.dps) ");
}

TEST_F(HousekeepingTest, AutoAddKeymapThatDoesNotExistLeavesTheCloneWithoutKeymap) {
  autoAdd("World of Warcraft", true);
  core().settings().autoAddKeymapOn = 1;
  core().settings().autoAddKeymap = dir_.file("no/such/keymap.kcl").c_str();
  const WindowHandle w = desktop_.create_window("World of Warcraft", "GxWindowClass");
  tick();
  ASSERT_NE(cloneOf(w), nullptr);
  EXPECT_FALSE(cloneOf(w)->translateOutward(key(VK_F1)).hotstring());
  EXPECT_EQ(cloneOf(w)->getStatus(), "    ");
}

TEST_F(HousekeepingTest, ReminderRepeatsWhileAnAttentionModeIsOn) {
  core().settings().reminderDelay = 25;
  tick();
  EXPECT_TRUE(sounds().empty());
  core().modes().dnpSuspended = true;
  tick();
  EXPECT_EQ(sounds(), std::vector<std::string>{"override_reminder.wav"});
  tick(24000);
  EXPECT_EQ(sounds().size(), 1u);
  tick(1000);
  EXPECT_EQ(sounds().size(), 2u);
  core().settings().enableAudioReminder = 0;
  tick(30000);
  EXPECT_EQ(sounds().size(), 2u);
}

// Override switched on from the main window's switch or a peer's message, not only
// by its hotkey: the first reminder comes one full delay later, not at the next tick.
TEST_F(HousekeepingTest, OverrideSwitchedOnAnyWayRemindsOneDelayLater) {
  core().settings().reminderDelay = 20;
  core().settings().enableAudioReminder = 1;
  tick();
  core().setOverride(true, false);
  const size_t before = sounds().size();  // the switch's own sound
  tick(1000);
  tick(18000);
  EXPECT_EQ(sounds().size(), before) << "reminded before a full delay";
  tick(1000);
  ASSERT_EQ(sounds().size(), before + 1);
  EXPECT_EQ(sounds().back(), "override_reminder.wav");
}

TEST_F(HousekeepingTest, StartupCommandRunsOnceWhenDueThroughTheMainWindow) {
  FakeMainWindow main;
  Settings& s = core().settings();
  s.startupCmd = "wow1;wow2";
  s.startupDue = system_.now + 5000;
  tick();
  EXPECT_TRUE(main.ran.empty());
  tick(5000);  // due, but no main window yet: it waits
  core().setMainWindow(&main);
  tick();
  EXPECT_EQ(main.ran, std::vector<std::string>{"wow1;wow2"});
  tick();
  EXPECT_EQ(main.ran.size(), 1u);
  core().setMainWindow(nullptr);
}

TEST_F(HousekeepingTest, MovedMainWindowIsSavedSoonOnceTrackingIsOn) {
  core().settings().saveSettings();
  core().onWindowMoved(10, 20, 1);
  tick();
  EXPECT_EQ(saved("general", "last_position"), "-1,-1,0") << "not before tracking";
  core().setPlacementTracking(true);
  core().onWindowMoved(10, 20, 1);
  tick();
  EXPECT_EQ(saved("general", "last_position"), "10,20,1");
}

TEST_F(HousekeepingTest, PositionSaveStaysPendingWhileTheFileCannotBeWritten) {
  core().setPlacementTracking(true);
  core().onWindowMoved(30, 40, 0);
  tick();  // no settings file yet
  EXPECT_EQ(saved("general", "last_position"), "<no file>");
  core().settings().saveSettings();
  tick();
  EXPECT_EQ(saved("general", "last_position"), "30,40,0");
}

TEST_F(HousekeepingTest, NothingHappensWhileStopping) {
  autoAdd("warcraft", false);
  desktop_.create_window("World of Warcraft", "GxWindowClass");
  core().modes().stopping = true;
  tick();
  EXPECT_EQ(core().clones().size(), 0u);
  EXPECT_FALSE(core().housekeeping().foregroundChanged());
}

}  // namespace
