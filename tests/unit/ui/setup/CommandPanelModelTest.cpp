// The command editor and the CPU core chooser: entries stored from the form under
// their lower-cased names, a row change storing the form first, the frame-rate
// clamps, the game group, the CPU range text and mask, and apply writing the
// command table only when it changed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/setup.h"
#include "tests/support/SetupPanelFixture.h"
#include "ui/setup/CommandPanelModel.h"
#include "ui/setup/CpuAffinityModel.h"

namespace {

using Lines = std::vector<std::string>;

const char* const kFile =
    "[general]\nversion=1923\n"
    "[commands]\ncount=1\ncommand_00=wow1\naction_00=C:\\Games\\WoW\\_retail_\\Wow.exe\nregion_00=left\n"
    "uname_00=1.'me@example.com WoW1'\ncpu_00=0000000000000003\nmaxfps_00=30.10\n";

class CommandPanelTest : public SetupPanelFixture {
 protected:
  CommandPanelTest() : settings(settingsFrom(kFile)), model(settings, 0xF) {
    model.setRegionNames({"right", "left", "Left"});
  }
  Lines rows() {
    model.list().sync();
    Lines out;
    for (int i = 0; i < model.list().rows().count(); ++i) out.push_back(model.list().rows().at(i)->cellText(0));
    return out;
  }
  void selectRow(const std::string& name) { model.selectRow(model.list().rowOf(name)); }
  void fill(const std::string& name, const std::string& program) {
    type(model, IDC_CMD_NAME, name);
    type(model, IDC_CMD_PROGRAM, program);
  }
  Settings& settings;
  CommandPanelModel model;
};

TEST_F(CommandPanelTest, ARowShowsItsEntry) {
  EXPECT_EQ(rows(), Lines{"wow1"});
  EXPECT_EQ(model.form().items(IDC_CMD_REGION), (Lines{"left", "right"}));
  selectRow("wow1");
  PanelForm& f = model.form();
  EXPECT_EQ(f.text(IDC_CMD_PROGRAM), "C:\\Games\\WoW\\_retail_\\Wow.exe");
  EXPECT_EQ(f.text(IDC_CMD_REGION), "left");
  EXPECT_EQ(f.text(IDC_CMD_EMAIL), "me@example.com");
  EXPECT_EQ(f.text(IDC_CMD_SUB), "WoW1");
  EXPECT_EQ(f.text(IDC_CMD_HIGH), "30");
  EXPECT_EQ(f.text(IDC_CMD_LOW), "10");
  EXPECT_EQ(f.text(IDC_CMD_CPU), "1-2");
  EXPECT_TRUE(f.enabled(IDC_CMD_EMAIL));
  click(model, IDC_CMD_NEW);
  EXPECT_EQ(f.text(IDC_CMD_NAME), "");
  EXPECT_EQ(f.text(IDC_CMD_CPU), "<press to set>");
  EXPECT_FALSE(f.enabled(IDC_CMD_EMAIL));
}

TEST_F(CommandPanelTest, PlusStoresTheFormUnderItsLowerCasedNameOncePerName) {
  fill("Tank", "C:\\demo\\client.exe");
  press(model, IDC_CMD_HOTKEY, 'T', Key::kLAlt);
  model.setCpuSelection(0x2 | 0x100);  // a CPU outside the allowed ones never gets in
  click(model, IDC_CMD_ADD);
  EXPECT_EQ(rows(), (Lines{"tank", "wow1"}));
  EXPECT_EQ(model.form().text(IDC_CMD_NAME), "");  // the form starts afresh
  fill("TANK", "C:\\demo\\other.exe");
  click(model, IDC_CMD_ADD);
  EXPECT_EQ(rows(), (Lines{"tank", "wow1"}));
  model.apply();
  Command tank;
  ASSERT_TRUE(settings.commands.get(KaString("tank"), tank));
  EXPECT_STREQ(tank.action.c_str(), "C:\\demo\\other.exe");
  EXPECT_EQ(tank.cpuMask, 0u);  // "new" left no CPUs chosen for the second
}

TEST_F(CommandPanelTest, SelectingAnotherRowStoresTheFormAndDropsAnIncompleteOne) {
  selectRow("wow1");
  type(model, IDC_CMD_HIGH, "2500");
  type(model, IDC_CMD_LOW, "-7");
  fill("alt", "C:\\alt.exe");  // renamed: stored as a new entry
  selectRow("wow1");
  EXPECT_EQ(rows(), (Lines{"alt", "wow1"}));
  type(model, IDC_CMD_PROGRAM, "");  // no program: not stored
  selectRow("alt");
  EXPECT_EQ(model.form().text(IDC_CMD_HIGH), "999");
  EXPECT_EQ(model.form().text(IDC_CMD_LOW), "");  // -1 and 0 (leave alone) show as empty
  const auto alt = model.list().valueOf("alt");
  ASSERT_TRUE(alt.has_value());
  EXPECT_EQ(alt->fpsForeground, 999);
  EXPECT_EQ(alt->fpsBackground, -1);
  EXPECT_EQ(alt->cpuMask, 3u);
  EXPECT_FALSE(model.list().contains("wow1") && model.list().valueOf("wow1")->action.empty());
}

TEST_F(CommandPanelTest, DeleteInTheGridRemovesTheEntry) {
  selectRow("wow1");
  press(model, SetupPanelModel::kGridId, RawKeyEvent::kDelete);
  EXPECT_EQ(rows(), Lines{});
  EXPECT_EQ(model.form().text(IDC_CMD_NAME), "");
  model.apply();
  EXPECT_EQ(settings.commands.size(), 0u);
}

TEST_F(CommandPanelTest, UntouchedTheTableStaysAsItWas) {
  selectRow("wow1");
  model.apply();
  EXPECT_EQ(changedLines(settings), Lines{});
}

TEST_F(CommandPanelTest, TheGameGroupFollowsTheProgram) {
  const struct {
    const char* path;
    bool wow;
  } cases[] = {{"C:\\WoW\\WOW.EXE", true}, {"D:\\classic\\WowClassic.exe", true}, {"C:\\demo.exe", false}};
  for (const auto& c : cases) {
    click(model, IDC_CMD_PROGRAM_CHOOSE);
    ASSERT_TRUE(model.takeFileRequest().has_value());
    model.onFileChosen(IDC_CMD_PROGRAM_CHOOSE, c.path);
    EXPECT_EQ(model.form().enabled(IDC_CMD_EMAIL), c.wow) << c.path;
    EXPECT_EQ(model.form().text(IDC_CMD_PROGRAM), c.path);
  }
}

TEST_F(CommandPanelTest, NamesAndAccountsTheFileOrCommandLineCannotHoldAreRefused) {
  const struct {
    int id;
    const char* text;
  } cases[] = {{IDC_CMD_NAME, "wow1;wow2"},      {IDC_CMD_EMAIL, "me @example.com"}, {IDC_CMD_SUB, "Bob's"},
               {IDC_CMD_HIGH, "fast"},            {IDC_CMD_PROGRAM, "a\nb"}};
  for (const auto& c : cases) {
    CommandPanelModel fresh(settings, 0xF);
    fill("tank", "C:\\t.exe");
    fresh.form().collectText(IDC_CMD_NAME, "tank");
    fresh.form().collectText(IDC_CMD_PROGRAM, "C:\\t.exe");
    fresh.form().collectText(c.id, c.text);
    EXPECT_EQ(fresh.validate().id, c.id) << c.text;
    click(fresh, IDC_CMD_ADD);
    EXPECT_EQ(fresh.form().takeNotices().size(), 1u);
    EXPECT_EQ(fresh.list().entries().size(), 1u);  // nothing stored
  }
}

// Each flag box sets its own field of the stored command, and nothing else.
TEST_F(CommandPanelTest, EachFlagBoxSetsItsOwnFieldAlone) {
  const struct {
    int box;
    const char* field;  // the command's key in the settings file
  } cases[] = {
      {IDC_CMD_ON_TOP, "alwaysOnTop_00"},
      {IDC_CMD_RECEIVE_ONLY, "receiveOnly_00"},
      {IDC_CMD_LOCK_FG, "lockInForeground_00"},
      {IDC_CMD_EXCLUDE_RR, "excludeRR_00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    Settings& fresh = settingsFrom(kFile);
    CommandPanelModel editor(fresh, 0xF);
    editor.setRegionNames({"left"});
    editor.selectRow(editor.list().rowOf("wow1"));
    check(editor, c.box, true);
    editor.apply();
    const std::string key = std::string("commands/") + c.field;
    EXPECT_EQ(changedLines(fresh), (Lines{"-" + key + "=0", "+" + key + "=1"}));
  }
}

// What the editor takes for a game account reads back from the settings file as it
// was typed; what the file cannot hold so is refused at its field.
TEST_F(CommandPanelTest, AnAccountIsRefusedOrReadsBackAsTyped) {
  const struct {
    const char* what;
    std::string email, sub;
    int refusedAt;  // 0: taken
  } cases[] = {
      {"plain", "me@example.com", "WoW2", 0},
      {"a blank inside the sub account", "me@example.com", "Wo W2", 0},
      {"a tab inside the sub account", "me@example.com", "Wo\tW2", 0},
      {"blanks after the sub account", "me@example.com", "WoW2  ", 0},
      {"no sub account", "me@example.com", "", 0},
      {"a blank before the e-mail", " me@example.com", "WoW2", IDC_CMD_EMAIL},
      {"a tab before the e-mail", "\tme@example.com", "WoW2", IDC_CMD_EMAIL},
      {"a vertical tab before the e-mail", "\vme@example.com", "WoW2", IDC_CMD_EMAIL},
      {"a tab inside the e-mail", "me\t@example.com", "WoW2", IDC_CMD_EMAIL},
      {"a form feed inside the e-mail", "me\f@example.com", "WoW2", IDC_CMD_EMAIL},
      {"an e-mail of 0, the file's word for none", "0", "WoW2", IDC_CMD_EMAIL},
      {"a blank before the sub account", "me@example.com", " WoW2", IDC_CMD_SUB},
      {"a tab before the sub account", "me@example.com", "\tWoW2", IDC_CMD_SUB},
      {"a vertical tab before the sub account", "me@example.com", "\vWoW2", IDC_CMD_SUB},
      {"a sub account of blanks alone", "me@example.com", "   ", IDC_CMD_SUB},
      {"a sub account of 0, the file's word for none", "me@example.com", "0", IDC_CMD_SUB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CommandPanelModel fresh(settings, 0xF);
    fresh.form().collectText(IDC_CMD_NAME, "tank");
    fresh.form().collectText(IDC_CMD_PROGRAM, "C:\\Games\\WoW\\_retail_\\Wow.exe");
    fresh.form().collectText(IDC_CMD_EMAIL, c.email);
    fresh.form().collectText(IDC_CMD_SUB, c.sub);
    EXPECT_EQ(fresh.validate().id, c.refusedAt);
    if (c.refusedAt != 0) continue;
    click(fresh, IDC_CMD_ADD);
    fresh.apply();
    ASSERT_TRUE(settings.saveSettings());
    Command back;
    ASSERT_TRUE(load(file_text()).commands.get(KaString("tank"), back));
    EXPECT_EQ(std::string(back.email.c_str()), c.email);
    EXPECT_EQ(std::string(back.subAccount.c_str()), c.sub);
  }
}

TEST(CpuAffinityModelTest, RangeTexts) {
  const struct {
    uint64_t selection, allowed;
    const char* text;
  } cases[] = {
      {0b10111, 0xFF, "1-3,5"},  {0, 0xFF, "<press to set>"}, {0b1, 0xFF, "1"},
      {0xF0, 0x30, "5-6"},       {0b1010, 0xFF, "2,4"},       {~uint64_t{0}, ~uint64_t{0}, "1-64"},
      {uint64_t{1} << 63, ~uint64_t{0}, "64"},
  };
  for (const auto& c : cases) EXPECT_EQ(CpuAffinityModel::rangeText(c.selection, c.allowed), c.text);
  EXPECT_EQ(CpuAffinityModel::rangeText(0x5555555555555555, ~uint64_t{0}, 10), "1,3,5,7,9,");
}

TEST(CpuAffinityModelTest, OnlyAllowedCpusCanBeChosen) {
  CpuAffinityModel cpus(0b111, 0b1101);
  EXPECT_EQ(cpus.caption(), "CPU Affinity (3 cores)");
  EXPECT_EQ(cpus.selection(), 0b101u);
  EXPECT_FALSE(cpus.enabled(1));
  cpus.setChecked(1, true);
  cpus.setChecked(3, true);
  cpus.setChecked(0, false);
  EXPECT_EQ(cpus.selection(), 0b1100u);
  EXPECT_EQ(cpus.rangeText(), "3-4");
  EXPECT_EQ(CpuAffinityModel::allowedOr(0), 0xFFu);
  const CpuAffinityModel::Place p = CpuAffinityModel::place(9);
  EXPECT_EQ(p.x, 48);
  EXPECT_EQ(p.y, 48);
}

}  // namespace
