// Launching a game client on the simulated machine: what the process is started
// with, the game's configuration, the window searched for, the clone it becomes,
// its CPUs, and the launches that end early.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/launch/Launcher.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingComponents.h"

namespace {

using namespace winval;

TEST(Launcher, TheProgramsFolder) {
  const struct {
    const char* action;
    const char* folder;
  } cases[] = {
      {"C:\\Program Files\\World of Warcraft\\Wow.exe", "C:\\Program Files\\World of Warcraft"},
      {"C:\\Games\\WoW\\Wow.exe -console C:\\cfg\\x.wtf", "C:\\Games\\WoW"},
      {"\"C:\\My Games\\WoW\\Wow.exe\" -launcher", "C:\\My Games\\WoW"},
      {"\"C:\\unterminated\\wow.exe", "C:\\unterminated"},
      {"Z:\\d\\democlient.EXE \"World of Warcraft\" Z:\\d\\log.txt", "Z:\\d"},
      {"C:\\tools\\run.bat C:\\x", "C:\\tools\\run.bat C:"},  // no program named: as the line reads
      {"wow.exe", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Launcher::programFolder(c.action), c.folder) << c.action;
}

TEST(Launcher, WhichProgramsAreTheGame) {
  EXPECT_TRUE(Launcher::startsGame("C:\\Games\\WoW\\Wow.exe"));
  EXPECT_TRUE(Launcher::startsGame("C:\\Games\\_classic_\\WowClassic.exe -x"));
  EXPECT_FALSE(Launcher::startsGame("C:\\Games\\WoW\\Launcher.exe"));
}

class LauncherTest : public EngineFixture {
 protected:
  LauncherTest() {
    auto regions = std::make_unique<RecordingRegions>();
    regions_ = regions.get();
    core().regions().install(std::move(regions));
    core().launcher().install(Launcher::make(core()));
    regions_->place = RegionPlace{KaRect{100, 0, 1060, 1080}, 1024, 768};
    regions_->placeKeymap = keymap("region", "k(50.0.0):hs(heal)\n");
    game_.windows = {{"World of Warcraft"}};
    sim_.processes.add_program("wow.exe", game_);
  }

  Command command(const char* name, const char* region = "") {
    Command c;
    c.name = name;
    c.action = (folder() + "\\Wow.exe -launcher").c_str();
    c.region = region;
    return c;
  }
  // The game's folder as the launcher finds it in the command line.
  std::string folder() const { return dir_.path().string(); }
  std::string configPath() const { return dir_.file("wtf/config.wtf"); }
  void launch(const Command& c) { core().launcher()->launch(c); }
  SimProcess started(size_t i = 0) { return sim_.processes.started().at(i); }
  WinClone* launchedClone(size_t i = 0) { return cloneOf(started(i).windows.at(0)); }

  SimProgram game_;
  RecordingRegions* regions_ = nullptr;
};

TEST_F(LauncherTest, IntoAFreeRegionTheClientIsPlacedAddedAndGivenItsKeymaps) {
  core().settings().maximizerEnabled = 1;
  Command c = command("wow1", "place");
  c.keymapFile = keymap("base", "k(49.0.0):hs(attack)\n").c_str();
  c.excludeRR = 1, c.receiveOnly = 1;
  c.bringToTop = key(0x70);
  launch(c);

  const SimProcess p = started();
  EXPECT_EQ(p.start.commandLine, folder() + "\\Wow.exe -launcher");
  EXPECT_EQ(p.start.folder, folder());
  EXPECT_TRUE(p.start.placed);
  EXPECT_EQ(p.start.x, 100);
  EXPECT_EQ(p.start.y, 0);
  EXPECT_EQ(p.start.width, 961);
  EXPECT_EQ(p.start.height, 1081);
  EXPECT_TRUE(regions_->saw("place " + std::to_string(p.windows[0]) + " place"));
  WinClone* clone = launchedClone();
  ASSERT_NE(clone, nullptr);
  EXPECT_STREQ(clone->displayName.c_str(), "wow1");
  EXPECT_FALSE(clone->inRoundRobin());
  EXPECT_TRUE(clone->receiveOnly());
  EXPECT_EQ(clone->bringToTopKey(), key(0x70));
  EXPECT_STREQ(clone->keymaps().keymapFile().c_str(), c.keymapFile.c_str());
  EXPECT_STREQ(clone->keymaps().regionKeymapFile().c_str(), regions_->placeKeymap.c_str());
  EXPECT_EQ(sim_.processes.open_handles(), 0) << "every handle closed";
}

TEST_F(LauncherTest, WithoutTheArrangerOrARegionTheClientStartsWhereItLikes) {
  launch(command("wow1", "place"));  // maximizer off
  core().settings().maximizerEnabled = 1;
  launch(command("wow2"));
  regions_->placeName = "elsewhere";
  launch(command("wow3", "place"));  // no free slot of that name
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FALSE(started(i).start.placed) << i;
    EXPECT_NE(launchedClone(i), nullptr) << i;
  }
  EXPECT_FALSE(regions_->placed) << "no window went into a region";
  EXPECT_STREQ(launchedClone(0)->keymaps().regionKeymapFile().c_str(), regions_->placeKeymap.c_str())
      << "the region's keymap also with the arranger off";
}

// Every launch of the game edits its configuration: the old maxFPS lines always go
// and the command's limits come in; the window lines only into a region, the account
// lines only with an account.
TEST_F(LauncherTest, TheGamesConfigurationOnEveryLaunch) {
  std::filesystem::create_directories(dir_.path() / "wtf");
  const std::string old =
      "SET gxResolution \"1920x1080\"\nSET gxWindow \"0\"\nSET accountName \"old@example.com\"\n"
      "SET maxFPS \"200\"\nSET maxFPSBk \"60\"\nSET x \"1\"\n";
  const std::string region = "SET gxResolution \"1024x768\"\nSET gxWindow \"1\"\n";
  const std::string account = "SET accountName \"me@example.com\"\nSET accountList \"!wow2|\"\n";
  const std::string limits = "SET maxFPS \"30\"\nSET maxFPSBk \"10\"\n";
  const std::string oldWindow = "SET gxResolution \"1920x1080\"\nSET gxWindow \"0\"\n";
  const std::string oldAccount = "SET accountName \"old@example.com\"\n";
  const std::string rest = "SET x \"1\"\n";
  const struct {
    const char* what;
    bool maximizer;
    const char* region;
    bool useAccount;
    bool limits;
    std::string after;
  } cases[] = {
      {"arranger off, no account, no limits", false, "place", false, false, oldWindow + oldAccount + rest},
      {"arranger off, no account, limits", false, "place", false, true, limits + oldWindow + oldAccount + rest},
      {"arranger off, an account, no limits", false, "place", true, false, account + oldWindow + rest},
      {"arranger off, an account, limits", false, "place", true, true, account + limits + oldWindow + rest},
      {"into a region, no account, no limits", true, "place", false, false, region + oldAccount + rest},
      {"into a region, no account, limits", true, "place", false, true, region + limits + oldAccount + rest},
      {"into a region, an account, no limits", true, "place", true, false, region + account + rest},
      {"into a region, an account, limits", true, "place", true, true, region + account + limits + rest},
      {"arranger on, no region: the old window lines stay", true, "", false, true,
       limits + oldWindow + oldAccount + rest},
      {"arranger on, the region has no free place", true, "elsewhere", false, true,
       limits + oldWindow + oldAccount + rest},
  };
  for (const auto& c : cases) {
    write_bytes(configPath(), old);
    core().settings().maximizerEnabled = c.maximizer;
    regions_->placed = false;
    Command cmd = command("wow1", c.region);
    cmd.useAccount = c.useAccount;
    cmd.email = "me@example.com";
    cmd.subAccount = "wow2";
    cmd.fpsForeground = c.limits ? 30 : 0, cmd.fpsBackground = c.limits ? 10 : 0;
    core().settings().commands.with([&](auto& m) { m.clear(); });
    core().settings().commands.insert(KaString("wow1"), cmd);
    launch(cmd);
    EXPECT_EQ(read_bytes(configPath()), c.after) << c.what;
  }
}

TEST_F(LauncherTest, TheSearchTakesTheFirstWindowThatIsTheGamesMain) {
  SimProgram busy;
  busy.windows = {{"Blizzard Error", "#32770"}, {"hidden", "GxWindowClass", false}, {"", "GxWindowClass"},
                  {"Game", "GxWindowClass"}};
  busy.idleTimeouts = 3;
  sim_.processes.add_program("busy.exe", busy);
  const WindowHandle other = desktop_.create_window("World of Warcraft", "GxWindowClass");
  Command c("busy");
  c.action = "c:\\busy\\busy.exe";
  launch(c);
  const SimProcess p = started();
  EXPECT_EQ(p.idleWaits, 4) << "asked until it took input";
  EXPECT_EQ(cloneOf(other), nullptr) << "another process's window";
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(cloneOf(p.windows[i]), nullptr) << i;
  EXPECT_NE(cloneOf(p.windows[3]), nullptr);
}

TEST_F(LauncherTest, LaunchesThatEndWithoutAClone) {
  SimProgram failing;
  failing.idleFails = true;
  failing.windows = {{"Game"}};
  sim_.processes.add_program("failing.exe", failing);
  sim_.processes.add_program("windowless.exe", SimProgram());
  for (const char* action : {"c:\\x\\failing.exe", "c:\\x\\windowless.exe", "c:\\x\\missing.exe", ""}) {
    Command c("x");
    c.action = action;
    launch(c);
  }
  EXPECT_EQ(sim_.processes.started().size(), 2u) << "a program that cannot start is not";
  EXPECT_EQ(core().clones().size(), 0u);
  EXPECT_EQ(sim_.processes.open_handles(), 0);
  EXPECT_TRUE(system_.message_boxes().empty()) << "nothing is reported";
  uint64_t waited = 0;
  for (uint32_t ms : system_.sleeps()) waited += ms;
  // Two programs started (100 ms each), one of them searched for 20 s.
  EXPECT_LE(waited, 2 * Launcher::kStartPause + Launcher::kSearchLimit) << "the search gives up after 20 s";
  EXPECT_GE(waited, Launcher::kSearchLimit);
}

TEST_F(LauncherTest, AStoppingEngineEndsTheSearchAtOnce) {
  sim_.processes.add_program("windowless.exe", SimProgram());
  core().modes().stopping = true;
  Command c("x");
  c.action = "c:\\x\\windowless.exe";
  launch(c);
  uint64_t waited = 0;
  for (uint32_t ms : system_.sleeps()) waited += ms;
  EXPECT_EQ(waited, Launcher::kStartPause);
  EXPECT_EQ(sim_.processes.open_handles(), 0);
}

TEST_F(LauncherTest, TheProcessGetsTheCpusItSharesWithTheMask) {
  const struct {
    const char* what;
    uint64_t processMask, mask;
    bool refuseOpen, refuseSet;
    uint64_t after;
    const char* box;
  } cases[] = {
      {"pinned to CPUs 1 and 2", 0xF, 0x6, false, false, 0x6, nullptr},
      {"only the CPUs it has", 0x3, 0x6, false, false, 0x2, nullptr},
      {"no CPU in common changes nothing", 0x3, 0xC, false, false, 0x3, nullptr},
      {"mask 0 leaves it alone", 0xF, 0x0, false, false, 0xF, nullptr},
      {"a process that cannot be opened", 0xF, 0x1, true, false, 0xF, "could not open process pid(%u)"},
      {"the system refuses", 0xF, 0x1, false, true, 0xF, "pid(%u) mask(0x1) \nerror: Access is denied.  "},
  };
  for (const auto& c : cases) {
    SimProgram p = game_;
    p.affinity = c.processMask;
    const std::string name = std::string("pinned") + std::to_string(&c - cases) + ".exe";
    sim_.processes.add_program(name, p);
    sim_.processes.refuse_open = c.refuseOpen;
    sim_.processes.refuse_set_affinity = c.refuseSet;
    Command cmd("x");
    cmd.action = ("c:\\x\\" + name).c_str();
    cmd.cpuMask = c.mask;
    const size_t boxes = system_.message_boxes().size();
    launch(cmd);
    const SimProcess started = sim_.processes.started().back();
    EXPECT_EQ(sim_.processes.affinity(started.id), c.after) << c.what;
    EXPECT_NE(cloneOf(started.windows[0]), nullptr) << c.what << ": the launch goes on";
    ASSERT_EQ(system_.message_boxes().size(), boxes + (c.box ? 1 : 0)) << c.what;
    if (c.box) {
      char text[128];
      std::snprintf(text, sizeof text, c.box, started.id);
      EXPECT_EQ(system_.message_boxes().back().text, text) << c.what;
    }
  }
  EXPECT_EQ(sim_.processes.open_handles(), 0);
}

}  // namespace
