#pragma once
// The CPU cores of one launch command: 64 check boxes, one per CPU, of which only
// the CPUs the program itself may run on can be chosen. The range text names the
// chosen CPUs from 1 up, runs of two or more as "first-last" ("1-3,5"), and says
// "<press to set>" when none is chosen.

#include <cstddef>
#include <cstdint>
#include <string>

class CpuAffinityModel {
 public:
  static constexpr int kCpus = 64;
  static constexpr size_t kTextLimit = 255;
  static constexpr const char* kNone = "<press to set>";
  // Where CPU box i sits, in pixels of the chooser's client area.
  struct Place {
    int x, y, width, height;
  };

  CpuAffinityModel(uint64_t selection, uint64_t allowed);

  // The CPUs in selection and allowed, as the button and the chooser show them.
  static std::string rangeText(uint64_t selection, uint64_t allowed, size_t limit = kTextLimit);
  static Place place(int cpu);
  // The allowed mask of a process whose affinity cannot be read: the first 8 CPUs.
  static uint64_t allowedOr(uint64_t processMask) { return processMask ? processMask : 0xFF; }

  // "CPU Affinity (%d cores)" with the number of CPUs the program may use.
  std::string caption() const;
  bool enabled(int cpu) const { return bit(cpu) & allowed_; }
  bool checked(int cpu) const { return bit(cpu) & selection_; }
  // A box clicked: only an allowed CPU changes.
  void setChecked(int cpu, bool on);
  uint64_t selection() const { return selection_; }
  std::string rangeText() const { return rangeText(selection_, allowed_); }

 private:
  static uint64_t bit(int cpu) { return cpu >= 0 && cpu < kCpus ? uint64_t{1} << cpu : 0; }

  uint64_t selection_;
  uint64_t allowed_;
};
