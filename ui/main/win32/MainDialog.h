#pragma once
// The program's main window (dialog 102): the clone list, the status line and
// heartbeat, the add/remove/setup buttons, the override, do-not-pass and round-robin
// switches, and the command line with its history. It owns the tray icon, hides in
// the tray when minimised, remembers its place, and is the engine's main window
// (bring-to-front hotkey, start-up command).
//
// Started in the tray (vantrell.exe --minimized), it stays hidden, never the active
// window, until the user brings it forward from the tray; nothing opens at start then
// but the setup wizard of a first run.
//
// Everything here runs on the user-interface thread. Engine notifications (title,
// status, clone list, the start-up command) arrive on engine threads and reach the
// dialog as posted messages or through its 50 ms refresh. The refresh rests once a
// second has gone by without a key or a switch (it then looks once a second, for
// what changes without telling: a peer's ping, a window's title); the next key,
// switch or clone wakes it. A timer message costs the thread several requests to
// the Wine server even when it finds nothing to do.

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/IMainWindow.h"
#include "foundation/MutexGate.h"
#include "ui/main/CloneGrid.h"
#include "ui/main/MainDialogModel.h"
#include "ui/main/RegionMenu.h"
#include "ui/main/win32/TrayIcon.h"
#include "widgets/win32/KaDialogPanel.h"
#include "widgets/win32/KaGrid.h"

class CentralCore;
class MsgArgs;
class MsgCB;

class MainDialog : public KaDialogPanel, public IMainWindow {
 public:
  // Private messages of the dialog.
  static constexpr UINT kRegionSwap = 1639, kClickInAll = 1640, kOpenWizard = 1641;
  static constexpr UINT kTitleChanged = WM_APP + 2, kRunStartup = WM_APP + 3, kMouseHook = WM_APP + 4,
                        kWake = WM_APP + 5;
  static constexpr UINT kRefreshMs = 50;
  // Resting, the refresh looks this often; it rests after this many quiet refreshes.
  static constexpr UINT kRestMs = 1000;
  static constexpr int kQuietRefreshes = 20;
  static constexpr int kGridId = 100;
  static constexpr int kAboutCommand = 16;
  static constexpr int kStartMotd = 32800;  // posted once the dialog is up, when not the first run
  static constexpr int kTrayMotd = 32798, kTrayBringToFront = 32792, kTrayOverride = 32791,
                       kTrayResetPosition = 32825, kTrayExit = 32790;

  // inTray: start hidden in the tray (where there is no tray, it starts as usual).
  explicit MainDialog(CentralCore& core, bool inTray = false);
  ~MainDialog() override;

  // Runs the dialog until the user closes it (or a quit arrives).
  INT_PTR run();

  // ---- the engine's main window
  WindowHandle handle() const override;
  // Any thread: the text is run on the dialog's thread, as if typed there.
  void runCommandLine(const char* text) override;
  // Any thread: the request is run on the dialog's thread (1639, 1640 with a heap
  // copy of the text, or the mouse hook's update).
  bool postRequest(Request request, const std::string& text) override;

 protected:
  void build() override;
  void teardown() override;
  INT_PTR handle(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  static int onTitle(void* context, void* self, MsgArgs* args);
  // Any thread: a key went out or a mode switched; wakes a resting refresh.
  static int onActivity(void* context, void* self, MsgArgs* args);
  void wake();
  void buildGrid();
  void buildCommandLine();
  void placeWindow();
  void wireCommands();
  void refresh();
  // True when the heartbeat or the switches show something new (shown now).
  bool syncHeartbeat();
  bool syncSwitches();
  void pace(UINT ms);
  void rest();
  void connect();
  void removeSelected();
  void shutDown();
  void bringToFront();
  void about();
  void openSetup(bool aboutFirst);
  void openWizard();
  MsgCB* mouseNotification();
  void openMotd(bool automatic);
  void contextMenu(LPARAM lparam);
  void cloneMenuCommand(int id);
  void loadKeymap(uint32_t id);
  void runOnPeer(uint32_t id);
  void engineRequest(LPARAM lparam);
  void addRegionEntry(HMENU menu, WindowHandle window);
  void regionCommand(int id);
  void captureMove();
  void captureEnd();
  void showStatusBeep();

  CentralCore& core_;
  MainDialogModel model_;
  RegionMenu regionMenu_;
  std::unique_ptr<CloneGrid> cloneGrid_;
  KaGrid grid_;
  TrayIcon tray_;
  HICON icon_ = nullptr;
  UINT_PTR refreshTimer_ = 0;
  UINT refreshMs_ = kRefreshMs;
  int quiet_ = 0;  // refreshes in a row that found nothing new
  std::atomic<bool> resting_{false};
  MainDialogModel::Switches shown_;
  bool firstTick_ = true;
  bool inTray_;  // asked for; then kept hidden until brought forward
  bool keepHidden_ = false;
  std::string heartbeat_;
  HWND heartbeatControl_ = nullptr;
  MutexGate startupGate_;
  std::string startup_;  // the start-up command waiting for the dialog's thread
};
