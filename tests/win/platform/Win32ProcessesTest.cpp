// Processes through the real API: democlient.exe started at a place, waited for
// until it takes input, found by its process, pinned to one CPU (as it reports
// itself), and a program that does not exist.
#include "platform/win32/Win32Processes.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/Win32Windows.h"
#include "tests/support/win32/DemoClients.h"
#include "tests/support/TestWait.h"

namespace {

TEST(Win32Processes, AStartedClientTakesInputAtItsPlaceAndItsCpus) {
  DemoClients clients;
  ASSERT_TRUE(clients.exists()) << clients.exe();
  const std::string log = clients.file("client.log");
  ProcessStart start;
  start.commandLine = "\"" + clients.exe() + "\" \"process test\" " + log;
  start.folder = clients.dir();
  start.placed = true;
  start.x = 120, start.y = 80, start.width = 300, start.height = 200;
  Win32Processes processes;
  ProcessInfo p;
  ASSERT_TRUE(processes.create_process(start, p));
  clients.own(p.id);
  ASSERT_NE(p.handle, 0u);

  uint32_t idle = WAIT_TIMEOUT;
  for (int i = 0; i < 60 && idle == WAIT_TIMEOUT; ++i) idle = processes.wait_for_input_idle(p.handle, 250);
  EXPECT_EQ(idle, WAIT_OBJECT_0);
  const HWND window = DemoClients::window(log);
  ASSERT_NE(window, nullptr);
  Win32Windows windows;
  uint32_t owner = 0;
  windows.window_thread(reinterpret_cast<WindowHandle>(window), &owner);
  EXPECT_EQ(owner, p.id);
  RECT r;
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 120) << "the start-up position (the client asks for the default place)";
  EXPECT_EQ(r.top, 80);

  const uintptr_t h = processes.open_process(p.id, PROCESS_QUERY_INFORMATION | PROCESS_SET_INFORMATION);
  ASSERT_NE(h, 0u);
  uint64_t mask = 0, system = 0;
  ASSERT_TRUE(processes.process_affinity(h, mask, system));
  EXPECT_NE(system, 0u);
  EXPECT_EQ(mask & ~system, 0u);
  ASSERT_TRUE(processes.set_process_affinity(h, 1));
  ASSERT_TRUE(processes.process_affinity(h, mask, system));
  EXPECT_EQ(mask, 1u);
  EXPECT_TRUE(eventually([&] { return DemoClients::saw(log, "affinity mask=1"); })) << "as the client sees itself";
  EXPECT_FALSE(processes.set_process_affinity(h, 0)) << "no CPU at all is refused";
  EXPECT_FALSE(processes.last_error_text().empty());
  processes.close_handle(h);
  processes.close_handle(p.handle);
}

TEST(Win32Processes, AProgramThatDoesNotExistDoesNotStart) {
  DemoClients clients;
  Win32Processes processes;
  ProcessStart start;
  start.commandLine = clients.file("no-such-program.exe");
  ProcessInfo p;
  EXPECT_FALSE(processes.create_process(start, p));
  EXPECT_FALSE(processes.last_error_text().empty());
  EXPECT_EQ(processes.open_process(0xFFFFFFF0u, PROCESS_QUERY_INFORMATION), 0u);
}

}  // namespace
