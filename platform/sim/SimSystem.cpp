#include "platform/sim/SimSystem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>

#include "foundation/TextCase.h"
#include "platform/WinValues.h"

namespace {

std::string lower(const std::string& s) { return lower_text(s.c_str()); }

}  // namespace

int SimSystem::system_metric(int index) {
  auto it = metrics.find(index);
  return it == metrics.end() ? 0 : it->second;
}

bool SimSystem::read_registry_string(uint32_t root, const std::string& key,
                                     const std::string& value, std::string& out) {
  auto it = registry_.find({root, lower(key), lower(value)});
  if (it == registry_.end()) return false;
  out = it->second;
  return true;
}

void SimSystem::add_monitor(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  MonitorInfo m;
  m.id = static_cast<uint16_t>(monitor_list.size());
  m.handle = 0x1000 + monitor_list.size();
  m.rect = KaRect{left, top, right, bottom};
  m.work = m.rect;
  m.flags = monitor_list.empty() ? 1 : 0;
  std::snprintf(m.device, sizeof m.device, "\\\\.\\DISPLAY%zu", monitor_list.size() + 1);
  monitor_list.push_back(m);
}

void SimSystem::set_registry_string(uint32_t root, const std::string& key, const std::string& value,
                                    const std::string& data) {
  registry_[{root, lower(key), lower(value)}] = data;
}

// --- The clock, parameters, instance mutexes, message boxes ---

namespace {

// The get action each known set action writes.
struct ParameterPair {
  uint32_t set;
  uint32_t get;
};
constexpr ParameterPair kParameters[] = {
    {winval::SPI_SETFOREGROUNDLOCKTIMEOUT, winval::SPI_GETFOREGROUNDLOCKTIMEOUT},
    {winval::SPI_SETFOREGROUNDFLASHCOUNT, winval::SPI_GETFOREGROUNDFLASHCOUNT},
};

// Instance mutex names, process-wide like the system's named objects.
std::mutex& names_mutex() {
  static std::mutex m;
  return m;
}
std::map<uintptr_t, std::string>& names_in_use() {
  static std::map<uintptr_t, std::string> names;
  return names;
}
uintptr_t next_mutex_handle = 0x7000;

}  // namespace

SimSystem::SimSystem() {
  // The system's own defaults.
  parameters_[winval::SPI_GETFOREGROUNDLOCKTIMEOUT] = 200000;
  parameters_[winval::SPI_GETFOREGROUNDFLASHCOUNT] = 7;
}

SimSystem::~SimSystem() {
  // As the system closes a process's handles when it ends.
  for (uintptr_t h : std::vector<uintptr_t>(mutexes_)) release_instance_mutex(h);
}

void SimSystem::sleep_ms(uint32_t ms) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (sleeps_.size() == kSleepLog) sleeps_.pop_front();
    sleeps_.push_back(ms);
    ++sleep_count_;
  }
  const uint32_t real = std::min(ms, max_real_sleep_ms.load());
  if (real > 0) std::this_thread::sleep_for(std::chrono::milliseconds(real));
}

bool SimSystem::get_system_parameter(uint32_t action, uint32_t& value) {
  if (refuse_parameters) return false;
  return parameter(action, value);
}

bool SimSystem::set_system_parameter(uint32_t action, uint32_t value) {
  if (refuse_parameters) return false;
  for (const ParameterPair& p : kParameters) {
    if (p.set != action) continue;
    std::lock_guard<std::mutex> lock(mu_);
    parameters_[p.get] = value;
    parameter_sets_.emplace_back(action, value);
    return true;
  }
  return false;
}

void SimSystem::set_parameter(uint32_t get_action, uint32_t value) {
  std::lock_guard<std::mutex> lock(mu_);
  parameters_[get_action] = value;
}

bool SimSystem::parameter(uint32_t get_action, uint32_t& value) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = parameters_.find(get_action);
  if (it == parameters_.end()) return false;
  value = it->second;
  return true;
}

std::vector<std::pair<uint32_t, uint32_t>> SimSystem::parameter_sets() const {
  std::lock_guard<std::mutex> lock(mu_);
  return parameter_sets_;
}

std::vector<uint32_t> SimSystem::sleeps() const {
  std::lock_guard<std::mutex> lock(mu_);
  return {sleeps_.begin(), sleeps_.end()};
}

uint64_t SimSystem::sleep_count() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sleep_count_;
}

uintptr_t SimSystem::create_instance_mutex(const std::string& name) {
  uintptr_t handle = 0;
  {
    std::lock_guard<std::mutex> names_lock(names_mutex());
    for (const auto& [h, n] : names_in_use()) {
      if (n == name) return 0;
    }
    handle = next_mutex_handle++;
    names_in_use()[handle] = name;
  }
  std::lock_guard<std::mutex> lock(mu_);
  mutexes_.push_back(handle);
  return handle;
}

void SimSystem::release_instance_mutex(uintptr_t handle) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = std::find(mutexes_.begin(), mutexes_.end(), handle);
    if (it == mutexes_.end()) return;  // not ours, or released already
    mutexes_.erase(it);
  }
  std::lock_guard<std::mutex> names_lock(names_mutex());
  names_in_use().erase(handle);
}

int SimSystem::message_box(const std::string& text, const std::string& caption, uint32_t flags) {
  std::lock_guard<std::mutex> lock(mu_);
  boxes_.push_back({text, caption, flags});
  return message_box_answer;
}

void SimSystem::post_quit_message(int code) {
  std::lock_guard<std::mutex> lock(mu_);
  quits_.push_back(code);
}

std::vector<SimSystem::MessageBox> SimSystem::message_boxes() const {
  std::lock_guard<std::mutex> lock(mu_);
  return boxes_;
}

std::vector<int> SimSystem::quit_codes() const {
  std::lock_guard<std::mutex> lock(mu_);
  return quits_;
}

uint32_t SimSystem::random32() {
  const int64_t fixed = random.load();
  if (fixed >= 0) return static_cast<uint32_t>(fixed);
  static std::random_device device;
  static std::mutex gate;
  std::lock_guard<std::mutex> lock(gate);
  return device();
}
