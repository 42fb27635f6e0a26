#include "layout/MonitorTable.h"

#include "foundation/TextCase.h"

namespace {

// Saturating: a region's numbers come from files and may be anything.
int32_t shifted(int32_t value, int32_t by) {
  const int64_t v = int64_t{value} + by;
  return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
}

}  // namespace

const MonitorInfo* MonitorTable::byId(uint16_t id) const {
  for (const MonitorInfo& m : monitors_) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

const MonitorInfo* MonitorTable::byDevice(const std::string& device) const {
  for (const MonitorInfo& m : monitors_) {
    if (ka_stricmp(m.device, device.c_str()) == 0) return &m;
  }
  return nullptr;
}

std::string MonitorTable::deviceName(uint16_t id) const {
  const MonitorInfo* m = byId(id);
  return m ? std::string(m->device) : std::string();
}

KaRect MonitorTable::screenRect(const RegionSpec& spec) const {
  KaRect r{spec.left, spec.top, spec.right, spec.bottom};
  if (const MonitorInfo* m = byId(spec.monitorId)) {
    r.left = shifted(r.left, m->rect.left), r.right = shifted(r.right, m->rect.left);
    r.top = shifted(r.top, m->rect.top), r.bottom = shifted(r.bottom, m->rect.top);
  }
  return r;
}
