#include "ui/setup/CpuAffinityModel.h"

#include <bit>

CpuAffinityModel::CpuAffinityModel(uint64_t selection, uint64_t allowed)
    : selection_(selection & allowed), allowed_(allowed) {}

std::string CpuAffinityModel::rangeText(uint64_t selection, uint64_t allowed, size_t limit) {
  const uint64_t cpus = selection & allowed;
  if (!cpus) return kNone;
  std::string text;
  for (int i = 0; i < kCpus;) {
    if (!(cpus & bit(i))) {
      ++i;
      continue;
    }
    int last = i;
    while (last + 1 < kCpus && (cpus & bit(last + 1))) ++last;
    if (!text.empty()) text += ",";
    text += std::to_string(i + 1);
    if (last > i) text += "-" + std::to_string(last + 1);
    i = last + 1;
  }
  return text.substr(0, limit);
}

CpuAffinityModel::Place CpuAffinityModel::place(int cpu) {
  return Place{(cpu % 8) * 36 + 12, (cpu / 8) * 18 + 30, 34, 16};
}

std::string CpuAffinityModel::caption() const {
  return "CPU Affinity (" + std::to_string(std::popcount(allowed_)) + " cores)";
}

void CpuAffinityModel::setChecked(int cpu, bool on) {
  if (!enabled(cpu)) return;
  selection_ = on ? (selection_ | bit(cpu)) : (selection_ & ~bit(cpu));
}
