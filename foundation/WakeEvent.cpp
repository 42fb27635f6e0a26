#include "foundation/WakeEvent.h"

#include "foundation/os/Os.h"

WakeEvent::WakeEvent() : event_(kaos::event_create()) {}

WakeEvent::~WakeEvent() { kaos::event_destroy(event_); }

bool WakeEvent::signal() { return event_ && kaos::event_signal(event_); }

bool WakeEvent::wait(uint32_t ms) {
  if (event_) return kaos::event_wait(event_, ms);
  kaos::sleep_ms(ms);
  return false;
}
