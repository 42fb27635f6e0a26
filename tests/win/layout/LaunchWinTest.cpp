// Game clients launched into their regions through the real API: democlient.exe,
// copied where a game would be, is started by a named command, loses its caption
// and frame, fills its region exactly, runs on the command's CPU, becomes a clone,
// and its game configuration is edited; a second client in a second region is
// swapped with the first by the PiP swap, and the two trade places.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/CentralCore.h"
#include "engine/clones/CloneRegistry.h"
#include "engine/launch/Launcher.h"
#include "layout/Maximizer.h"
#include "platform/win32/Win32Platform.h"
#include "tests/support/win32/DemoClients.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestWait.h"

namespace {

constexpr uint32_t kF11 = VK_F11;

class LaunchWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(clients_.exists()) << clients_.exe();
    core_ = std::make_unique<CentralCore>(machine_.platform);
    core_->monitors = machine_.system.monitors();
    EngineComponents parts;
    parts.regions = Maximizer::make;
    parts.launcher = Launcher::make;
    core_->install(parts);
    core_->settings().maximizerEnabled = 1;
    RegionSpec pip(KaRect{640, 0, 1000, 300}, 0, 1, 0, 1, Key(kF11, 0, 0), "pip", 800, 600, 0, "");
    RegionSpec main(KaRect{0, 0, 640, 480}, 0, 1, 0, 0, Key(), "main", 1024, 768, 0, "");
    ASSERT_EQ(core_->regions()->setRegions({main, pip}), 0);
  }

  // A game folder (in in's folder) with the client as its program and a configuration to edit.
  Command command(const char* name, const char* region) { return command(clients_, name, region); }
  static Command command(DemoClients& in, const char* name, const char* region) {
    const std::string game = std::string("game-") + name + "\\World of Warcraft\\_retail_";
    const std::string exe = in.copy(game + "\\Wow.exe");
    in.folder(game + "\\wtf");
    write_bytes(in.file(game + "\\wtf\\config.wtf"), "SET gxWindow \"0\"\r\nSET maxFPS \"200\"\r\nSET x \"1\"\r\n");
    Command c;
    c.name = name;
    c.action = ("\"" + exe + "\" \"World of Warcraft\" " + in.file(std::string(name) + ".log")).c_str();
    c.region = region;
    c.cpuMask = 1;
    c.fpsForeground = 60;
    return c;
  }
  std::string log(const char* name) { return clients_.file(std::string(name) + ".log"); }
  std::string config(const char* name) {
    return read_bytes(clients_.file(std::string("game-") + name + "\\World of Warcraft\\_retail_\\wtf\\config.wtf"));
  }
  // The client's window; its process, named by its start line, ends with the test
  // whether or not the window is found.
  HWND launch(const char* name, const char* region) {
    clients_.expect(log(name));
    core_->launcher()->launch(command(name, region));
    const DemoClients::Started started = DemoClients::started(log(name));
    clients_.own(started.pid);
    clients_.own(started.window);
    return started.window;
  }
  static KaRect rectOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return KaRect{r.left, r.top, r.right, r.bottom};
  }
  static bool same(const KaRect& a, const KaRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }

  Win32Platform machine_;
  DemoClients clients_;  // ends the clients after the engine is gone
  std::unique_ptr<CentralCore> core_;
};

TEST_F(LaunchWinTest, ClientsFillTheirRegionsAndSwapPlaces) {
  const HWND a = launch("wow1", "main");
  ASSERT_NE(a, nullptr);
  const std::string aLog = log("wow1");
  EXPECT_TRUE(eventually([&] {
    return DemoClients::saw(aLog, "window x=0 y=0 w=640 h=480 caption=0 frame=0 topmost=0");
  })) << "caption and frame gone, exactly the region";
  EXPECT_TRUE(eventually([&] { return DemoClients::saw(aLog, "affinity mask=1"); }));
  EXPECT_NE(core_->cloneRegistry().findClone(reinterpret_cast<WindowHandle>(a)), nullptr);
  // The new lines end in a line feed, the kept one as it did.
  EXPECT_EQ(config("wow1"), "SET gxResolution \"1024x768\"\nSET gxWindow \"1\"\nSET maxFPS \"60\"\nSET x \"1\"\r\n");

  const HWND b = launch("wow2", "pip");
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(eventually([&] { return same(rectOf(b), KaRect{640, 0, 1000, 300}); }));

  EXPECT_TRUE(core_->regions()->swap(reinterpret_cast<WindowHandle>(a), kF11, 0, 0));
  EXPECT_TRUE(eventually([&] { return same(rectOf(b), KaRect{0, 0, 640, 480}); })) << "b into main";
  EXPECT_TRUE(eventually([&] { return same(rectOf(a), KaRect{640, 0, 1000, 300}); })) << "a into pip";
  EXPECT_TRUE(eventually([&] { return GetForegroundWindow() == b; })) << "the window now in main has the focus";
  EXPECT_EQ(core_->regions()->regionOf(reinterpret_cast<WindowHandle>(a)), "pip");
}

// A client the engine launched and the test never looked for (as when its window is
// not found in time) still ends with the clients' object, not with the test's time-out.
TEST_F(LaunchWinTest, AClientNobodyLookedForEndsWithTheClients) {
  DWORD pid = 0;
  {
    DemoClients stray;
    core_->launcher()->launch(command(stray, "stray", "main"));
    pid = DemoClients::started(stray.file("stray.log")).pid;
    ASSERT_NE(pid, 0u) << "the client never started";
  }
  HANDLE p = OpenProcess(SYNCHRONIZE, FALSE, pid);
  EXPECT_TRUE(p == nullptr || WaitForSingleObject(p, 5000) == WAIT_OBJECT_0) << "the client still runs";
  if (p) CloseHandle(p);
}
}  // namespace
