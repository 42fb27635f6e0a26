// The engine's replaceable parts: the makers handed to the engine run once with
// it, and the engine asks each part what it used to leave undone (the overlay on a
// mode switch, regions and mouse when a game window goes, the mouse for internal
// commands and its queued events, the launcher once a region slot is free, the
// regions for a swap hotkey). Also the engine control that the user interface uses.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/launch/CommandLoop.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingComponents.h"
#include "tests/support/RecordingPeers.h"
#include "tests/support/TestWait.h"

namespace {

using namespace winval;
using Lines = std::vector<std::string>;

constexpr uint32_t VK_F5 = 0x74;

class EngineComponentsTest : public EngineFixture {
 protected:
  EngineComponentsTest() {
    EngineComponents parts;
    parts.peers = [this](CentralCore& engine) { return made(engine, peers_); };
    parts.mouse = [this](CentralCore& engine) { return made(engine, mouse_); };
    parts.regions = [this](CentralCore& engine) { return made(engine, regions_); };
    parts.launcher = [this](CentralCore& engine) { return made(engine, launcher_); };
    parts.overlay = [this](CentralCore& engine) { return made(engine, overlay_); };
    parts.cursors = [this](CentralCore& engine) { return made(engine, cursors_); };
    core().install(parts);
  }

  // A maker's work: remembers whom it was made for and where the part is.
  template <typename Part>
  std::unique_ptr<Part> made(CentralCore& engine, Part*& where) {
    makers_.push_back(&engine);
    auto part = std::make_unique<Part>();
    where = part.get();
    return part;
  }

