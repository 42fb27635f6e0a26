#include "foundation/TimedEvent.h"

#include <atomic>

#include "foundation/MsgArgs.h"
#include "foundation/os/Os.h"

namespace {
// Ids are unique across every timer of the process.
std::atomic<int32_t> next_event_id{100};
}  // namespace

KaCounters& TimedEvent::counters() {
  static KaCounters c;
  return c;
}

int32_t TimedEvent::clamp_delay(int32_t delay) {
  if (delay < kMinDelay) return kMinDelay;
  if (delay > kMaxDelay) return kMaxDelay;
  return delay;
}

uint32_t TimedEvent::due_after(uint32_t now, int32_t delay) {
  uint32_t due = now + static_cast<uint32_t>(delay);
  return due == 0 ? 1 : due;
}

TimedEvent::TimedEvent(Callback* callback, int32_t delay, bool one_shot, uint32_t now)
    : id_(next_event_id++),
      callback_(callback),
      delay_(clamp_delay(delay)),
      one_shot_(one_shot ? 1 : 0),
      due_(due_after(now, delay_)) {
  counters().made();
}

TimedEvent::~TimedEvent() { counters().gone(); }

int TimedEvent::trip(uint32_t now, int32_t tolerance, MsgArgs* args) {
  if (due_ == 0) return kInactive;
  if (due_in(now) > tolerance) return kNotDue;
  if (callback_) {
    try {
      callback_->fire_checked(args);
    } catch (...) {
      if (kaos::thread_exiting()) throw;  // the timer thread is ending itself
      return kThrew;
    }
  }
  due_ = (one_shot_ || !callback_) ? 0 : due_after(now, delay_);
  return due_ == 0 ? kFinished : kFired;
}

bool TimedEvent::Order::operator()(const TimedEvent& a, const TimedEvent& b) const {
  if (a.due_ == 0 || b.due_ == 0) return a.due_ == 0 && b.due_ != 0;
  return static_cast<int32_t>(a.due_ - b.due_) < 0;
}
