#pragma once
// The engine's monitor table as the window arranger reads it: monitors by id and by
// device name, and where a region's rectangle (relative to its monitor) lies on the
// screen. The engine fills the table once at start; it is only read afterwards.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/settings/RegionSpecs.h"
#include "foundation/KaRect.h"
#include "platform/MonitorInfo.h"

class MonitorTable {
 public:
  explicit MonitorTable(const std::vector<MonitorInfo>& monitors) : monitors_(monitors) {}

  // Null when the table has no such monitor.
  const MonitorInfo* byId(uint16_t id) const;
  // The device name compared without regard to case; null when no monitor has it.
  const MonitorInfo* byDevice(const std::string& device) const;
  // The monitor's device name; empty when the table lacks it.
  std::string deviceName(uint16_t id) const;
  // The region's rectangle moved by its monitor's top-left corner; when the table
  // lacks the monitor the relative rectangle stands as it is.
  KaRect screenRect(const RegionSpec& spec) const;

 private:
  const std::vector<MonitorInfo>& monitors_;
};
