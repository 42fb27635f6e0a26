// The system facts from the real API: the program's folder, the computer's name,
// the monitors and the screen, and registry values.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "Win32System.h"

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

}  // namespace
