// The system facts from the real API: the program's folder, the computer's name,
// the monitors and the screen, and registry values.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <string>
#include <thread>

#include "platform/win32/Win32System.h"

namespace {

// The registry root as the portable code numbers it.
const uint32_t kMachine = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(HKEY_LOCAL_MACHINE));

TEST(Win32SystemTest, ExecutableFolderIsThePathCutAtTheLastBackslash) {
  Win32System system;
  char full[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, full, MAX_PATH), 0u);
  const std::string folder = system.executable_folder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(std::string(full).rfind('\\'), folder.size());
  EXPECT_EQ(std::string(full).compare(0, folder.size(), folder), 0);
}

TEST(Win32SystemTest, ComputerNameMonitorsAndScreen) {
  Win32System system;
  EXPECT_FALSE(system.computer_name().empty());
  const auto monitors = system.monitors();
  ASSERT_FALSE(monitors.empty());
  EXPECT_GT(monitors[0].rect.right - monitors[0].rect.left, 0);
  EXPECT_EQ(monitors[0].id, 0);
  EXPECT_EQ(system.system_metric(SM_CXSCREEN), GetSystemMetrics(SM_CXSCREEN));
}

TEST(Win32SystemTest, RegistryStringsAreReadAndMissingOnesReportFalse) {
  Win32System system;
  std::string value;
  EXPECT_TRUE(system.read_registry_string(
      kMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "CurrentVersion", value));
  EXPECT_FALSE(value.empty());
  EXPECT_FALSE(system.read_registry_string(kMachine, "SOFTWARE\\NoSuchVendor\\NoSuchKey",
                                           "InstallPath", value));
}

TEST(Win32SystemTest, TheInstanceMutexRefusesASecondCreateWithTheSameName) {
  Win32System system;
  const std::string name = "vantrell-test-instance-" + std::to_string(GetCurrentProcessId());
  const uintptr_t first = system.create_instance_mutex(name);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(system.create_instance_mutex(name), 0u);
  // The refused create closed its handle: after the first is released the name is free.
  system.release_instance_mutex(first);
  const uintptr_t again = system.create_instance_mutex(name);
  EXPECT_NE(again, 0u);
  system.release_instance_mutex(again);
  system.release_instance_mutex(0);
}

TEST(Win32SystemTest, ClocksAndTheForegroundParameters) {
  Win32System system;
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  const int64_t now = system.calendar_seconds();
  EXPECT_GE(now, before);
  EXPECT_LE(now, static_cast<int64_t>(std::time(nullptr)));
  const uint32_t t0 = system.time_ms();
  system.sleep_ms(20);
  EXPECT_GE(system.time_ms() - t0, 1u);  // the clock moved across a pause

  // Written and read back, then restored as the engine restores them.
  uint32_t saved = 0, value = 0;
  ASSERT_TRUE(system.get_system_parameter(SPI_GETFOREGROUNDFLASHCOUNT, saved));
  ASSERT_TRUE(system.set_system_parameter(SPI_SETFOREGROUNDFLASHCOUNT, saved + 2));
  ASSERT_TRUE(system.get_system_parameter(SPI_GETFOREGROUNDFLASHCOUNT, value));
  EXPECT_EQ(value, saved + 2);
  ASSERT_TRUE(system.set_system_parameter(SPI_SETFOREGROUNDFLASHCOUNT, saved));
  ASSERT_TRUE(system.get_system_parameter(SPI_GETFOREGROUNDLOCKTIMEOUT, value));
}

TEST(Win32SystemTest, PostQuitMessageEndsTheCallingThreadsLoop) {
  Win32System system;
  std::atomic<int> code{-1};
  std::thread loop([&] {
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
    system.post_quit_message(7);
    while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
    code = static_cast<int>(m.wParam);
  });
  loop.join();
  EXPECT_EQ(code.load(), 7);
}

}  // namespace
