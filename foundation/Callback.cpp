#include "foundation/Callback.h"

Callback::Callback() { counters().made(); }

Callback::~Callback() {
  // A notification running on another thread must not reach a callback in teardown.
  disabled_ = 1;
  counters().gone();
}

KaCounters& Callback::counters() {
  static KaCounters c;
  return c;
}
