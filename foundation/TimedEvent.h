#pragma once
// One entry of a KaTimer: a callback (owned) fired after delay milliseconds, once or
// every delay milliseconds. due is the clock value at which it is next due; 0 means
// inactive. Times are 32-bit milliseconds that wrap every 49.7 days, so they are
// compared by their signed difference, never directly.

#include <cstdint>
#include <memory>

#include "foundation/Callback.h"

class MsgArgs;

class TimedEvent {
 public:
  static constexpr int32_t kMinDelay = 2;
  static constexpr int32_t kMaxDelay = 604800000;  // seven days

  // Trip results.
  static constexpr int kFired = 0;       // periodic event fired and rescheduled
  static constexpr int kInactive = -1;
  static constexpr int kNotDue = -2;
  static constexpr int kFinished = -3;   // fired, due is now 0
  static constexpr int kThrew = -4;

  // Takes the callback; the delay is clamped to kMinDelay..kMaxDelay; first due at now + delay.
  TimedEvent(Callback* callback, int32_t delay, bool one_shot, uint32_t now);
  ~TimedEvent();
  TimedEvent(const TimedEvent&) = delete;
  TimedEvent& operator=(const TimedEvent&) = delete;

  // Fires when due is at most tolerance ms away; see the result constants. A periodic
  // event is next due delay ms after now (the firing), not after its old due time.
  int trip(uint32_t now, int32_t tolerance, MsgArgs* args);

  void deactivate() { due_ = 0; }

  int32_t id() const { return id_; }
  Callback* callback() const { return callback_.get(); }
  int32_t delay() const { return delay_; }
  bool one_shot() const { return one_shot_ != 0; }
  uint32_t due() const { return due_; }

  // Milliseconds from now until due (negative when overdue).
  int32_t due_in(uint32_t now) const { return static_cast<int32_t>(due_ - now); }

  // Earliest due first; inactive events sort before every active one, so the timer
  // drops them at its next pass.
  struct Order {
    bool operator()(const TimedEvent& a, const TimedEvent& b) const;
  };

  static int32_t clamp_delay(int32_t delay);
  static KaCounters& counters();

 private:
  // now + delay, stepping over 0, which means inactive.
  static uint32_t due_after(uint32_t now, int32_t delay);

  int32_t id_;
  std::unique_ptr<Callback> callback_;
  int32_t delay_;
  uint8_t one_shot_;
  uint32_t due_;
};
