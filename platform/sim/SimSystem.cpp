#include "SimSystem.h"

#include <cstdio>

#include "TextCase.h"

namespace {

std::string lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(ka_tolower(static_cast<unsigned char>(c)));
  return out;
}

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
