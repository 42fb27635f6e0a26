// The window arranger as the engine, the launcher and the main window use it: the
// regions of the settings file at start, the swap hotkey's question, windows that
// go, the free-slot check of the command thread, the clone menu's regions, window
// frames, and a game client launched into its region.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/launch/CommandLoop.h"
#include "engine/launch/Launcher.h"
#include "tests/support/RegionsFixture.h"

namespace {

using namespace winval;
using Windows = std::vector<WindowHandle>;

class MaximizerTest : public RegionsFixture {};

TEST_F(MaximizerTest, TheSettingsRegionsAreHeldFromTheStart) {
  write_bytes(dir_.file("vantrell.ini"),
              "[general]\nversion=1923\n[regions]\ncount=2\n"
              "region_name_00='left'\nregion_00=1,0,0,960,1080,0,0\n"
              "region_name_01=''\nregion_01=0,0,2,2\n");
  ASSERT_TRUE(core().start());
  core().deactivate(false);
  ASSERT_EQ(list().size(), 2u);
  EXPECT_EQ(list().findByName("noname1")->spec.right, 960) << "quarters of 1920 x 1080";
  EXPECT_EQ(list().findByName("noname1")->spec.bottom, 540);
  ASSERT_EQ(core().settings().regions.size(), 2u);
  EXPECT_EQ(core().settings().regions[0].id, list().findByName("left")->spec.id) << "the copy is the list's";
}

TEST_F(MaximizerTest, HostileRegionsOfTheSettingsFile) {
  std::string text = "[general]\nversion=1923\n[regions]\ncount=2147483647\n";
  for (int i = 0; i < 40; ++i) {
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    text += "region_" + n + "=1,-2147483648,-99999999999,2147483647,99999999999,65535,1\n";
    text += "region_name_" + n + "='r" + n + "'\nregion_res_" + n + "=-5,99999999999,x\n";
    text += "region_pip_" + n + "=1,(4294967295.-1.-1)\n";
  }
  text += "region_name_00='" + std::string(1 << 20, 'n') + "'\n";  // a 1 MB line (the first value counts)
  text += std::string(1 << 20, '\x01') + "\n";
  write_bytes(dir_.file("vantrell.ini"), text);
  ASSERT_TRUE(core().start());
  core().deactivate(false);
  EXPECT_EQ(list().size(), RegionSpec::kMaxRegions) << "at most 32 regions are read";
  const WindowHandle w = game("w");
  ASSERT_EQ(list().assignByName(w, "r01"), 0);
  EXPECT_EQ(rectOf(w).left, INT32_MIN) << "absurd numbers are placed as they are, without overflowing";
  EXPECT_TRUE(maximizer().hasFreeSlot());
}

TEST_F(MaximizerTest, SwapsAreAskedForOnlyOverARegionsWindow) {
  pipLayout();
  const WindowHandle a = game("a"), stray = game("stray");
  ASSERT_EQ(list().assignByName(a, "main"), 0);
  EXPECT_TRUE(maximizer().findSwap(key(kF11), a));
  EXPECT_TRUE(maximizer().findSwap(key(kF12), a));
  EXPECT_FALSE(maximizer().findSwap(key(kF11), stray));
  EXPECT_FALSE(maximizer().findSwap(key(0x41), a));
}

TEST_F(MaximizerTest, AClosedGameFreesItsSlotForTheNextLaunch) {
  ASSERT_EQ(maximizer().setRegions({region("only", 0, 0, 100, 100)}), 0);
  const WindowHandle a = game("a");
  ASSERT_EQ(list().assignByName(a, "only"), 0);
  core().commandLoop().runCommand(Command("c:\\games\\wow.exe"));
  EXPECT_STREQ(core().texts().statusText.c_str(), "no region available");

  desktop_.destroy_window(a);
  core().housekeeping().tick();
  EXPECT_EQ(shown(), Windows{0});
  EXPECT_EQ(homes(), Windows{0}) << "the clone went: its window is no region's home any more";
  EXPECT_TRUE(maximizer().hasFreeSlot());
}

TEST_F(MaximizerTest, TheCloneMenusRegions) {
  addRightMonitor();
  const std::string side = keymap("side", "k(49.0.0):hs(heal)\n");
  RegionSpec right = region("right", 0, 0, 960, 540, Key(), 1);
  right.keymapFile = side.c_str();
  ASSERT_EQ(maximizer().setRegions({region("main", 0, 0, 1280, 1080), right}), 0);
  const WindowHandle a = game("a"), b = game("b");
  EXPECT_EQ(maximizer().freeRegions(), (std::vector<std::string>{"main", "right"}));
  EXPECT_EQ(maximizer().regionOf(a), "");

  ASSERT_EQ(maximizer().maximize(a, "RIGHT"), 0);
  SimWindow info;
  ASSERT_TRUE(desktop_.window(a, info));
  EXPECT_EQ(info.style & WindowFrame::kFrameStyle, 0u) << "caption and frame gone";
  EXPECT_EQ(info.rect, (KaRect{1920, 0, 2880, 540})) << "then moved onto its monitor";
  EXPECT_EQ(maximizer().regionOf(a), "right");
  EXPECT_EQ(maximizer().freeRegions(), std::vector<std::string>{"main"});
  EXPECT_STREQ(cloneOf(a)->keymaps().regionKeymapFile().c_str(), side.c_str());

  EXPECT_EQ(maximizer().maximize(b, "right"), -1) << "held";
  ASSERT_TRUE(desktop_.window(b, info));
  EXPECT_EQ(info.style & WindowFrame::kFrameStyle, WindowFrame::kFrameStyle) << "b keeps its frame";
  EXPECT_EQ(maximizer().maximize(b, "nowhere"), -1);

  ASSERT_EQ(maximizer().unmaximize(a), 0);
  ASSERT_TRUE(desktop_.window(a, info));
  EXPECT_EQ(info.style & WindowFrame::kFrameStyle, WindowFrame::kFrameStyle);
  EXPECT_EQ(info.rect, (KaRect{1920, 0, 2880, 540})) << "the frame comes back where the window is";
  EXPECT_EQ(maximizer().regionOf(a), "");
  EXPECT_STREQ(cloneOf(a)->keymaps().regionKeymapFile().c_str(), "");
  EXPECT_EQ(maximizer().unmaximize(a), -1) << "in no region now";
}

TEST_F(MaximizerTest, AWindowPutIntoARegionTakesWhatItsNamedCommandsGive) {
  const std::string heal = keymap("heal", "k(49.0.0):hs(heal)\n");
  Command healer;
  healer.name = "healer";
  healer.region = "right";
  healer.keymapFile = heal.c_str();
  healer.receiveOnly = 1;
  Command other;
  other.name = "tank";
  other.region = "main";
  core().settings().commands.insert(KaString("healer"), healer);
  core().settings().commands.insert(KaString("tank"), other);
  ASSERT_EQ(maximizer().setRegions({region("main", 0, 0, 1280, 1080), region("Right", 1280, 0, 1920, 540)}), 0);
  const WindowHandle a = game("a");
  ASSERT_EQ(maximizer().maximize(a, "RIGHT"), 0);
  EXPECT_STREQ(cloneOf(a)->displayName.c_str(), "healer");
  EXPECT_TRUE(cloneOf(a)->receiveOnly());
  EXPECT_STREQ(cloneOf(a)->keymaps().keymapFile().c_str(), heal.c_str());
}

TEST_F(MaximizerTest, FramesOfWindowsThatAreGoneBeep) {
  const WindowHandle w = window("w");
  desktop_.destroy_window(w);
  EXPECT_FALSE(maximizer().frame().makeBorderless(w, KaRect{0, 0, 10, 10}));
  EXPECT_FALSE(maximizer().frame().restoreBorder(w));
  EXPECT_EQ(sound_.beeps, (std::vector<uint32_t>{MB_SIMPLE_BEEP, MB_SIMPLE_BEEP}));
}

// ---------------------------------------------------------------- a launch into a region

class LaunchIntoRegionTest : public MaximizerTest {
 protected:
  LaunchIntoRegionTest() {
    EngineComponents parts;
    parts.launcher = Launcher::make;
    core().install(parts);
    core().settings().maximizerEnabled = 1;
    SimProgram game;
    game.windows = {{"World of Warcraft"}};
    sim_.processes.add_program("wow.exe", game);
  }
  Command command(const char* name, const char* region) {
    Command c;
    c.name = name;
    c.action = "c:\\games\\wow\\wow.exe -launcher";
    c.region = region;
    c.cpuMask = 0x3;
    return c;
  }
  WindowHandle launched(size_t i) { return sim_.processes.started().at(i).windows.at(0); }
};

TEST_F(LaunchIntoRegionTest, TheClientFillsItsRegionWithoutFrameAsAClone) {
  addRightMonitor();
  const std::string km = keymap("region", "k(49.0.0):hs(heal)\n");
  RegionSpec left = region("left", 0, 0, 960, 1080, Key(), 1);
  left.keymapFile = km.c_str();
  left.alwaysOnTop = 1;
  ASSERT_EQ(maximizer().setRegions({left, region("right", 960, 0, 1920, 1080, Key(), 1)}), 0);

  core().commandLoop().runCommand(command("wow1", "left"));
  ASSERT_EQ(sim_.processes.started().size(), 1u);
  const ProcessStart start = sim_.processes.started()[0].start;
  EXPECT_TRUE(start.placed);
  EXPECT_EQ(start.x, 1920);
  EXPECT_EQ(start.width, 961);
  const WindowHandle w = launched(0);
  SimWindow info;
  ASSERT_TRUE(desktop_.window(w, info));
  EXPECT_EQ(info.rect, (KaRect{1920, 0, 2880, 1080}));
  EXPECT_EQ(info.style & WindowFrame::kFrameStyle, 0u);
  EXPECT_TRUE(info.topmost);
  EXPECT_EQ(maximizer().regionOf(w), "left");
  ASSERT_NE(cloneOf(w), nullptr);
  EXPECT_STREQ(cloneOf(w)->displayName.c_str(), "wow1");
  EXPECT_STREQ(cloneOf(w)->keymaps().regionKeymapFile().c_str(), km.c_str());
  EXPECT_EQ(sim_.processes.affinity(sim_.processes.started()[0].id), 0x3u);

  // The next client of the same region finds it held: it starts where it likes.
  core().commandLoop().runCommand(command("wow2", "left"));
  ASSERT_EQ(sim_.processes.started().size(), 2u);
  EXPECT_FALSE(sim_.processes.started()[1].start.placed);
  EXPECT_EQ(maximizer().regionOf(launched(1)), "");
  ASSERT_NE(cloneOf(launched(1)), nullptr);
  EXPECT_EQ(sim_.processes.open_handles(), 0);
}

TEST_F(LaunchIntoRegionTest, WithTheArrangerOffTheClientIsOnlyAdded) {
  ASSERT_EQ(maximizer().setRegions({region("left", 0, 0, 960, 1080)}), 0);
  core().settings().maximizerEnabled = 0;
  core().commandLoop().runCommand(command("wow1", "left"));
  const WindowHandle w = launched(0);
  SimWindow info;
  ASSERT_TRUE(desktop_.window(w, info));
  EXPECT_EQ(info.style & WindowFrame::kFrameStyle, WindowFrame::kFrameStyle);
  EXPECT_EQ(maximizer().regionOf(w), "");
  EXPECT_NE(cloneOf(w), nullptr);
}

}  // namespace
