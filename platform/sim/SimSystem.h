#pragma once
// The system facts of a test: every value is set by the test, and the calls that
// change the system (the timer resolution) are recorded.

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ISystem.h"

class SimSystem : public ISystem {
 public:
  std::string executable_folder() override { return folder; }
  std::string computer_name() override { return computer; }
  int system_metric(int index) override;
  std::vector<MonitorInfo> monitors() override { return monitor_list; }
  bool read_registry_string(uint32_t root, const std::string& key, const std::string& value,
                            std::string& out) override;
  void set_timer_resolution(bool fine) override { timer_calls.push_back(fine); }
  uint32_t time_ms() override { return now; }

  // Adds a monitor with the given rectangle (its work area the same).
  void add_monitor(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Registry keys and value names match without regard to case, as in the registry.
  void set_registry_string(uint32_t root, const std::string& key, const std::string& value,
                           const std::string& data);

  std::string folder;
  std::string computer = "SIMPC";
  std::map<int, int> metrics;  // index -> value; missing ones read 0
  std::vector<MonitorInfo> monitor_list;
  std::vector<bool> timer_calls;  // every set_timer_resolution, in order
  uint32_t now = 0;

 private:
  std::map<std::tuple<uint32_t, std::string, std::string>, std::string> registry_;
};
