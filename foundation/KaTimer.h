#pragma once
// The timer service: periodic and one-shot timed events run on a thread of its own.
// Callbacks are fired with [now, event id, pointer to a cancel byte] on the timer
// thread while the timer's gate is held; a callback may add and cancel on the same
// timer, and a periodic one ends itself by setting the cancel byte to 1.
//
// Lock order: the timer's gate before the cancel vector's gate, never the reverse.

#include <atomic>
#include <cstdint>
#include <set>
#include <vector>

#include "foundation/Callback.h"
#include "foundation/KaVector.h"
#include "foundation/MsgArgs.h"
#include "foundation/MutexGate.h"
#include "foundation/Thread.h"
#include "foundation/TimedEvent.h"

class KaTimer {
 public:
  // The millisecond clock the timer reads (kaos::time_ms unless a test sets another).
  using Clock = uint32_t (*)();

  // What a service pass asks for at most, and how long the loop sleeps at most.
  static constexpr int32_t kMaxWait = 100;
  static constexpr int32_t kMaxSleep = 1000;

  // name: what its thread calls itself (debuggers and traces show it), given before
  // anything can start the thread.
  explicit KaTimer(const char* name = "timer");
  ~KaTimer();
  KaTimer(const KaTimer&) = delete;
  KaTimer& operator=(const KaTimer&) = delete;

  // The new event's id, or -1 without callback or for a delay over seven days (the
  // caller then keeps the callback). Short delays become 2 ms.
  int32_t add(int32_t delay_ms, Callback* callback, bool one_shot);
  // -1 for -1; otherwise 0: the event goes at the timer's next pass.
  int cancel(int32_t id);
  // Every event bound to object stops firing and goes at the next pass.
  void cancel_target(void* object);
  // Destroys every event at once.
  void clear();

  void start();
  // Ends the timer thread. Called from a timer callback it only marks the timer
  // done: the thread ends by itself when the callback returns.
  void stop();
  // The timer's state and its events, on standard output.
  void report();

  // One pass: fires what is due and returns how many milliseconds to wait (at most 100).
  int32_t service(uint32_t now);

  struct EventView {
    int32_t id;
    int32_t delay;
    bool one_shot;
    uint32_t due;
    Callback* callback;
  };
  // A copy of the events in the order they are served.
  std::vector<EventView> events();

  int size() const { return size_.load(); }
  bool done() const { return done_.load() != 0; }
  int32_t last_wait() const { return last_wait_.load(); }
  int32_t drift() const { return drift_.load(); }
  Thread& thread() { return thread_; }
  void set_clock(Clock clock);

  // Service passes made by every timer of the process (nTripped in the report).
  static long passes();
  static KaCounters& counters();

 private:
  using EventSet = std::multiset<TimedEvent, TimedEvent::Order>;

  void loop();
  void correct_drift(uint32_t now);
  bool take_cancels();
  int32_t wait_for_first(uint32_t t);
  void sync_size() { size_ = static_cast<int>(events_.size()); }

  MutexGate gate_;
  EventSet events_;
  std::atomic<int> size_{0};
  std::atomic<uint8_t> done_{0};
  std::atomic<int32_t> last_wait_{0};
  Thread thread_;
  std::atomic<int32_t> drift_{0};  // microseconds
  KaVector<int, MutexGate> cancel_ids_;
  MsgArgs args_;
  Clock clock_;
  // The event being fired (out of the set meanwhile) and its cancel byte, so that
  // clear and cancel_target from its own callback reach it too.
  const TimedEvent* firing_ = nullptr;
  uint8_t* firing_cancel_ = nullptr;
};
