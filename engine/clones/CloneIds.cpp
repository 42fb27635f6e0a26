#include "engine/clones/CloneIds.h"

#include "engine/clones/CloneList.h"
#include "platform/ISystem.h"

CloneIds::CloneIds(ISystem& system, CloneList& clones)
    : system_(system), clones_(clones), salt_(system.random32()) {}

uint32_t CloneIds::next() {
  uint32_t id = (system_.time_ms() % 1000 + 1000u * static_cast<uint32_t>(system_.calendar_seconds())) ^ salt_;
  GateLock listLock(clones_.gate());
  while (id == 0 || taken(id)) ++id;
  recent_[recentNext_] = id;
  recentNext_ = (recentNext_ + 1) % (sizeof recent_ / sizeof recent_[0]);
  return id;
}

bool CloneIds::taken(uint32_t id) {
  for (uint32_t recent : recent_) {
    if (recent == id) return true;
  }
  return clones_.findById(id) != nullptr;
}
