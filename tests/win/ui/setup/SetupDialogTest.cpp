// The settings dialog driven as a user drives it (SendInput from a user's thread),
// with the engine's raw notifications fired from that thread as the engine's input
// thread fires them: the mouse-map panel takes a mouse button clicked into its box
// and a key pressed into the other, "+" pairs them, and "Ok" applies and saves once;
// "Cancel" applies nothing; a value one panel refuses keeps the dialog open on its
// field while the other panels' changes are applied.

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/mouse/RawMouseEvent.h"
#include "engine/settings/Settings.h"
#include "foundation/MsgArgs.h"
#include "foundation/MsgCB.h"
#include "platform/IInput.h"
#include "platform/Platform.h"
#include "platform/win32/Win32Secrets.h"
#include "platform/win32/Win32Sound.h"
#include "resources/setup.h"
#include "tests/support/RecordingEngineControl.h"
#include "tests/support/win32/PrivateFolderSystem.h"
#include "tests/support/win32/SyntheticUser.h"
#include "tests/support/win32/WindowTestKit.h"
#include "ui/setup/win32/SetupCoreDlg.h"

namespace {

constexpr int kMouseMapIndex = 7, kMiscIndex = 6;

// A message box of the test's own that is shown now (not the dialog), or null.
HWND messageBoxOver(HWND dialog) {
  struct Search {
    HWND dialog, found;
  } search{dialog, nullptr};
  EnumThreadWindows(
      GetWindowThreadProcessId(dialog, nullptr),
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        char name[16] = {};
        GetClassNameA(w, name, sizeof name);
        if (w == s->dialog || std::string(name) != "#32770" || !IsWindowVisible(w)) return TRUE;
        s->found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class SetupDialogTest : public ::testing::Test {
 protected:
  SetupDialogTest() : system_("setupdialog"), settings_(platform_) {
    platform_.system = &system_;
    platform_.secrets = &secrets_;
    platform_.sound = &sound_;
    settings_.loadSettings();
    MonitorInfo m;
    m.rect = KaRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    lstrcpyA(m.device, "\\\\.\\DISPLAY1");
    monitors_.push_back(m);
    dialog_ = std::make_unique<SetupCoreDlg>(
        SetupCoreDlg::Parts{engine_, settings_, platform_, keys_, &mice_, monitors_}, false);
    window_ = dialog_->create(nullptr);
    if (!window_) return;
    SetWindowPos(window_, HWND_TOPMOST, 60, 60, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(window_);
    window_test::pumpMessages();
  }
  ~SetupDialogTest() override {
    dialog_.reset();
    window_test::pumpMessages();
  }

  HWND control(SetupModel::Panel panel, int id) { return GetDlgItem(dialog_->view(panel)->window(), id); }
  std::string text(HWND control) {
    char buffer[256] = {};
    GetWindowTextA(control, buffer, sizeof buffer);
    return buffer;
  }
  POINT middleOf(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    return SyntheticUser::middle(r);
  }

  // ---- the engine's side, fired from the user's thread as the input thread fires them
  // The button let go over a window (the hook names the window under the pointer).
  void mouseReleased(HWND over, uint32_t message, uint32_t button, int32_t modifiers) {
    RawMouseEvent raw;
    raw.window = reinterpret_cast<WindowHandle>(over);
    raw.message = message;
    raw.changed = raw.released = button;
    raw.modifiers = static_cast<uint32_t>(modifiers);
    MsgArgs args;
    args.add_pointer(&raw);
    mice_.fire(&args);
  }
  // A key pressed and let go, as the engine tells both.
  void keyPressed(uint32_t vk) {
    KeyHookRecord record;
    record.vk = vk;
    for (int message : {WM_KEYDOWN, WM_KEYUP}) {
      MsgArgs args;
      args.add_pointer(&record).add_int(0).add_int(0).add_int(0).add_int(0).add_int(message);
      keys_.fire(&args);
    }
  }

  // Chooses a panel in the dialog's list with the keyboard.
  void choose(SyntheticUser& u, int index) {
    u.click(middleOf(GetDlgItem(window_, IDC_SETUP_LIST)));
    u.key(VK_HOME);
    for (int i = 0; i < index; ++i) u.key(VK_DOWN);
  }

  PrivateFolderSystem system_;
  Win32Secrets secrets_;
  Win32Sound sound_;
  Platform platform_;
  Settings settings_;
  RecordingEngineControl engine_;
  MsgCB keys_, mice_;
  std::vector<MonitorInfo> monitors_;
  std::unique_ptr<SetupCoreDlg> dialog_;
  HWND window_ = nullptr;
  SyntheticUser user_;
};

TEST_F(SetupDialogTest, AMouseButtonClickedIntoTheMouseMapIsPairedWithAKeyAndApplied) {
  ASSERT_TRUE(window_);
  EXPECT_EQ(dialog_->shown(), SetupModel::kGeneral);
  EXPECT_EQ(engine_.lines(), std::vector<std::string>{"setup open"});
  HWND mouseBox = control(SetupModel::kMouseMap, IDC_MM_MOUSE);
  HWND keyBox = control(SetupModel::kMouseMap, IDC_MM_KEY);
  const bool done = user_.act(
      [&](SyntheticUser& u) {
        choose(u, kMouseMapIndex);
        if (!u.waitFor([&] { return IsWindowVisible(mouseBox) != FALSE; }, "the mouse-map panel")) return;
        u.click(middleOf(mouseBox));
        u.waitFor([&] { return u.focus() == mouseBox; }, "the focus in the mouse box");
        mouseReleased(mouseBox, WM_RBUTTONUP, 2, 4);
        u.waitFor([&] { return text(mouseBox) == "LCTRL+RBUTTON"; }, "the button in the mouse box");
        // The hook sees a click before the window it goes to takes the focus: the
        // button let go over the key box is the user going there, not a button for
        // the mouse box (which still has the focus now).
        mouseReleased(keyBox, WM_LBUTTONUP, 1, 0);
        u.click(middleOf(keyBox));
        u.waitFor([&] { return u.focus() == keyBox; }, "the focus in the key box");
        keyPressed('G');
        u.waitFor([&] { return text(keyBox) == "G"; }, "the key in the key box");
        u.click(middleOf(control(SetupModel::kMouseMap, IDC_MM_ADD)));
        u.waitFor([&] { return text(keyBox) == "<click here and hit a key>"; }, "the pair added");
        u.click(middleOf(GetDlgItem(window_, IDC_SETUP_OK)));
        u.waitFor([&] { return !IsWindow(window_); }, "the dialog to close");
      },
      window_);
  ASSERT_TRUE(done) << user_.what();
  Key mapped;
  ASSERT_TRUE(settings_.mouseMap.get(Key(2, 4, 4), mapped));
  EXPECT_EQ(mapped.name(), "G");
  EXPECT_EQ(engine_.lines(), (std::vector<std::string>{"setup open", "quietly 4 off", "save", "setup closed"}));
}

TEST_F(SetupDialogTest, CancelAppliesNothing) {
  ASSERT_TRUE(window_);
  HWND keyBox = control(SetupModel::kMouseMap, IDC_MM_KEY);
  const bool done = user_.act(
      [&](SyntheticUser& u) {
        choose(u, kMouseMapIndex);
        if (!u.waitFor([&] { return IsWindowVisible(keyBox) != FALSE; }, "the mouse-map panel")) return;
        const HWND mouseBox = control(SetupModel::kMouseMap, IDC_MM_MOUSE);
        u.click(middleOf(mouseBox));
        // The box takes a button only while it has the focus: without it, Add would
        // find no button and say so in a message box, which Cancel cannot close.
        u.waitFor([&] { return u.focus() == mouseBox; }, "the focus in the mouse box");
        mouseReleased(mouseBox, WM_LBUTTONUP, 1, 0);
        u.waitFor([&] { return text(mouseBox) == "LBUTTON"; }, "the button in the mouse box");
        u.click(middleOf(keyBox));
        u.waitFor([&] { return u.focus() == keyBox; }, "the focus in the key box");
        keyPressed('H');
        u.waitFor([&] { return text(keyBox) == "H"; }, "the key in the key box");
        u.click(middleOf(control(SetupModel::kMouseMap, IDC_MM_ADD)));
        u.click(middleOf(GetDlgItem(window_, IDC_SETUP_CANCEL)));
        u.waitFor([&] { return !IsWindow(window_); }, "the dialog to close");
      },
      window_);
  ASSERT_TRUE(done) << user_.what();
  EXPECT_EQ(settings_.mouseMap.size(), 0u);
  EXPECT_EQ(engine_.lines(), (std::vector<std::string>{"setup open", "setup closed"}));
}

TEST_F(SetupDialogTest, ARefusedValueKeepsTheDialogOnItsFieldAndTheOtherPanelsAreApplied) {
  ASSERT_TRUE(window_);
  HWND port = control(SetupModel::kGeneral, IDC_GEN_PORT);
  HWND multiple = control(SetupModel::kMisc, IDC_MISC_MULTIPLE);
  std::string told;
  const bool done = user_.act(
      [&](SyntheticUser& u) {
        u.click(middleOf(port));
        if (!u.waitFor([&] { return u.focus() == port; }, "the focus in the port box")) return;
        u.key(VK_END);
        for (int i = 0; i < 6; ++i) u.key(VK_BACK);
        u.type("0");  // no port
        choose(u, kMiscIndex);
        if (!u.waitFor([&] { return IsWindowVisible(multiple) != FALSE; }, "the misc panel")) return;
        u.click(middleOf(multiple));
        u.waitFor([&] { return SendMessageA(multiple, BM_GETCHECK, 0, 0) == BST_CHECKED; }, "the box checked");
        u.click(middleOf(GetDlgItem(window_, IDC_SETUP_OK)));
        HWND box = nullptr;
        if (!u.waitFor([&] { return (box = messageBoxOver(window_)) != nullptr; }, "the refusal")) return;
        char text[512] = {};
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        told = text;
        u.key(VK_RETURN);
        u.waitFor([&] { return messageBoxOver(window_) == nullptr && u.focus() == port; },
                  "the focus back in the refused field");
      },
      window_);
  ASSERT_TRUE(done) << user_.what();
  EXPECT_NE(told.find("local port"), std::string::npos) << told;
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_EQ(dialog_->shown(), SetupModel::kGeneral);
  EXPECT_EQ(text(port), "0");  // kept for the user to put right
  // The misc panel's change is in use and saved.
  EXPECT_EQ(settings_.multipleInstances, 1);
  EXPECT_EQ(engine_.lines(), (std::vector<std::string>{"setup open", "save"}));
}

// Where hotstrings are typed, the keymap panel says how many of their characters
// count (longer ones are cut there, and labels compare by those).
TEST_F(SetupDialogTest, TheKeymapPanelSaysHowMuchOfAHotstringCounts) {
  ASSERT_TRUE(window_);
  HWND box = control(SetupModel::kKeymap, IDC_KM_HOTSTRING);
  HWND note = control(SetupModel::kKeymap, IDC_KM_HOTSTRING_NOTE);
  ASSERT_NE(note, nullptr);
  EXPECT_NE(text(note).find(std::to_string(Key::kLabelChars) + " characters"), std::string::npos) << text(note);
  RECT b, n;
  GetWindowRect(box, &b);
  GetWindowRect(note, &n);
  EXPECT_GE(n.top, b.bottom) << "below the hotstring box";
  EXPECT_LT(n.top - b.bottom, b.bottom - b.top) << "right below it";
  EXPECT_LT(n.left, b.right);
  EXPECT_GT(n.right, b.left);
  RECT panel;
  GetClientRect(GetParent(note), &panel);
  MapWindowPoints(nullptr, GetParent(note), reinterpret_cast<POINT*>(&n), 2);
  EXPECT_LE(n.bottom, panel.bottom) << "on the panel";
}

// The About panel's label is the link to the home page (the user guide by default).
TEST_F(SetupDialogTest, TheAboutPanelsLabelIsALink) {
  ASSERT_TRUE(window_);
  HWND label = control(SetupModel::kAbout, IDC_ABOUT_TEXT);
  EXPECT_NE(GetWindowLongA(label, GWL_STYLE) & SS_NOTIFY, 0) << "it takes the mouse";
  LOGFONTA font = {};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)), sizeof font, &font);
  EXPECT_TRUE(font.lfUnderline);
}

}  // namespace
