// The setup wizard's models: the preview's size and scale on monitors of several
// shapes, the accounts list, the game page with and without the registry's path, the
// page protocol, and what finishing writes (regions, commands, do-not-pass keys, the
// mouse-map entry, the start-up line) as tables, down to the settings file's lines.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "layout/StandardLayout.h"
#include "platform/WinValues.h"
#include "resources/wizard.h"
#include "tests/support/SetupPanelFixture.h"
#include "ui/wizard/MonitorLayout.h"
#include "ui/wizard/SetupWizardModel.h"
#include "ui/wizard/WizardFinish.h"
#include "ui/wizard/WizardPanel01.h"
#include "ui/wizard/WizardPanel02.h"
#include "ui/wizard/WizardPanel03.h"

namespace {

using Lines = std::vector<std::string>;
using L = StandardLayout;

constexpr const char* kGameKey = "SOFTWARE\\Blizzard Entertainment\\World of Warcraft";

std::string rect(const KaRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// ---------------------------------------------------------------- the preview

TEST(MonitorLayoutTest, PreviewFitsTheAreaAndScalesToTheMonitor) {
  struct Case {
    int32_t mw, mh, aw, ah;
    int32_t pw, ph;
  };
  const Case cases[] = {
      {1920, 1080, 200, 150, 200, 112},   // landscape: as wide as the area
      {1280, 1024, 200, 150, 187, 150},   // nearly square: would be 160 high, so fitted by the height
      {1080, 1920, 200, 150, 84, 150},    // portrait: as high as the area
      {1024, 1024, 200, 150, 150, 150},   // square counts as portrait
      {3440, 1440, 100, 100, 100, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mw) + "x" + std::to_string(c.mh));
    MonitorLayout l(monitor(0, 0, c.mw, c.mh, "\\\\.\\DISPLAY1"));
    l.setType(L::kOne);
    l.fitPreview(c.mw, c.mh, c.aw, c.ah);
    EXPECT_EQ(l.previewWidth(), c.pw);
    EXPECT_EQ(l.previewHeight(), c.ph);
    EXPECT_DOUBLE_EQ(l.scale(), double(c.mw) / c.pw);
    ASSERT_EQ(l.regions().size(), 1u);
    EXPECT_EQ(rect(l.regions()[0]), "0,0," + std::to_string(c.pw) + "," + std::to_string(c.ph));
    // The whole preview is (nearly) the whole monitor.
    EXPECT_LE(l.onMonitor(l.regions()[0]).right, c.mw);
    EXPECT_GT(l.onMonitor(l.regions()[0]).right, c.mw - l.scale() - 1);
  }
}

// Every standard layout on monitors of many shapes, previewed in areas of many
// sizes: no region the wizard writes reaches past its monitor (a 1600 x 1000 monitor
// gave a main region 1002 high).
TEST(MonitorLayoutTest, NoRegionLeavesItsMonitor) {
  const struct {
    int32_t w, h;
  } monitors[] = {{1600, 1000}, {1920, 1080}, {1280, 1024}, {1080, 1920}, {3440, 1440}, {1366, 768}, {1024, 1024}};
  const int types[] = {L::kOne, L::kTwo, L::kPip, L::kThree, L::kFour, L::kTwoByTwo, L::kFive};
  int outside = 0;
  for (const auto& m : monitors) {
    for (int32_t aw = 100; aw <= 300; aw += 7) {
      for (int32_t ah = 100; ah <= 200; ah += 5) {
        MonitorLayout l(monitor(0, 0, m.w, m.h, "\\\\.\\DISPLAY1"));
        l.fitPreview(m.w, m.h, aw, ah);
        for (int type : types) {
          for (bool side : {true, false}) {
            l.setSide(side);
            l.setType(type);
            for (const KaRect& r : l.regions()) {
              const KaRect on = l.onMonitor(r);
              if (on.left < 0 || on.top < 0 || on.right > m.w || on.bottom > m.h) {
                if (++outside <= 5) {
                  ADD_FAILURE() << m.w << "x" << m.h << " in " << aw << "x" << ah << ", type " << type << ": "
                                << rect(on);
                }
              }
            }
          }
        }
        // The whole preview is (nearly) the whole monitor.
        l.setType(L::kOne);
        const KaRect whole = l.onMonitor(l.regions()[0]);
        EXPECT_GE(whole.right, m.w - l.scale() - 1);
        EXPECT_GE(whole.bottom, m.h - l.scale() - 1);
      }
    }
  }
  EXPECT_EQ(outside, 0);
}

TEST(MonitorLayoutTest, StartsEmptyAndFollowsItsTypeAndSide) {
  MonitorLayout l(monitor(1, 0, 1920, 1080, "\\\\.\\DISPLAY2"));
  EXPECT_EQ(l.device, "\\\\.\\DISPLAY2");
  EXPECT_EQ(l.monitorId, 1);
  EXPECT_EQ(l.windowCount(), 0);
  EXPECT_TRUE(l.side());
  EXPECT_EQ(l.previewWidth(), 100);
  EXPECT_EQ(l.centreX(), 50);
  l.setType(L::kThree);
  EXPECT_EQ(l.windowCount(), 3);
  EXPECT_EQ(rect(l.regions()[1]), "67,0,100,50");
  l.setSide(false);
  EXPECT_EQ(rect(l.regions()[1]), "0,67,50,100");
  l.fitPreview(0, 1080, 100, 100);  // a monitor without size changes nothing
  EXPECT_EQ(l.previewWidth(), 100);
}

// ---------------------------------------------------------------- the pages

class WizardTest : public SetupPanelFixture {
 protected:
  WizardTest() { monitors = {monitor(0, 0, 1920, 1080, "\\\\.\\DISPLAY1")}; }

