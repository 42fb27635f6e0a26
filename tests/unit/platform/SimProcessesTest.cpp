// The simulated process table: programs found by a part of the command line, the
// windows a started program shows in its own process, its answers to the wait for
// input, its CPU affinity, and the handles it gives out.
#include <gtest/gtest.h>

#include "platform/WinValues.h"
#include "platform/sim/SimPlatform.h"

namespace {

using namespace winval;

TEST(SimProcesses, AStartedProgramShowsItsWindowsInItsOwnProcess) {
  SimPlatform sim;
  SimProgram game;
  game.windows = {{"Game"}, {"hidden", "Cls", false}};
  game.idleTimeouts = 2;
  sim.processes.add_program("WOW.EXE", game);
  ProcessStart start;
  start.commandLine = "c:\\games\\wow.exe -x";
  start.placed = true;
  start.x = 10, start.y = 20, start.width = 30, start.height = 40;
  ProcessInfo p;
  ASSERT_TRUE(sim.processes.create_process(start, p));
  const SimProcess s = sim.processes.started().at(0);
  ASSERT_EQ(s.windows.size(), 2u);
  uint32_t owner = 0;
  sim.desktop.window_thread(s.windows[0], &owner);
  EXPECT_EQ(owner, p.id);
  sim.desktop.window_thread(s.windows[1], &owner);
  EXPECT_EQ(owner, p.id) << "both windows are the program's";
  EXPECT_TRUE(sim.desktop.is_window_visible(s.windows[0]));
  EXPECT_FALSE(sim.desktop.is_window_visible(s.windows[1]));
  SimWindow w;
  ASSERT_TRUE(sim.desktop.window(s.windows[0], w));
  EXPECT_EQ(w.rect.left, 10);
  EXPECT_EQ(w.rect.bottom, 60);

  EXPECT_EQ(sim.processes.wait_for_input_idle(p.handle, 250), WAIT_TIMEOUT);
  EXPECT_EQ(sim.processes.wait_for_input_idle(p.handle, 250), WAIT_TIMEOUT);
  EXPECT_EQ(sim.processes.wait_for_input_idle(p.handle, 250), WAIT_OBJECT_0);

  start.commandLine = "c:\\games\\other.exe";
  EXPECT_FALSE(sim.processes.create_process(start, p)) << "no such program";
  EXPECT_EQ(sim.processes.started().size(), 1u);
}

TEST(SimProcesses, AffinityAndHandles) {
  SimPlatform sim;
  sim.processes.add_program("a.exe", SimProgram());
  ProcessStart start;
  start.commandLine = "a.exe";
  ProcessInfo p;
  ASSERT_TRUE(sim.processes.create_process(start, p));
  const uintptr_t h = sim.processes.open_process(p.id, PROCESS_QUERY_INFORMATION | PROCESS_SET_INFORMATION);
  ASSERT_NE(h, 0u);
  EXPECT_EQ(sim.processes.open_handles(), 2);
  uint64_t mask = 0, system = 0;
  ASSERT_TRUE(sim.processes.process_affinity(h, mask, system));
  EXPECT_EQ(mask, 0xFu);
  EXPECT_FALSE(sim.processes.set_process_affinity(h, 0x10)) << "a CPU the machine lacks";
  EXPECT_FALSE(sim.processes.set_process_affinity(h, 0));
  EXPECT_TRUE(sim.processes.set_process_affinity(h, 0x2));
  EXPECT_EQ(sim.processes.affinity(p.id), 0x2u);
  sim.processes.close_handle(h);
  sim.processes.close_handle(p.handle);
  EXPECT_EQ(sim.processes.open_handles(), 0);
  EXPECT_EQ(sim.processes.wait_for_input_idle(p.handle, 250), WAIT_FAILED) << "a closed handle";
  EXPECT_EQ(sim.processes.open_process(12345, 0), 0u);
}

}  // namespace