  std::vector<CentralCore*> makers_;
  RecordingPeers* peers_ = nullptr;
  RecordingMouseComponent* mouse_ = nullptr;
  RecordingRegions* regions_ = nullptr;
  RecordingLauncher* launcher_ = nullptr;
  RecordingOverlay* overlay_ = nullptr;
  RecordingCursors* cursors_ = nullptr;
};

TEST_F(EngineComponentsTest, EachMakerRunsOnceWithTheEngineAndItsPartIsTheOneAsked) {
  EXPECT_EQ(makers_, std::vector<CentralCore*>(6, &core()));
  EXPECT_TRUE(core().peers().installed());
  EXPECT_TRUE(core().mouse().installed());
  EXPECT_FALSE(core().mainWindow().installed()) << "nobody attached a main window";
  core().activate();
  EXPECT_EQ(overlay_->lines(), Lines{"create"});
  EXPECT_EQ(cursors_->lines(), Lines{"start"});
  core().deactivate(false);
}

TEST_F(EngineComponentsTest, EveryModeSwitchUpdatesTheOverlay) {
  core().setOverride(true, false);
  core().setDnpSuspended(true, false);
  core().setKeymapsSuspended(true, false);
  core().setRrSuspended(true, false);
  core().setClickPassing(true, false);
  EXPECT_EQ(overlay_->lines(), Lines(5, "update"));
  EXPECT_TRUE(peers_->lines().empty()) << "no peer was to be told";
}

TEST_F(EngineComponentsTest, AVanishedGameWindowIsForgottenByTheRegionsAndTheMouse) {
  const WindowHandle a = game("wow a");
  const WindowHandle b = game("wow b");
  desktop_.destroy_window(a);
  core().housekeeping().tick();
  EXPECT_EQ(regions_->lines(), (Lines{"forget " + std::to_string(a), "clear dead"}));
  EXPECT_EQ(mouse_->lines(), Lines{"drop clicker " + std::to_string(a)});
  EXPECT_EQ(core().cloneRegistry().findClone(a), nullptr);
  EXPECT_NE(core().cloneRegistry().findClone(b), nullptr);
}

TEST_F(EngineComponentsTest, TheRegionsOfTheSettingsFileGoToTheRegionsAtStart) {
  write_bytes(dir_.file("vantrell.ini"),
              "[general]\nversion=1923\n[regions]\ncount=2\nregion_name_00='a'\nregion_name_01='b'\n");
  ASSERT_TRUE(core().start());
  EXPECT_TRUE(regions_->saw("set regions 2"));
  core().deactivate(false);
}

TEST_F(EngineComponentsTest, TheCommandThreadHandsEachTextToItsPart) {
  struct Case {
    const char* text;
    bool freeSlot;
    Lines mouse, launcher;
    const char* status;
  };
  const Case cases[] = {
      {"@pushfocus", true, {"internal pushfocus"}, {}, ""},
      {"@cursor.0", false, {"internal cursor.0"}, {}, ""},
      {"raid", true, {}, {"launch raid"}, ""},
      {"c:\\games\\wow.exe", true, {}, {"launch c:\\games\\wow.exe"}, ""},  // a drive, not a peer
      {"wow.exe", false, {}, {}, "no region available"},
  };
  for (const Case& c : cases) {
    mouse_->clear();
    launcher_->clear();
    core().texts().statusText = "";
    regions_->freeSlot = c.freeSlot;
    core().commandLoop().runCommand(Command(c.text));
    EXPECT_EQ(mouse_->lines(), c.mouse) << c.text;
    EXPECT_EQ(launcher_->lines(), c.launcher) << c.text;
    EXPECT_STREQ(core().texts().statusText.c_str(), c.status) << c.text;
  }
}

TEST_F(EngineComponentsTest, TheRegionsSwapHotkeyQueuesASwapForTheForegroundWindow) {
  const WindowHandle a = game("wow a");
  game("wow b");
  desktop_.set_foreground(a);
  regions_->swapCode = VK_F5;
  regions_->swapWindow = a;
  stroke(VK_F5);
  Command queued;
  ASSERT_TRUE(core().commandQueue().try_pop_front(queued));
  char prefix[64];
  std::snprintf(prefix, sizeof prefix, "@swap.%lx.%d.0.", static_cast<unsigned long>(a), static_cast<int>(VK_F5));
  EXPECT_EQ(std::string(queued.name.c_str()).rfind(prefix, 0), 0u) << queued.name.c_str();
  EXPECT_FALSE(core().commandQueue().try_pop_front(queued)) << "one swap per key-up";
}

TEST_F(EngineComponentsTest, TheInputThreadAsksTheMouseForItsQueuedEvents) {
  core().inputThread().start();
  EXPECT_TRUE(eventually([&] { return mouse_->saw("process"); }));
  core().modes().stopping = true;
  core().inputThread().stop();
}

TEST_F(EngineComponentsTest, OpeningASettingsDialogAsksForTheMouseHook) {
  core().setSetupOpen(true);
  EXPECT_TRUE(core().modes().setupOpen);
  core().setSetupOpen(false);
  EXPECT_FALSE(core().modes().setupOpen);
  EXPECT_EQ(mouse_->lines(), Lines(2, "update hook"));
}

// ---------------------------------------------------------------- the engine control

TEST_F(EngineComponentsTest, CloneCommandsReachTheClone) {
  using C = IEngineControl::CloneCommand;
  const WindowHandle a = game("wow a");
  WinClone* clone = cloneOf(a);
  const uint32_t id = clone->id();
  IEngineControl& control = core();
  EXPECT_EQ(control.cloneCommand(id, C::kToggleSuspended), 0);
  EXPECT_TRUE(clone->suspended());
  EXPECT_EQ(control.cloneCommand(id, C::kTogglePassOnlyHotstrings), 0);
  EXPECT_TRUE(clone->passOnlyHotstrings());
  EXPECT_EQ(control.cloneCommand(id, C::kTogglePassMice), 0);
  EXPECT_FALSE(clone->passMice());
  EXPECT_EQ(control.cloneCommand(id, C::kToggleRoundRobin), 0);
  EXPECT_FALSE(clone->inRoundRobin());
  EXPECT_TRUE(peers_->saw("not member " + std::to_string(id)));
  EXPECT_EQ(control.cloneCommand(id, C::kMinimise), 0);
  SimWindow w;
  ASSERT_TRUE(desktop_.window(a, w));
  EXPECT_TRUE(w.minimized);
  EXPECT_EQ(control.cloneCommand(id + 1, C::kToggleSuspended), -1);
}

TEST_F(EngineComponentsTest, RemovingACloneTellsThePeers) {
  const WindowHandle a = game("wow a");
  const uint32_t id = cloneOf(a)->id();
  IEngineControl& control = core();
  control.removeClone(id);
  EXPECT_EQ(core().clones().size(), 0u);
  EXPECT_TRUE(peers_->saw("gone " + std::to_string(id)));
}

TEST_F(EngineComponentsTest, ApplyingSettingsRewritesTheFileAndTheTitle) {
  core().settings().name = "healer";
  IEngineControl& control = core();
  EXPECT_TRUE(control.applySettings());
  EXPECT_NE(read_bytes(dir_.file("vantrell.ini")).find("name=healer"), std::string::npos);
  EXPECT_NE(std::string(core().texts().titleText.c_str()).find("[ healer ]"), std::string::npos);
  EXPECT_TRUE(mouse_->saw("update hook"));
}

}  // namespace