  SetupWizardModel& wizard(const std::string& ini = "[general]\nversion=1923\n", uint32_t processors = 8) {
    Settings& s = settingsFrom(ini);
    settings = &s;
    model = std::make_unique<SetupWizardModel>(
        SetupWizardModel::Parts{s, engine_, monitors, &system_, processors});
    return *model;
  }
  WizardPanel02& accounts() { return static_cast<WizardPanel02&>(model->page(SetupWizardModel::kAccounts)); }
  WizardPanel03& layoutPage() { return static_cast<WizardPanel03&>(model->page(SetupWizardModel::kLayout)); }
  void addAccount(const std::string& email, const std::string& account) {
    type(accounts(), IDC_WIZ_EMAIL, email);
    type(accounts(), IDC_WIZ_ACCOUNT, account);
    click(accounts(), IDC_WIZ_ADD);
  }
  // Walks to a page with Next, as the user does.
  void goTo(int page) {
    while (model->index() < page) ASSERT_TRUE(model->next());
  }

  std::vector<MonitorInfo> monitors;
  Settings* settings = nullptr;
  std::unique_ptr<SetupWizardModel> model;
};

TEST_F(WizardTest, AccountsListAddsOnceSortedRefusesBadTextsAndGivesEntriesBack) {
  wizard();
  goTo(SetupWizardModel::kAccounts);
  WizardPanel02& p = accounts();
  addAccount("zed@example.com", "WoW1");
  addAccount("amy@example.com  ", "WoW2 ");  // blanks typed after a name are dropped
  addAccount("zed@example.com", "WoW1");     // already listed
  EXPECT_EQ(p.form().items(IDC_WIZ_ACCOUNTS), (Lines{"amy@example.com  WoW2", "zed@example.com  WoW1"}));
  EXPECT_EQ(p.form().text(IDC_WIZ_ACCOUNT), "");
  EXPECT_EQ(p.form().text(IDC_WIZ_EMAIL), "zed@example.com");
  EXPECT_TRUE(p.form().takeNotices().empty());
  for (const auto& [email, account] : std::vector<std::pair<std::string, std::string>>{
           {"", "WoW3"}, {"a@b.c", ""}, {" a@b.c", "WoW3"}, {"a@b.c", " WoW3"}, {"a  b@c.d", "WoW3"}, {"a b@c.d", "WoW3"}, {"a@b.c", "Wo'W"},
           // What the settings file would read back as something else.
           {"\ta@b.c", "WoW3"}, {"\va@b.c", "WoW3"}, {"a\tb@c.d", "WoW3"}, {"a@b.c", "\tWoW3"}, {"a@b.c", "\vWoW3"},
           {"a@b.c", "\fWoW3"}, {"0", "WoW3"}, {"a@b.c", "0"}}) {
    addAccount(email, account);
    EXPECT_EQ(p.form().takeNotices().size(), 1u) << "'" << email << "' '" << account << "'";
  }
  EXPECT_EQ(p.entries().size(), 2u);
  // Choosing an entry puts its two parts back into the boxes.
  p.form().collectSelection(IDC_WIZ_ACCOUNTS, 1);
  p.onCommand(IDC_WIZ_ACCOUNTS, 1);
  EXPECT_EQ(p.form().text(IDC_WIZ_EMAIL), "zed@example.com");
  EXPECT_EQ(p.form().text(IDC_WIZ_ACCOUNT), "WoW1");
  model->next();
  EXPECT_EQ(model->data().accounts, (Lines{"amy@example.com  WoW2", "zed@example.com  WoW1"}));
  model->previous();
  click(accounts(), IDC_WIZ_CLEAR);
  EXPECT_TRUE(accounts().form().items(IDC_WIZ_ACCOUNTS).empty());
  model->next();
  EXPECT_TRUE(model->data().accounts.empty());
}

TEST_F(WizardTest, AccountsStartFromTheCommandsWithAnEmail) {
  wizard(
      "[general]\nversion=1923\n[commands]\ncount=3\ncommand_00=a\naction_00=x.exe\nuname_00=1.'me@x.com Main'\n"
      "command_01=b\naction_01=y.exe\ncommand_02=c\naction_02=x.exe\nuname_02=1.'me@x.com Main'\n");
  EXPECT_EQ(model->data().accounts, (Lines{"me@x.com  Main"}));
}

TEST_F(WizardTest, GamePageTakesTheRegistrysPathAndTheUsersProgram) {
  system_.set_registry_string(winval::HKEY_LOCAL_MACHINE, kGameKey, "InstallPath", "C:\\Games\\WoW\\_classic_\\");
  wizard();
  EXPECT_EQ(model->data().program, "C:\\Games\\WoW\\_retail_\\wow.exe");
  goTo(SetupWizardModel::kGame);
  SetupPanelModel& p = model->page(SetupWizardModel::kGame);
  EXPECT_TRUE(p.form().checked(IDC_WIZ_WOW));
  EXPECT_EQ(p.form().text(IDC_WIZ_PROGRAM), "C:\\Games\\WoW\\_retail_\\wow.exe");
  struct Step {
    int button;
    int game;
    const char* program;
    const char* nickname;
  };
  const Step steps[] = {
      {IDC_WIZ_WOW_CLASSIC, WizardData::kWowClassic, "C:\\Games\\WoW\\_classic_\\wowclassic.exe", "wow"},
      {IDC_WIZ_ROM, WizardData::kRunesOfMagic, "runes_of_magic.exe", "rom"},
      {IDC_WIZ_OTHER, WizardData::kOther, "", ""},
      {IDC_WIZ_WOW, WizardData::kWow, "C:\\Games\\WoW\\_retail_\\wow.exe", "wow"},
  };
  for (const Step& s : steps) {
    click(p, s.button);
    EXPECT_EQ(model->data().game, s.game);
    EXPECT_EQ(p.form().text(IDC_WIZ_PROGRAM), s.program);
    EXPECT_EQ(p.form().text(IDC_WIZ_NICKNAME), s.nickname);
    EXPECT_TRUE(p.form().checked(s.button));
  }
  click(p, IDC_WIZ_BROWSE);
  const auto request = p.takeFileRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->filter, WizardPanel01::kProgramFilter);
  EXPECT_EQ(model->data().game, WizardData::kOther);
  p.onFileChosen(IDC_WIZ_BROWSE, "D:\\demo\\democlient.exe");
  EXPECT_EQ(p.form().text(IDC_WIZ_PROGRAM), "D:\\demo\\democlient.exe");
  // A nickname typed over the preset one names the commands; one with ";" is refused.
  type(p, IDC_WIZ_NICKNAME, "box;");
  model->next();
  EXPECT_EQ(p.form().takeNotices().size(), 1u);
  model->previous();
  type(p, IDC_WIZ_NICKNAME, "Box");
  model->next();
  EXPECT_EQ(model->data().nickname, "Box");
}

