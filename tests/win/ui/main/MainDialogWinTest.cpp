// The main dialog as the program runs it (modal, on an engine with the real system
// and a settings file of its own), driven by a user on a thread of their own: the
// close ends the program however it is reached, also while the tray's popup runs
// its own message loop; the peer menu's "Run..." sends the typed command line to
// that peer; the keyboard's context menu opens below the selected row; the About
// box links to the user guide beside the program.
#include "ui/main/win32/MainDialog.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/CentralCore.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/CloneRegistry.h"
#include "engine/clones/WinClone.h"
#include "platform/win32/Win32Platform.h"
#include "resources/resource.h"
#include "tests/support/win32/PrivateFolderSystem.h"
#include "tests/support/win32/SyntheticUser.h"
#include "tests/support/win32/WindowTestKit.h"
#include "ui/main/TrayPopupModel.h"
#include "ui/main/win32/AboutBox.h"
#include "ui/main/win32/TrayIcon.h"
#include "ui/main/win32/TrayPopup.h"

namespace {

// A peer PC's row that notes the command lines it is asked to send.
class PeerRow : public WinClone {
 public:
  explicit PeerRow(CloneContext& context) : WinClone(context, 0, false, Clone::kPeerPc) { displayName = "healer"; }
  void windowCommand(int32_t code, int32_t, int32_t, const char* text) override {
    sent.push_back(std::to_string(code) + " " + (text ? text : ""));
    count = static_cast<int>(sent.size());
  }
  std::vector<std::string> sent;  // on the dialog's thread
  std::atomic<int> count{0};
};

// A plain window of this program, standing in for a game window.
HWND gameWindow(const char* title, int x) {
  return CreateWindowExA(0, "STATIC", title, WS_POPUP | WS_VISIBLE | WS_BORDER, x, 700, 150, 100, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

class MainDialogWinTest : public ::testing::Test {
 protected:
  MainDialogWinTest() : system_("maindialog") {
    machine_.platform.system = &system_;
    FILE* f = std::fopen(system_.file("vantrell.ini").c_str(), "wb");
    if (f) {
      std::fputs("[general]\r\nversion=1923\r\nmotd_at_start=0\r\nlast_position=60,60,0\r\n", f);
      std::fclose(f);
    }
    core_ = std::make_unique<CentralCore>(machine_.platform);
    core_->settings().loadSettings();
  }

  // Runs the dialog on this thread until it ends, the user's script meanwhile on a
  // thread of its own with the dialog's window. A dialog still running when the
  // script is done (or given up) is ended with a quit to this thread: rescued()
  // says so.
  void run(const std::function<void(SyntheticUser&, HWND)>& script) {
    const DWORD self = GetCurrentThreadId();
    MainDialog dialog(*core_);
    std::atomic<bool> ended{false};
    std::thread hand([&] {
      HWND main = nullptr;
      if (user_.waitFor([&] { return (main = dialog.KaDialogPanel::handle()) && IsWindowVisible(main); },
                        "the main dialog")) {
        script(user_, main);
      }
      // Patience for the end, then the way out.
      const DWORD start = GetTickCount();
      while (!ended && GetTickCount() - start < 10000) Sleep(10);
      if (!ended) {
        rescued_ = true;
        PostThreadMessageA(self, WM_QUIT, 0, 0);
      }
    });
    result_ = dialog.run();
    ended = true;
    hand.join();
    // The quit the close posted goes on to the loops below the dialog's (the
    // program's end): taken here, so that the next test's dialog can run.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) quitCode_ = static_cast<int>(msg.wParam);
  }
  bool rescued() const { return rescued_; }

  // The tray icon's right click as the shell hands it to the dialog (version 4 form).
  static void trayRightClick(HWND main, POINT at) {
    PostMessageA(main, TrayIcon::kCallbackMessage, MAKEWPARAM(at.x, at.y),
                 MAKELPARAM(WM_CONTEXTMENU, TrayPopupModel::kIconId));
  }
  static HWND list(HWND main) {
    return FindWindowExA(GetDlgItem(main, MainDialog::kGridId), nullptr, WC_LISTVIEWA, nullptr);
  }
  // A row's rectangle on the screen.
  static RECT rowOnScreen(HWND list, int row) {
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  static HWND shownMenu() {
    HWND w = FindWindowA("#32768", nullptr);
    return w && IsWindowVisible(w) ? w : nullptr;
  }
  static HWND popup() {
    HWND w = FindWindowA(TrayPopup::kClassName, nullptr);
    return w && IsWindowVisible(w) ? w : nullptr;
  }
  // The popup opened by a right click on the tray icon once the dialog has settled
  // in front (a popup that loses the foreground closes, as a user's click elsewhere
  // closes it); a click that opened none is made again, as a user would.
  static HWND openPopup(SyntheticUser& u, HWND main) {
    if (!u.waitFor([&] { return GetForegroundWindow() == main; }, "the main dialog in front")) return nullptr;
    for (int attempt = 0; attempt < 3 && !u.failed(); ++attempt) {
      trayRightClick(main, POINT{600, 500});
      const DWORD start = GetTickCount();
      while (GetTickCount() - start < 3000) {
        if (HWND w = popup()) return w;
        Sleep(10);
      }
    }
    u.fail("no popup opened");
    return nullptr;
  }

  PrivateFolderSystem system_;
  Win32Platform machine_;
  std::unique_ptr<CentralCore> core_;
  SyntheticUser user_;
  std::atomic<bool> rescued_{false};
  INT_PTR result_ = 0;
  int quitCode_ = -1;  // the quit left after the run, -1 for none
};

// A close that comes while the popup's loop runs (as the console's Ctrl+C sends it):
// the popup goes and the dialog's run ends, without help.
TEST_F(MainDialogWinTest, ClosingWhileTheTrayPopupIsOpenEndsTheProgram) {
  run([&](SyntheticUser& u, HWND main) {
    if (!openPopup(u, main)) return;
    PostMessageA(main, WM_CLOSE, 0, 0);
    u.waitFor([&] { return !IsWindow(main); }, "the main dialog to end");
  });
  EXPECT_FALSE(user_.failed()) << user_.what();
  EXPECT_FALSE(rescued()) << "the dialog's thread stayed in a message loop";
  EXPECT_EQ(FindWindowA(TrayPopup::kClassName, nullptr), nullptr) << "the popup is left";
  EXPECT_NE(result_, -1);
  EXPECT_EQ(quitCode_, MainDialog::kTrayExit) << "the close's quit";
}

// The clone list's menus: Shift+F10 opens the menu at x 50 of the list and right
// below the selected row, however high the rows are; the peer menu's "Run..." opens
// the command dialog, where Escape sends nothing, and a line typed there and OK go
// to that peer as its command line (code 110).
TEST_F(MainDialogWinTest, TheCloneListsMenus) {
  auto* peer = new PeerRow(core_->cloneRegistry().context());
  ASSERT_TRUE(core_->clones().insert(peer));
  HWND games[] = {gameWindow("one", 100), gameWindow("two", 300)};
  for (HWND g : games) {
    ASSERT_EQ(core_->addWindowClone(reinterpret_cast<WindowHandle>(g), false, "game", false, false, false, false, Key()),
              0);
  }
  RECT last{}, menu{};
  POINT listOrigin{};
  auto statusOf = [](const RECT& r) { return POINT{r.left + 220, (r.top + r.bottom) / 2}; };  // no editor opens there
  auto openRun = [&](SyntheticUser& u, HWND l, int row) -> HWND {
    const POINT status = statusOf(rowOnScreen(l, row));
    u.click(status);
    u.rightClick(status);
    if (!u.waitFor([] { return shownMenu() != nullptr; }, "the peer menu")) return nullptr;
    u.key('U');  // "R&un..."
    HWND ask = nullptr;
    u.waitFor([&] { return (ask = FindWindowA(nullptr, "Clone Command")) && IsWindowVisible(ask); }, "the command dialog");
    HWND box = GetDlgItem(ask, IDC_CLONE_COMMAND);
    u.waitFor([&] { return u.focus() == box; }, "the focus in the command box");
    if (SendMessageA(box, EM_GETLIMITTEXT, 0, 0) != 255) u.fail("the box takes more than 255 characters");
    return ask;
  };
  run([&](SyntheticUser& u, HWND main) {
    HWND l = list(main);
    if (!u.waitFor([&] { return SendMessageA(l, LVM_GETITEMCOUNT, 0, 0) == 3; }, "three rows")) return;
    // The keyboard's menu, below the last row.
    last = rowOnScreen(l, 2);
    ClientToScreen(l, &listOrigin);
    u.click(statusOf(last));
    u.waitFor([&] { return SendMessageA(l, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) == 2; },
              "the third row selected");
    u.chord(VK_SHIFT, VK_F10);
    HWND m = nullptr;
    if (u.waitFor([&] { return (m = shownMenu()) != nullptr; }, "the clone menu")) GetWindowRect(m, &menu);
    u.key(VK_ESCAPE);
    u.waitFor([] { return shownMenu() == nullptr; }, "the menu to close");
    // "Run..." on the peer's row.
    int row = 0;
    while (row < 3 && window_test::listItemText(l, row, 0) != "healer") ++row;
    HWND ask = openRun(u, l, row);
    if (!ask) return;
    u.type("raid");
    u.key(VK_ESCAPE);
    u.waitFor([&] { return !IsWindow(ask); }, "the command dialog to go");
    ask = openRun(u, l, row);
    if (!ask) return;
    u.type("raid;heal");
    u.key(VK_RETURN);
    u.waitFor([&] { return peer->count > 0; }, "the command line sent");
    PostMessageA(main, WM_CLOSE, 0, 0);
    u.waitFor([&] { return !IsWindow(main); }, "the main dialog to end");
  });
  EXPECT_FALSE(user_.failed()) << user_.what();
  EXPECT_EQ(menu.left, listOrigin.x + 50);
  EXPECT_EQ(menu.top, last.bottom) << "row " << last.top << ".." << last.bottom;
  EXPECT_EQ(peer->sent, std::vector<std::string>{"110 raid;heal"});
  for (HWND g : games) DestroyWindow(g);
}

// The About box's link, clicked: the user guide in the program's folder (the build
// names no web address), opened by the shell.
TEST_F(MainDialogWinTest, TheAboutBoxLinksToTheUserGuideBesideTheProgram) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string guide(self);
  guide = guide.substr(0, guide.find_last_of('\\')) + "\\userguide.html";
  AboutBox about(&system_);
  std::vector<std::string> opened;
  about.link().system.shellOpen = [&](const std::string& address) {
    opened.push_back(address);
    return 42;
  };
  std::thread hand([&] {
    HWND box = nullptr;
    if (!user_.waitFor([&] { return (box = FindWindowA(nullptr, "About vantrell")) && IsWindowVisible(box); },
                       "the About box")) {
      return;
    }
    HWND link = GetDlgItem(box, IDC_HOMEPAGE);
    RECT r;
    GetWindowRect(link, &r);
    user_.click(POINT{r.left + 10, (r.top + r.bottom) / 2});
    user_.waitFor([&] { return about.link().visited(); }, "the link to open");
    user_.key(VK_RETURN);
    user_.waitFor([&] { return !IsWindow(box); }, "the About box to close");
    if (IsWindow(box)) PostMessageA(box, WM_COMMAND, IDOK, 0);
  });
  about.runModal(nullptr);
  hand.join();
  EXPECT_FALSE(user_.failed()) << user_.what();
  EXPECT_EQ(opened, std::vector<std::string>{guide});
}
}  // namespace
