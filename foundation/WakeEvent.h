#pragma once
// A wake-up call between two threads: one side waits with a time limit, the other
// signals. An auto-reset event: a signal given while nobody waits is kept for the
// next wait. signal() allocates nothing, so a hook procedure may call it; the event
// itself is made with the object.

#include <cstdint>

namespace kaos { struct Event; }

class WakeEvent {
 public:
  WakeEvent();
  ~WakeEvent();
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  // Wakes the waiting thread (or the next wait); false when there is no event.
  bool signal();
  // Waits up to ms for a signal; true when woken. Without an event it just sleeps.
  bool wait(uint32_t ms);

 private:
  kaos::Event* event_;
};