TEST_F(WizardTest, NoRegistryEntryGivesNoProgram) {
  wizard();
  EXPECT_EQ(model->data().program, "");
}

TEST_F(WizardTest, PageCounterAndButtons) {
  wizard();
  const std::vector<std::string> counters = {"", "1 of 5", "2 of 5", "3 of 5", "4 of 5", ""};
  for (int i = 0; i < SetupWizardModel::kPageCount; ++i) {
    EXPECT_EQ(model->index(), i);
    EXPECT_EQ(model->counter(), counters[i]);
    EXPECT_EQ(model->canGoBack(), i > 0);
    EXPECT_EQ(model->canGoOn(), i < 5);
    if (i < 5) {
      EXPECT_TRUE(model->next());
    }
  }
  EXPECT_FALSE(model->next());
  EXPECT_EQ(model->index(), 5);
  EXPECT_EQ(engine_.lines(), (Lines{"setup open"}));
  model.reset();  // closed without Finish: nothing written
  EXPECT_EQ(engine_.lines(), (Lines{"setup open", "setup closed"}));
  EXPECT_TRUE(changedLines(*settings).empty());
}

TEST_F(WizardTest, LayoutPagePicksTheLayoutForTheAccountsAndDrawsIt) {
  monitors.push_back(monitor(1, 1920, 1280, 1024, "\\\\.\\DISPLAY2"));
  wizard();
  goTo(SetupWizardModel::kAccounts);
  addAccount("a@x.com", "One");
  addAccount("a@x.com", "Two");
  layoutPage().setPreviewArea(200, 150);
  goTo(SetupWizardModel::kLayout);
  WizardPanel03& p = layoutPage();
  EXPECT_EQ(p.form().items(IDC_WIZ_MONITOR), (Lines{"\\\\.\\DISPLAY1", "\\\\.\\DISPLAY2"}));
  EXPECT_EQ(p.form().text(IDC_WIZ_MONITOR), "\\\\.\\DISPLAY1");
  EXPECT_TRUE(p.form().checked(IDC_WIZ_LAYOUT_PIP));
  WizardPanel03::Picture pic = p.picture();
  EXPECT_EQ(pic.width, 200);
  EXPECT_EQ(pic.height, 112);
  ASSERT_EQ(pic.boxes.size(), 2u);
  EXPECT_EQ(rect(pic.boxes[1].rect), "125,70,175,98");
  EXPECT_EQ(pic.boxes[0].colour, 100u << 8);
  EXPECT_EQ(pic.boxes[1].colour, 125u << 8);
  EXPECT_EQ(WizardPanel03::regionColour(7), 19u << 8);  // (100 + 175) mod 256
  // The second monitor, "3" along the bottom.
  p.form().collectText(IDC_WIZ_MONITOR, "\\\\.\\DISPLAY2");
  p.onCommand(IDC_WIZ_MONITOR, 1);
  EXPECT_EQ(p.picture().width, 187);
  EXPECT_TRUE(p.picture().boxes.empty());
  click(p, IDC_WIZ_LAYOUT_3);
  check(p, IDC_WIZ_SIDE, true);
  EXPECT_EQ(model->data().layouts[1].type(), L::kThree);
  EXPECT_FALSE(model->data().layouts[1].side());
  EXPECT_EQ(rect(p.picture().boxes[0].rect), "0,0,187,100");
  check(p, IDC_WIZ_MAXIMIZER, false);
  EXPECT_FALSE(model->data().maximizerEnabled);
  EXPECT_TRUE(p.takeRepaint());
  EXPECT_FALSE(p.takeRepaint());
}

