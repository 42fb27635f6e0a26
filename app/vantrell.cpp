// vantrell.exe: the engine with its host window.
//
// The start follows the application's order: the engine is made and started before
// any window exists (so the keyboard hook belongs to this thread, which then runs
// the message loop), the host window stands where the main window will, the
// process runs above normal priority, and when the loop ends the engine is shut
// down (hooks removed, the system's foreground settings restored).
//
// It is a console program so that the title and status lines reach standard
// output, also under Wine. Ctrl+C and closing the console close the host window,
// which ends the program the same way as closing the window itself.
//
// --no-key-wake: the input thread finds keys only when its back-off sleep ends, as
// it did before the hook learnt to wake it; kept for measuring the difference.

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/ConsoleEcho.h"
#include "app/HostWindow.h"
#include "engine/CentralCore.h"
#include "engine/IMainWindow.h"
#include "engine/keyboard/KeyCapture.h"
#include "engine/launch/CommandLoop.h"
#include "engine/launch/Launcher.h"
#include "layout/Maximizer.h"
#include "net/peers/RouterPeers.h"
#include "platform/win32/Win32Platform.h"

namespace {

std::atomic<HWND> g_host{nullptr};
std::atomic<bool> g_quit_asked{false};
HANDLE g_ended = nullptr;  // set once the engine is shut down
constexpr DWORD kConsoleCloseWaitMs = 4000;

BOOL WINAPI on_console_event(DWORD event) {
  // Before the host window exists the request is only noted: the main thread
  // closes the window as soon as it has made it.
  g_quit_asked = true;
  if (HWND host = g_host.load()) PostMessageA(host, WM_CLOSE, 0, 0);
  // After these events the system ends the process as soon as the handler returns:
  // wait (briefly) until the engine is shut down.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
    WaitForSingleObject(g_ended, kConsoleCloseWaitMs);
  }
  return TRUE;
}

// Until the main window with its command line exists, the host runs the start-up
// command's named commands, as that command line will ("wow1;wow2").
class StartupCommands : public IMainWindow {
 public:
  explicit StartupCommands(CentralCore& core) : core_(core) {}
  void runCommandLine(const char* text) override { core_.commandLoop().queueCommandLine(text); }

 private:
  CentralCore& core_;
};

}  // namespace

int main(int argc, char** argv) {
  Win32Platform machine;

  g_ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(on_console_event, TRUE);

  ConsoleEcho echo(stdout);
  EngineComponents parts;
  parts.peers = [](CentralCore& engine) { return std::make_unique<RouterPeers>(engine); };
  parts.regions = Maximizer::make;
  parts.launcher = Launcher::make;
  CentralCore* core = CentralCore::instance(&machine.platform, parts);
  std::unique_ptr<StartupCommands> startup;
  if (core) {
    echo.follow(*core);
    startup = std::make_unique<StartupCommands>(*core);
    core->setMainWindow(startup.get());
  }
  for (int i = 1; i < argc; ++i) {
    if (core && std::strcmp(argv[i], "--no-key-wake") == 0) core->keyCapture().setWakeOnKey(false);
  }

  HostWindow host;
  if (!host.create(GetModuleHandleA(nullptr), core)) echo.line("error: the host window cannot be created");
  SetPriorityClass(GetCurrentProcess(), ABOVE_NORMAL_PRIORITY_CLASS);

  g_host = host.handle();
  if (g_quit_asked) PostMessageA(host.handle(), WM_CLOSE, 0, 0);
  if (host.handle()) host.run();
  g_host = nullptr;
  host.teardown();

  echo.line("shutting down");
  echo.stop();
  if (core) core->setMainWindow(nullptr);
  CentralCore::shutdown();
  echo.line("ended");
  SetEvent(g_ended);
  return 0;
}
