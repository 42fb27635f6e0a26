// vantrell.exe: the engine with its main dialog.
//
// The start follows the application's order: the engine is made and started before
// any window exists (so the keyboard hook belongs to this thread, which then runs
// the dialog's message loop), the process runs above normal priority, the main
// dialog runs until the user closes it, and then the engine is shut down (hooks
// removed, the system's foreground settings restored).
//
// It is a console program so that the title, status and clone lines reach standard
// output, also under Wine. Ctrl+C and closing the console close the main dialog,
// which ends the program the same way as closing the dialog itself.
//
// --no-key-wake: the input thread finds keys only when its back-off sleep ends, as
// it did before the hook learnt to wake it; kept for measuring the difference.
// Each window of this PC is typed into on a delivery lane of its own when the
// machine has processors enough for them (see DeliveryLanes::worthLanes), else in
// turn by the thread that took the key. --key-lanes: the lanes, however many
// processors; --sequential-keys: in turn (the last of the two given counts).
// --minimized: the main dialog starts hidden in the tray (as it does when the
// program is started minimised, from a shortcut set to "Minimized" or `start /min`).
// --drop-hook-on=PATH: for the tests, the keyboard hook is taken away behind the
// engine's back whenever the file PATH appears (see HookDropTrigger).

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include "app/ConsoleEcho.h"
#include "app/HookDropTrigger.h"
#include "engine/CentralCore.h"
#include "engine/IMainWindow.h"
#include "engine/clones/DeliveryLanes.h"
#include "engine/keyboard/KeyCapture.h"
#include "engine/launch/Launcher.h"
#include "engine/mouse/Mouse.h"
#include "foundation/Thread.h"
#include "layout/Maximizer.h"
#include "layout/win32/FakeCursors.h"
#include "layout/win32/Overlay.h"
#include "net/peers/RouterPeers.h"
#include "platform/win32/Win32Platform.h"
#include "ui/main/win32/MainDialog.h"
#include "widgets/win32/DibCursorImage.h"

namespace {

std::atomic<HWND> g_main{nullptr};
std::atomic<bool> g_quit_asked{false};
HANDLE g_ended = nullptr;  // set once the engine is shut down
constexpr DWORD kConsoleCloseWaitMs = 4000;

BOOL WINAPI on_console_event(DWORD event) {
  // Before the dialog exists the request is only noted: the dialog closes itself
  // as soon as it is up.
  g_quit_asked = true;
  if (HWND main = g_main.load()) PostMessageA(main, WM_CLOSE, 0, 0);
  // After these events the system ends the process as soon as the handler returns:
  // wait (briefly) until the engine is shut down.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    WaitForSingleObject(g_ended, kConsoleCloseWaitMs);
  }
  return TRUE;
}

// Whether a quit is already waiting (the single-instance check posts one).
bool quit_posted() {
  MSG msg;
  return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

// Whether the main dialog starts in the tray: asked for on the command line, or the
// program was started minimised.
bool starts_in_tray(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--minimized") == 0) return true;
  }
  STARTUPINFOA startup = {sizeof startup};
  GetStartupInfoA(&startup);
  if (!(startup.dwFlags & STARTF_USESHOWWINDOW)) return false;
  const WORD show = startup.wShowWindow;
  return show == SW_MINIMIZE || show == SW_SHOWMINIMIZED || show == SW_SHOWMINNOACTIVE || show == SW_FORCEMINIMIZE;
}

// The dialog's thread learns its window once the dialog is up.
class MainWindowWatch : public MainDialog {
 public:
  using MainDialog::MainDialog;

 protected:
  void build() override {
    MainDialog::build();
    g_main = KaDialogPanel::handle();
    if (g_quit_asked) PostMessageA(KaDialogPanel::handle(), WM_CLOSE, 0, 0);
  }
  void teardown() override {
    g_main = nullptr;
    MainDialog::teardown();
  }
};

}  // namespace

int main(int argc, char** argv) {
  name_this_thread("user interface");
  Win32Platform machine;

  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  g_ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(on_console_event, TRUE);

  ConsoleEcho echo(stdout);
  EngineComponents parts;
  parts.peers = [](CentralCore& engine) { return std::make_unique<RouterPeers>(engine); };
  parts.regions = Maximizer::make;
  parts.launcher = Launcher::make;
  parts.overlay = [](CentralCore& engine) { return std::make_unique<Overlay>(engine.settings(), engine.modes()); };
  parts.mouse = Mouse::make;
  parts.cursors = [](CentralCore&) { return std::make_unique<FakeCursors>(std::make_unique<DibCursorImage>()); };
  CentralCore* core = CentralCore::instance(&machine.platform, parts);
  if (core) echo.follow(*core);
  std::unique_ptr<HookDropTrigger> dropTrigger;
  const size_t dropOption = std::strlen(HookDropTrigger::kOption);
  if (core) core->deliveryLanes().setSequential(!DeliveryLanes::worthLanes(std::thread::hardware_concurrency()));
  for (int i = 1; i < argc; ++i) {
    if (core && std::strcmp(argv[i], "--no-key-wake") == 0) core->keyCapture().setWakeOnKey(false);
    if (core && std::strcmp(argv[i], "--key-lanes") == 0) core->deliveryLanes().setSequential(false);
    if (core && std::strcmp(argv[i], "--sequential-keys") == 0) core->deliveryLanes().setSequential(true);
    if (std::strncmp(argv[i], HookDropTrigger::kOption, dropOption) == 0 && argv[i][dropOption] != '\0') {
      dropTrigger = std::make_unique<HookDropTrigger>(argv[i] + dropOption);
    }
  }
  SetPriorityClass(GetCurrentProcess(), ABOVE_NORMAL_PRIORITY_CLASS);

  if (core && !quit_posted()) {
    MainWindowWatch dialog(*core, starts_in_tray(argc, argv));
    if (dialog.run() == -1) echo.line("error: the main dialog cannot be created");
  }

  echo.line("shutting down");
  echo.stop();
  if (core) core->setMainWindow(nullptr);
  CentralCore::shutdown();
  echo.line("ended");
  SetEvent(g_ended);
  return 0;
}