// ---------------------------------------------------------------- finishing

TEST_F(WizardTest, TwoAccountsOnOneMonitorGivePictureInPictureTwoCommandsAndTheirRegions) {
  system_.set_registry_string(winval::HKEY_LOCAL_MACHINE, kGameKey, "InstallPath", "C:\\WoW\\_retail_\\");
  wizard("[general]\nversion=1923\nauto_add=1,1,'World of Warcraft'\n");
  goTo(SetupWizardModel::kAccounts);
  addAccount("me@x.com", "WoW1");
  addAccount("me@x.com", "WoW2");
  layoutPage().setPreviewArea(200, 150);
  goTo(SetupWizardModel::kDone);
  const SetupWizardModel::Outcome out = model->finish();
  EXPECT_EQ(out.startupLine, "wow1;wow2");
  EXPECT_TRUE(out.launch);
  EXPECT_FALSE(out.saveFailed);
  EXPECT_EQ(engine_.lines(), (Lines{"setup open", "regions 2", "save", "setup closed"}));
  // Every line of the settings file that finishing changed (the regions go to the engine).
  const Lines want = {
      "-general/auto_add=1,1,'World of Warcraft'",
      "-general/maximizer_enabled=0",
      "-general/snap_to_grid=1",
      "-general/startup_cmd=",
      "-donotpass/count=0",
      "-commands/count=0",
      "-mousemap/count=0",
      "+general/auto_add=0,1,'World of Warcraft'",
      "+general/maximizer_enabled=1",
      "+general/snap_to_grid=0",
      "+general/startup_cmd=wow1;wow2",
      "+donotpass/count=6",
      "+donotpass/key_00=44.0",
      "+donotpass/key_01=65.0",
      "+donotpass/key_02=68.0",
      "+donotpass/key_03=83.0",
      "+donotpass/key_04=87.0",
      "+donotpass/key_05=144.0",
      "+commands/count=2",
      "+commands/command_00=wow1",
      "+commands/action_00=C:\\WoW\\_retail_\\wow.exe",
      "+commands/keymap_00=",
      "+commands/region_00=region1.1",
      "+commands/uname_00=1.'me@x.com WoW1'",
      "+commands/cpu_00=0000000000000011",
      "+commands/maxfps_00=30.10",
      "+commands/excludeRR_00=0",
      "+commands/alwaysOnTop_00=0",
      "+commands/receiveOnly_00=0",
      "+commands/lockInForeground_00=0",
      "+commands/bringToTop_00=0.0",
      "+commands/command_01=wow2",
      "+commands/action_01=C:\\WoW\\_retail_\\wow.exe",
      "+commands/keymap_01=",
      "+commands/region_01=region1.2",
      "+commands/uname_01=1.'me@x.com WoW2'",
      "+commands/cpu_01=0000000000000022",
      "+commands/maxfps_01=30.10",
      "+commands/excludeRR_01=0",
      "+commands/alwaysOnTop_01=0",
      "+commands/receiveOnly_01=0",
      "+commands/lockInForeground_01=0",
      "+commands/bringToTop_01=0.0",
      "+mousemap/count=1",
      "+mousemap/mmap_00=m(5.0.0):k(188.0.0)",
  };
  EXPECT_EQ(changedLines(*settings), want);
  // The small window is on top, a quarter of the monitor three eighths in from its corner.
  Command c;
  ASSERT_TRUE(settings->commands.get(KaString("wow2"), c));
  EXPECT_EQ(std::string(c.email.c_str()), "me@x.com");
  EXPECT_EQ(std::string(c.subAccount.c_str()), "WoW2");
  EXPECT_EQ(c.useAccount, 1);
  EXPECT_EQ(c.fpsForeground, 30);
  EXPECT_EQ(c.fpsBackground, 10);
}

