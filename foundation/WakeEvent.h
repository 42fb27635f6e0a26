#pragma once
// A wake-up call between two threads of this process: one side waits with a time
// limit, the other signals. It behaves as an auto-reset event (a signal given while
// nobody waits is kept for the next wait), but waits and wakes within the process
// with the slim lock and condition (see SlimLock): the input thread is woken for
// every key, and under Wine a kernel event costs a round trip to its server on each
// signal and on each wait. signal() allocates nothing and holds the lock for a few
// instructions, so a hook procedure may call it. The waiting thread does not answer
// messages sent to its windows meanwhile: it must own none.

#include <cstdint>

#include "foundation/SlimLock.h"

class WakeEvent {
 public:
  WakeEvent() = default;
  WakeEvent(const WakeEvent&) = delete;
  WakeEvent& operator=(const WakeEvent&) = delete;

  // Wakes the waiting thread (or the next wait).
  bool signal();
  // Waits up to ms for a signal and takes it; true when woken.
  bool wait(uint32_t ms);

 private:
  SlimLock lock_;
  SlimCondition woken_;
  bool signalled_ = false;
};
