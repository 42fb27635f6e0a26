#pragma once
// The system facts of a test: every value is set by the test, and the calls that
// change the system (timer resolution, system parameters, message boxes, quitting,
// sleeping) are recorded. Values the engine's threads read while the test changes
// them (the clocks) are atomic; the records are guarded.

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/ISystem.h"

class SimSystem : public ISystem {
 public:
  struct MessageBox {
    std::string text;
    std::string caption;
    uint32_t flags;
  };

  SimSystem();
  SimSystem(const SimSystem&) = delete;
  SimSystem& operator=(const SimSystem&) = delete;
  ~SimSystem() override;

  std::string executable_folder() override { return folder; }
  std::string computer_name() override { return computer; }
  std::string program_version() override { return version; }
  int system_metric(int index) override;
  std::vector<MonitorInfo> monitors() override { return monitor_list; }
  bool read_registry_string(uint32_t root, const std::string& key, const std::string& value,
                            std::string& out) override;
  void set_timer_resolution(bool fine) override { timer_calls.push_back(fine); }
  uint32_t time_ms() override { return now.load(); }
  uint64_t time_us() override { return now_us.load(); }
  int64_t calendar_seconds() override { return calendar.load(); }
  // The value of `random` when a test has set one (0 or more), else a real random number.
  uint32_t random32() override;
  // Records the pause; really waits at most max_real_sleep_ms, so that a thread
  // that backs off in a loop does not spin a processor, yet no test waits long.
  void sleep_ms(uint32_t ms) override;
  // The two foreground-lock parameters are known (the system's defaults preset);
  // other actions are refused, as is everything while refuse_parameters is on.
  bool get_system_parameter(uint32_t action, uint32_t& value) override;
  bool set_system_parameter(uint32_t action, uint32_t value) override;
  // Names are shared by every SimSystem of the process, as the system shares them
  // between processes: a second create with a name in use gives 0.
  uintptr_t create_instance_mutex(const std::string& name) override;
  void release_instance_mutex(uintptr_t handle) override;
  int message_box(const std::string& text, const std::string& caption, uint32_t flags) override;
  void post_quit_message(int code) override;

  // Adds a monitor with the given rectangle (its work area the same).
  void add_monitor(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Registry keys and value names match without regard to case, as in the registry.
  void set_registry_string(uint32_t root, const std::string& key, const std::string& value,
                           const std::string& data);

  // What the system holds for a parameter, by its get action (winval::SPI_GET*).
  void set_parameter(uint32_t get_action, uint32_t value);
  bool parameter(uint32_t get_action, uint32_t& value) const;
  // Every successful set_system_parameter (action, value), in order.
  std::vector<std::pair<uint32_t, uint32_t>> parameter_sets() const;
  // The most recent sleep_ms pauses (at most kSleepLog), oldest first, and how many in all.
  std::vector<uint32_t> sleeps() const;
  uint64_t sleep_count() const;
  std::vector<MessageBox> message_boxes() const;
  std::vector<int> quit_codes() const;

  static constexpr size_t kSleepLog = 4096;

  std::string folder;
  std::string computer = "SIMPC";
  std::string version;
  std::map<int, int> metrics;  // index -> value; missing ones read 0
  std::vector<MonitorInfo> monitor_list;
  std::vector<bool> timer_calls;  // every set_timer_resolution, in order
  std::atomic<uint32_t> now{0};
  std::atomic<uint64_t> now_us{0};  // the microsecond clock, apart from now
  std::atomic<int64_t> calendar{1700000000};
  std::atomic<int64_t> random{-1};
  std::atomic<uint32_t> max_real_sleep_ms{1};
  std::atomic<bool> refuse_parameters{false};
  std::atomic<int> message_box_answer{1};  // IDOK

 private:
  std::map<std::tuple<uint32_t, std::string, std::string>, std::string> registry_;

  mutable std::mutex mu_;
  std::map<uint32_t, uint32_t> parameters_;  // by get action
  std::vector<std::pair<uint32_t, uint32_t>> parameter_sets_;
  std::deque<uint32_t> sleeps_;  // dropping the oldest stays cheap on the per-key path
  uint64_t sleep_count_ = 0;
  std::vector<MessageBox> boxes_;
  std::vector<int> quits_;
  std::vector<uintptr_t> mutexes_;  // handles this object created and still holds
};