TEST_F(WizardTest, RegionsOverTwoMonitorsAsTheEngineGetsThem) {
  monitors.push_back(monitor(1, 1920, 1280, 1024, "\\\\.\\DISPLAY2"));
  WizardData data;
  data.layouts = {MonitorLayout(monitors[0]), MonitorLayout(monitors[1])};
  data.layouts[0].fitPreview(1920, 1080, 200, 150);
  data.layouts[0].setType(L::kThree);
  data.layouts[1].fitPreview(1280, 1024, 200, 150);
  data.layouts[1].setType(L::kPip);
  const std::vector<RegionSpec> rs = WizardFinish::regions(data, "C:\\V");
  struct Want {
    const char* name;
    int number;
    int monitor;
    const char* rect;
    int pip;  // 0: none
    const char* keymap;
    int top;
  };
  // 1920/200 = 9.6 and 1280/187 monitor pixels per preview pixel; the game runs at
  // half the main region.
  const Want want[] = {
      {"region1.1", 1, 0, "0,0,1286,1075", 119, "C:\\V\\keymaps\\region1.kcl", 0},
      {"region1.2", 2, 0, "1286,0,1920,537", 120, "C:\\V\\keymaps\\region2.kcl", 0},
      {"region1.3", 3, 0, "1286,537,1920,1075", 121, "C:\\V\\keymaps\\region3.kcl", 0},
      {"region2.1", 101, 1, "0,0,1280,1024", 122, "C:\\V\\keymaps\\region4.kcl", 0},
      {"region2.2", 102, 1, "807,650,1122,903", 123, "C:\\V\\keymaps\\region5.kcl", 1},
  };
  ASSERT_EQ(rs.size(), 5u);
  for (size_t i = 0; i < rs.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(std::string(rs[i].name.c_str()), want[i].name);
    EXPECT_EQ(rs[i].number, want[i].number);
    EXPECT_EQ(rs[i].monitorId, want[i].monitor);
    EXPECT_EQ(rect(KaRect{rs[i].left, rs[i].top, rs[i].right, rs[i].bottom}), want[i].rect);
    EXPECT_EQ(rs[i].pipKey.code(), static_cast<uint32_t>(want[i].pip));
    EXPECT_EQ(std::string(rs[i].keymapFile.c_str()), want[i].keymap);
    EXPECT_EQ(rs[i].alwaysOnTop, want[i].top);
    EXPECT_EQ(rs[i].enabled, 1);
  }
  EXPECT_EQ(rs[0].gameWidth, 643);
  EXPECT_EQ(rs[0].gameHeight, 537);
  EXPECT_EQ(rs[3].gameWidth, 636);
  // A sixth region and later: no PiP key and no keymap.
  data.layouts[1].setType(L::kThree);
  const std::vector<RegionSpec> six = WizardFinish::regions(data, "C:\\V");
  ASSERT_EQ(six.size(), 6u);
  EXPECT_EQ(six[5].hasPipKey, 0);
  EXPECT_EQ(std::string(six[5].keymapFile.c_str()), "");
  data.maximizerEnabled = false;
  EXPECT_TRUE(WizardFinish::regions(data, "C:\\V").empty());
}

