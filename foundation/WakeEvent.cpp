#include "foundation/WakeEvent.h"

bool WakeEvent::signal() {
  {
    std::lock_guard<SlimLock> held(lock_);
    signalled_ = true;
  }
  woken_.notifyOne();
  return true;
}

bool WakeEvent::wait(uint32_t ms) {
  std::unique_lock<SlimLock> held(lock_);
  const bool woken = woken_.waitFor(held, ms, [this] { return signalled_; });
  signalled_ = false;
  return woken;
}
