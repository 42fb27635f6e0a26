// The panels that edit lists (do-not-pass, round-robin, keymap editor, mouse-map):
// keys and buttons captured into working copies, Delete in the grid, the rows in
// step with the copies, the keymap file written and read, and apply writing the
// engine's lists only when they changed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/keys/KeymapCache.h"
#include "engine/mouse/RawMouseEvent.h"
#include "foundation/MsgArgs.h"
#include "platform/WinValues.h"
#include "resources/setup.h"
#include "tests/support/SetupPanelFixture.h"
#include "ui/setup/KeyListPanelModel.h"
#include "ui/setup/KeymapPanelModel.h"
#include "ui/setup/MouseMapPanelModel.h"

namespace {

using Lines = std::vector<std::string>;
constexpr uint32_t kF1 = 0x70;
constexpr int kGrid = SetupPanelModel::kGridId;

const char* const kFile =
    "[general]\nversion=1923\n"
    "[donotpass]\nstrict=0\nwhitelist=0\ncount=1\nkey_00=68.0\n"
    "[roundrobin]\ncount=2\nkey_00=50.0\nkey_01=51.0\n"
    "[mousemap]\ncount=1\nmmap_00=m(2.0.0):k(70.0.0)\n";

template <typename Model>
Lines rowTexts(Model& m) {
  m.list().sync();
  Lines out;
  for (int i = 0; i < m.list().rows().count(); ++i) {
    KaGridRow* row = m.list().rows().at(i);
    std::string line = row->cellText(0);
    for (int c = 1; c < row->cellCount(); ++c) line += "|" + row->cellText(c);
    out.push_back(line);
  }
  return out;
}

TEST_F(SetupPanelFixture, DoNotPassKeysArePressedInOnceEach) {
  Settings& s = settingsFrom(kFile);
  KeyListPanelModel model(s, KeyListPanelModel::Kind::kDoNotPass);
  EXPECT_EQ(model.form().text(IDC_DNP_KEY), "<click here and hit a key>");
  EXPECT_EQ(rowTexts(model), Lines{"D"});
  press(model, IDC_DNP_KEY, 'E');
  press(model, IDC_DNP_KEY, 'E');
  press(model, IDC_DNP_KEY, winval::VK_LSHIFT, Key::kLShift);
  press(model, IDC_DNP_KEY, 'A', Key::kLShift);
  EXPECT_EQ(rowTexts(model), (Lines{"LSHIFT+A", "D", "E"}));
  EXPECT_EQ(model.list().takeSelection(), 0);  // the key just added
  press(model, IDC_DNP_KEY, RawKeyEvent::kDelete);  // in the box, Delete is a key like any other
  EXPECT_EQ(rowTexts(model), (Lines{"DELETE", "LSHIFT+A", "D", "E"}));
  check(model, IDC_DNP_STRICT, true);
  model.apply();
  EXPECT_EQ(changedLines(s), (Lines{"-donotpass/strict=0", "-donotpass/count=1", "-donotpass/key_00=68.0",
                                    "+donotpass/strict=1", "+donotpass/count=4", "+donotpass/key_00=46.0",
                                    "+donotpass/key_01=65.1", "+donotpass/key_02=68.0", "+donotpass/key_03=69.0"}));
}

TEST_F(SetupPanelFixture, DeleteInTheGridRemovesTheSelectedRowAndClearEmptiesTheList) {
  Settings& s = settingsFrom(kFile);
  KeyListPanelModel model(s, KeyListPanelModel::Kind::kRoundRobin);
  EXPECT_EQ(rowTexts(model), (Lines{"2", "3"}));
  model.selectRow(model.list().rowOf(Key('2', 0, 0)));
  press(model, kGrid, RawKeyEvent::kDelete);
  EXPECT_EQ(rowTexts(model), Lines{"3"});
  press(model, kGrid, 'X');  // other keys in the grid are nothing
  EXPECT_EQ(rowTexts(model), Lines{"3"});
  model.apply();
  EXPECT_EQ(changedLines(s), (Lines{"-roundrobin/count=2", "-roundrobin/key_00=50.0", "-roundrobin/key_01=51.0",
                                    "+roundrobin/count=1", "+roundrobin/key_00=51.0"}));
  click(model, IDC_LIST_CLEAR);
  EXPECT_EQ(rowTexts(model), Lines{});
  model.apply();
  EXPECT_EQ(s.roundRobinKeys.size(), 0u);
}

TEST_F(SetupPanelFixture, AKeyListIsSortedByAClickOnItsHeaderAndStaysSo) {
  Settings& s = settingsFrom(kFile);
  KeyListPanelModel model(s, KeyListPanelModel::Kind::kDoNotPass);
  press(model, IDC_DNP_KEY, 'Z');
  press(model, IDC_DNP_KEY, kF1);
  press(model, IDC_DNP_KEY, 'M');
  model.list().columns().click(0);
  EXPECT_EQ(rowTexts(model), (Lines{"D", "F1", "M", "Z"}));
  model.list().columns().click(0);
  EXPECT_EQ(rowTexts(model), (Lines{"Z", "M", "F1", "D"}));
  press(model, IDC_DNP_KEY, 'E');
  EXPECT_EQ(rowTexts(model), (Lines{"Z", "M", "F1", "E", "D"}));
  EXPECT_EQ(model.list().takeSelection(), 3);  // the key just added, where the sort put it
  // The engine gets the keys whatever the grid's order.
  model.apply();
  EXPECT_EQ(s.doNotPass.size(), 5u);
}

TEST_F(SetupPanelFixture, AnUnchangedRoundRobinListKeepsItsTurn) {
  Settings& s = settingsFrom(kFile);
  s.roundRobinKeys.with([](auto& keys) { keys.begin()->second = 77; });
  KeyListPanelModel model(s, KeyListPanelModel::Kind::kRoundRobin);
  model.apply();
  uint32_t last = 0;
  s.roundRobinKeys.get(Key('2', 0, 0), last);
  EXPECT_EQ(last, 77u);
}

// ---- the keymap editor

class KeymapEditorTest : public SetupPanelFixture {
 protected:
  std::string file(const char* name) { return dir_.file(name); }
  void enter(uint32_t code, int32_t modifiers, const std::string& hotstring) {
    press(model, IDC_KM_KEY, code, modifiers);
    type(model, IDC_KM_HOTSTRING, hotstring);
    click(model, IDC_KM_ADD);
  }
  KeymapPanelModel model{engine_};
};

TEST_F(KeymapEditorTest, APressedKeyAndATypedHotstringMakeAnEntry) {
  press(model, IDC_KM_KEY, kF1, Key::kLCtrl);
  EXPECT_EQ(model.form().text(IDC_KM_KEY), "LCTRL+F1");
  type(model, IDC_KM_HOTSTRING, "heal");
  click(model, IDC_KM_ADD);
  EXPECT_EQ(rowTexts(model), Lines{"LCTRL+F1|heal"});
  EXPECT_EQ(model.form().text(IDC_KM_KEY), "<key>");
  EXPECT_EQ(model.form().text(IDC_KM_HOTSTRING), "");
  // The same key again replaces its entry; pressing it shows what it stands for.
  press(model, IDC_KM_KEY, kF1, Key::kLCtrl);
  EXPECT_EQ(model.form().text(IDC_KM_HOTSTRING), "heal");
  type(model, IDC_KM_HOTSTRING, "cure");
  click(model, IDC_KM_ADD);
  EXPECT_EQ(rowTexts(model), Lines{"LCTRL+F1|cure"});
}

TEST_F(KeymapEditorTest, KeysAndHotstringsStayUnderTheirColumnsWhenTheUserMovesThem) {
  enter(kF1, 0, "heal");
  model.list().sync();
  KaHeaderObj& columns = model.list().columns();
  columns.move(1, 0);  // "hotstring" dragged in front of "key"
  enter('2', 0, "two");
  model.list().sync();
  const GridRows& rows = model.list().rows();
  ASSERT_EQ(rows.count(), 2);
  Lines shown;
  for (int i = 0; i < rows.count(); ++i) {
    shown.push_back(rows.at(i)->cell(columns.find("key"))->text() + " > " +
                    rows.at(i)->cell(columns.find("hotstring"))->text());
  }
  EXPECT_EQ(shown, (Lines{"2 > two", "F1 > heal"}));
}

TEST_F(KeymapEditorTest, HotstringsKeepWhatAFileLineCanCarry) {
  const struct {
    std::string typed, stored;
  } cases[] = {
      {"a)b", "a.b"},
      {std::string(40, 'x'), std::string(31, 'x')},
      {"tab\there", "tab.here"},
      {"caf\xe9", "caf."},
  };
  for (const auto& c : cases) EXPECT_EQ(KeymapPanelModel::hotstringText(c.typed), c.stored) << c.typed;
}

TEST_F(KeymapEditorTest, AnEntryNeedsAKeyAndAHotstring) {
  type(model, IDC_KM_HOTSTRING, "heal");
  click(model, IDC_KM_ADD);
  EXPECT_EQ(model.form().takeNotices().size(), 1u);
  press(model, IDC_KM_KEY, 'A');
  type(model, IDC_KM_HOTSTRING, "   ");
  click(model, IDC_KM_ADD);
  EXPECT_EQ(model.form().takeNotices().size(), 1u);
  EXPECT_EQ(model.form().takeFocus(), IDC_KM_HOTSTRING);
  EXPECT_EQ(rowTexts(model), Lines{});
}

TEST_F(KeymapEditorTest, SaveWritesTheFileThatTheEngineReads) {
  enter(kF1, 0, "heal");
  enter('1', Key::kLShift, "big heal");
  type(model, IDC_KM_DESCRIPTION, "healer");
  click(model, IDC_KM_SAVE);
  const auto request = model.takeFileRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_TRUE(request->save);
  model.onFileChosen(IDC_KM_SAVE, file("heal.kcl"));
  EXPECT_EQ(read_bytes(file("heal.kcl")), "healer\nk(49.1.1):hs(big heal)\nk(112.0.0):hs(heal)\n");
  EXPECT_EQ(model.form().text(IDC_KM_FILE), file("heal.kcl"));
  EXPECT_FALSE(model.modified());
  std::string name;
  std::map<Key, Key> entries;
  ASSERT_TRUE(KeymapCache::readFile(file("heal.kcl").c_str(), name, entries));
  EXPECT_EQ(name, "healer");
  EXPECT_EQ(entries.size(), 2u);
}

TEST_F(KeymapEditorTest, ApplySavesAndHasTheClonesReadTheirKeymapsAgain) {
  EXPECT_FALSE(model.validate());
  model.apply();
  EXPECT_TRUE(engine_.lines().empty());  // nothing changed: nothing read again
  enter(kF1, 0, "heal");
  model.form().collectText(IDC_KM_FILE, file("a.kcl"));
  EXPECT_FALSE(model.validate());
  model.apply();
  EXPECT_EQ(read_bytes(file("a.kcl")), "^\nk(112.0.0):hs(heal)\n");
  EXPECT_EQ(engine_.lines(), Lines{"reload keymaps"});
  // Deleting an entry is written too.
  enter('2', 0, "two");
  model.list().sync();
  model.selectRow(model.list().rowOf(Key(kF1, 0, 0)));
  press(model, kGrid, RawKeyEvent::kDelete);
  model.apply();
  EXPECT_EQ(read_bytes(file("a.kcl")), "^\nk(50.0.0):hs(two)\n");
}

// Entries with no file yet do not keep the settings from being applied: apply asks
// for the file with the Save chooser, as "save" does.
TEST_F(KeymapEditorTest, ApplyAsksForAFileWhenTheEntriesHaveNone) {
  enter(kF1, 0, "heal");
  EXPECT_FALSE(model.validate());
  model.apply();
  auto request = model.takeFileRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_TRUE(request->save);
  EXPECT_EQ(request->filter, KeymapPanelModel::kFilter);
  EXPECT_EQ(request->extension, "kcl");
  EXPECT_TRUE(engine_.lines().empty());  // nothing written yet: nothing to read again
  // Cancelled: nothing is written, and the next apply asks again.
  model.apply();
  request = model.takeFileRequest();
  ASSERT_TRUE(request.has_value());
  model.onFileChosen(request->id, file("chosen.kcl"));
  EXPECT_EQ(read_bytes(file("chosen.kcl")), "^\nk(112.0.0):hs(heal)\n");
  EXPECT_EQ(model.form().text(IDC_KM_FILE), file("chosen.kcl"));
  EXPECT_EQ(engine_.lines(), Lines{"reload keymaps"});
  model.apply();  // saved and read: nothing more to do
  EXPECT_FALSE(model.takeFileRequest().has_value());
  EXPECT_EQ(engine_.lines(), Lines{"reload keymaps"});
  // "save" alone writes the file; only apply has the clones read it again.
  enter('2', 0, "two");
  model.form().collectText(IDC_KM_FILE, "");
  click(model, IDC_KM_SAVE);
  request = model.takeFileRequest();
  ASSERT_TRUE(request.has_value());
  model.onFileChosen(request->id, file("other.kcl"));
  EXPECT_EQ(read_bytes(file("other.kcl")), "^\nk(50.0.0):hs(two)\nk(112.0.0):hs(heal)\n");
  EXPECT_EQ(engine_.lines(), Lines{"reload keymaps"});
}

TEST_F(KeymapEditorTest, AnEmptyListIsNeverSaved) {
  model.form().collectText(IDC_KM_FILE, file("none.kcl"));
  click(model, IDC_KM_SAVE);
  EXPECT_FALSE(model.takeFileRequest().has_value());
  model.apply();
  EXPECT_EQ(read_bytes(file("none.kcl")), "");
}

TEST_F(KeymapEditorTest, LoadReadsBothLineFormsAndACancelledLoadLeavesItEmpty) {
  write_bytes(file("old.kcl"), "tank\nk(65.0):hs(taunt)\nk(112.3866625.0):hs(heal)\nnot an entry\n");
  enter('Z', 0, "zed");
  click(model, IDC_KM_LOAD);
  EXPECT_EQ(rowTexts(model), Lines{});  // emptied before the chooser opens
  ASSERT_TRUE(model.takeFileRequest().has_value());
  model.onFileChosen(IDC_KM_LOAD, file("old.kcl"));
  EXPECT_EQ(model.form().text(IDC_KM_DESCRIPTION), "tank");
  EXPECT_EQ(model.form().text(IDC_KM_FILE), file("old.kcl"));
  EXPECT_EQ(rowTexts(model), (Lines{"A|taunt", "F1|heal"}));
  model.list().sync();
  model.selectRow(model.list().rowOf(Key(65, 0, 0)));
  EXPECT_EQ(model.form().text(IDC_KM_HOTSTRING), "taunt");
  model.onFileChosen(IDC_KM_LOAD, file("missing.kcl"));
  EXPECT_EQ(model.form().takeNotices().size(), 1u);
}

// ---- the mouse map

PanelMouseEvent mouseEvent(uint32_t message, uint32_t released, int32_t modifiers = 0) {
  PanelMouseEvent e;
  e.message = message;
  e.released = e.changed = released;
  e.modifiers = modifiers;
  return e;
}

TEST_F(SetupPanelFixture, AMouseButtonIsTakenWhenItIsLetGoAndPairedWithAKey) {
  Settings& s = settingsFrom(kFile);
  MouseMapPanelModel model(s);
  EXPECT_EQ(rowTexts(model), Lines{"RBUTTON|F"});
  model.onMouse(mouseEvent(winval::WM_LBUTTONDOWN, 0), IDC_MM_MOUSE);
  EXPECT_EQ(model.form().text(IDC_MM_MOUSE), "<click here>");
  click(model, IDC_MM_ADD);  // one side alone adds nothing
  EXPECT_EQ(model.form().takeNotices().size(), 1u);
  model.onMouse(mouseEvent(winval::WM_XBUTTONUP, PanelMouseEvent::kX1, Key::kLCtrl), IDC_MM_MOUSE);
  EXPECT_EQ(model.form().text(IDC_MM_MOUSE), "LCTRL+XBUTTON1");
  model.onMouse(mouseEvent(winval::WM_LBUTTONUP, PanelMouseEvent::kLeft), IDC_MM_KEY);  // not the mouse box
  EXPECT_EQ(model.form().text(IDC_MM_MOUSE), "LCTRL+XBUTTON1");
  click(model, IDC_MM_ADD);
  EXPECT_EQ(rowTexts(model), Lines{"RBUTTON|F"});
  // The key box takes a key when it is let go: Shift+G, with the Shift let go last.
  model.onKey(keyEvent(winval::VK_LSHIFT, Key::kLShift), IDC_MM_KEY);
  model.onKey(keyEvent('G', Key::kLShift), IDC_MM_KEY);
  EXPECT_EQ(model.form().text(IDC_MM_KEY), "<click here and hit a key>");
  model.onKey(keyEvent('G', Key::kLShift, winval::WM_KEYUP), IDC_MM_KEY);
  model.onKey(keyEvent(winval::VK_LSHIFT, 0, winval::WM_KEYUP), IDC_MM_KEY);
  EXPECT_EQ(model.form().text(IDC_MM_KEY), "LSHIFT+G");
  press(model, IDC_MM_KEY, 'G');
  EXPECT_EQ(model.form().text(IDC_MM_KEY), "G");
  click(model, IDC_MM_ADD);
  EXPECT_EQ(rowTexts(model), (Lines{"RBUTTON|F", "LCTRL+XBUTTON1|G"}));
  EXPECT_EQ(model.form().text(IDC_MM_KEY), "<click here and hit a key>");
  model.apply();
  EXPECT_EQ(changedLines(s), (Lines{"-mousemap/count=1", "+mousemap/count=2", "+mousemap/mmap_01=m(5.4.4):k(71.0.0)"}));
}

TEST(PanelMouseEventTest, ButtonsGiveTheirCodesInOrder) {
  const struct {
    uint32_t bits;
    uint32_t code;
  } cases[] = {{1, 1}, {8, 5}, {16, 6}, {2, 2}, {4, 4}, {0x200, 512}, {0x100, 256}, {1 | 2, 1}, {2 | 8, 5}, {0, 0}};
  for (const auto& c : cases) {
    PanelMouseEvent e;
    e.released = c.bits;
    EXPECT_EQ(e.buttonCode(), c.code) << c.bits;
  }
}

// The engine's notification, as its mouse side fires it: one pointer to its record.
TEST(PanelMouseEventTest, ReadsTheEnginesRawMouseRecord) {
  const struct {
    uint32_t message;
    uint32_t mouseData;
    uint32_t released;
    uint32_t code;
  } cases[] = {
      {winval::WM_XBUTTONUP, 0x10000, 8, 5},       {winval::WM_LBUTTONUP, 0, 1, 1},
      {winval::WM_MOUSEWHEEL, 0x00780000, 0, 256},  // forward: 120 in the high word
      {winval::WM_MOUSEWHEEL, 0xFF880000, 0, 512},  // back: -120
      {winval::WM_MOUSEMOVE, 0, 0, 0},
  };
  for (const auto& c : cases) {
    RawMouseEvent raw;
    raw.hook = MouseHookRecord{120, 80, c.mouseData, 0, 7};
    raw.message = c.message;
    raw.window = 0x42;
    raw.released = raw.changed = c.released;
    raw.modifiers = Key::kLCtrl;
    MsgArgs args;
    args.add_pointer(&raw);
    PanelMouseEvent e;
    ASSERT_TRUE(PanelMouseEvent::fromArgs(&args, e)) << c.message;
    EXPECT_EQ(e.buttonCode(), c.code) << c.message;
    EXPECT_EQ(e.x, 120);
    EXPECT_EQ(e.y, 80);
    EXPECT_EQ(e.window, WindowHandle{0x42});
    EXPECT_EQ(e.modifiers, static_cast<int32_t>(Key::kLCtrl));
  }
  PanelMouseEvent untouched;
  untouched.x = 5;
  MsgArgs empty;
  EXPECT_FALSE(PanelMouseEvent::fromArgs(&empty, untouched));
  EXPECT_FALSE(PanelMouseEvent::fromArgs(nullptr, untouched));
  MsgArgs notAPointer;
  notAPointer.add_int(3);
  EXPECT_FALSE(PanelMouseEvent::fromArgs(&notAPointer, untouched));
  EXPECT_EQ(untouched.x, 5);
}

TEST_F(SetupPanelFixture, DeleteInTheMouseMapsGridRemovesThePair) {
  Settings& s = settingsFrom(kFile);
  MouseMapPanelModel model(s);
  model.list().sync();
  model.selectRow(model.list().rowOf(Key(2, 0, 0)));
  press(model, kGrid, RawKeyEvent::kDelete);
  model.apply();
  EXPECT_EQ(s.mouseMap.size(), 0u);
}

}  // namespace