TEST(WizardFinishTest, FiveAccountsGetTheRegionsInOrderAndASixthNone) {
  WizardData data;
  data.program = "C:\\WoW\\wow.exe";
  for (int i = 1; i <= 6; ++i) data.accounts.push_back(WizardData::accountText("a@x.com", "WoW" + std::to_string(i)));
  const std::vector<std::string> names = {"region1.1", "region1.2", "region1.3", "region2.1", "region2.2"};
  const std::vector<Command> cs = WizardFinish::commands(data, 8, names);
  ASSERT_EQ(cs.size(), 6u);
  const uint64_t masks[] = {0x11, 0x22, 0x44, 0x88, 0x22, 0x11};
  for (size_t i = 0; i < cs.size(); ++i) {
    EXPECT_EQ(std::string(cs[i].name.c_str()), "wow" + std::to_string(i + 1));
    EXPECT_EQ(std::string(cs[i].region.c_str()), i < 5 ? names[i] : "");
    EXPECT_EQ(cs[i].cpuMask, masks[i]) << i;
  }
  // A program in a folder with blanks is quoted in the command line.
  data.program = "C:\\Program Files\\World of Warcraft\\_retail_\\Wow.exe";
  EXPECT_EQ(std::string(WizardFinish::commands(data, 8, names)[0].action.c_str()),
            "\"C:\\Program Files\\World of Warcraft\\_retail_\\Wow.exe\"");
  data.program.clear();
  EXPECT_TRUE(WizardFinish::commands(data, 8, names).empty());
  // An account that does not split gives an empty account name; games other than the
  // two kinds of World of Warcraft log in without email.
  data.program = "rom.exe";
  data.game = WizardData::kRunesOfMagic;
  data.accounts = {"lonely"};
  const Command c = WizardFinish::commands(data, 1, {}).front();
  EXPECT_EQ(std::string(c.email.c_str()), "lonely");
  EXPECT_EQ(std::string(c.subAccount.c_str()), "");
  EXPECT_EQ(c.useAccount, 0);
}

TEST(WizardFinishTest, CpuMasksByProcessorCount) {
  struct Row {
    uint32_t cpus;
    uint64_t masks[6];
  };
  const Row rows[] = {
      {1, {0, 0, 0, 0, 0, 0}},
      {2, {0, 0, 0, 0, 0, 0}},
      {3, {0x3, 0x6, 0x5, 0x3, 0x6, 0x3}},
      {4, {0x3, 0x6, 0xC, 0x9, 0x6, 0x3}},
      {6, {0x9, 0x12, 0x24, 0x12, 0x9, 0x9}},
      {8, {0x11, 0x22, 0x44, 0x88, 0x22, 0x11}},
      {16, {0, 0, 0, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    for (int i = 0; i < 6; ++i) EXPECT_EQ(WizardFinish::cpuMask(r.cpus, i), r.masks[i]) << r.cpus << " " << i;
  }
}

TEST(WizardFinishTest, DoNotPassKeysForTheMovementAnswers) {
  struct Row {
    bool arrows, wasd, numlock;
    std::vector<uint32_t> codes;
  };
  const Row rows[] = {
      {false, true, true, {87, 65, 83, 68, 144, 44}},
      {true, false, false, {38, 40, 37, 39, 44}},
      {false, false, false, {44}},
      {true, true, true, {38, 40, 37, 39, 87, 65, 83, 68, 144, 44}},
  };
  for (const Row& r : rows) {
    WizardData data;
    data.arrows = r.arrows, data.wasd = r.wasd, data.numlockAutoRun = r.numlock;
    EXPECT_EQ(WizardFinish::doNotPassCodes(data), r.codes);
  }
}

TEST_F(WizardTest, FinishOnTheWelcomePageAppliesTheFirstAnswers) {
  wizard("[general]\nversion=1923\n[donotpass]\nstrict=1\nnum_dnp_keys=0\n");
  const SetupWizardModel::Outcome out = model->finish();
  EXPECT_EQ(out.startupLine, "");
  EXPECT_EQ(settings->maximizerEnabled, 1);
  EXPECT_EQ(settings->dnpStrict, 0);
  EXPECT_EQ(settings->autoAdd, 0);
  EXPECT_EQ(settings->doNotPass.size(), 6u);  // WASD, NUMLOCK, Print Screen
  Key comma;
  EXPECT_TRUE(settings->mouseMap.get(Key(5, 0, 0), comma));
  EXPECT_EQ(comma.code(), 188u);
  EXPECT_EQ(settings->commands.size(), 0u);
  EXPECT_EQ(engine_.lines(), (Lines{"setup open", "regions 0", "save", "setup closed"}));
}

TEST_F(WizardTest, ASecondRunReplacesItsCommandsAndKeepsOthers) {
  wizard(
      "[general]\nversion=1923\n[commands]\ncount=2\ncommand_00=wow1\naction_00=old.exe\nuname_00=1.'me@x.com WoW1'\n"
      "command_01=tank\naction_01=t.exe\n");
  model->data().program = "C:\\WoW\\wow.exe";
  EXPECT_EQ(model->data().accounts, (Lines{"me@x.com  WoW1"}));
  goTo(SetupWizardModel::kAccounts);
  addAccount("me@x.com", "WoW2");
  model->finish();
  EXPECT_EQ(settings->commands.size(), 3u);
  Command c;
  ASSERT_TRUE(settings->commands.get(KaString("wow1"), c));
  EXPECT_EQ(std::string(c.action.c_str()), "C:\\WoW\\wow.exe");
  EXPECT_TRUE(settings->commands.get(KaString("tank"), c));
}

TEST_F(WizardTest, AFailedSaveIsReported) {
  wizard();
  engine_.saveResult = false;
  EXPECT_TRUE(model->finish().saveFailed);
}

}  // namespace
