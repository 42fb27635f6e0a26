#pragma once
// A guarded double-ended queue: pop_front blocks while the queue is empty. A
// semaphore that push_back signals once per item wakes the waiting consumers; the
// deque itself is the truth about what is queued, so list operations that take
// items out without popping (try_pop_front, erase_at, clear) never touch the
// semaphore, and a unit left over by them only makes a waiting pop look again.

#include <deque>
#include <utility>

#include "foundation/MutexGate.h"
#include "foundation/SemaphoreGate.h"
#include "foundation/Sleep.h"

template <typename T, typename Gate = MutexGate>
class GRDeque {
 public:
  void push_back(T item) {
    GateLock lock(gate_);
    items_.push_back(std::move(item));
    queued_.signal();  // may fail past 0xFFFF units: pop_front makes up for it
  }

  // Waits for an item and moves it out; always 1.
  int pop_front(T& out) {
    for (;;) {
      if (queued_.wait() != 0) sleep_ms(1);  // no semaphore could be made: poll, never spin
      GateLock lock(gate_);
      if (items_.empty()) continue;  // a unit left by a list operation
      out = std::move(items_.front());
      items_.pop_front();
      // Items beyond the semaphore's maximum got no unit of their own: make sure
      // the next consumer does not sleep while something is queued.
      if (!items_.empty() && queued_.count() <= 0) queued_.signal();
      return 1;
    }
  }

  // Takes an item when one is queued; never blocks.
  bool try_pop_front(T& out) {
    GateLock lock(gate_);
    if (items_.empty()) return false;
    out = std::move(items_.front());
    items_.pop_front();
    return true;
  }

  size_t size() {
    GateLock lock(gate_);
    return items_.size();
  }
  bool empty() { return size() == 0; }

  // Runs f(container) under the gate: searches, ordered walks and in-place changes
  // that must not interleave with other changes.
  template <typename F>
  auto with(F&& f) {
    GateLock lock(gate_);
    return f(items_);
  }

  // Removes the item at index i under the gate (false past the end).
  bool erase_at(size_t i) {
    GateLock lock(gate_);
    if (i >= items_.size()) return false;
    items_.erase(items_.begin() + static_cast<long>(i));
    return true;
  }

  // Empties the queue; f(item) is called for each item first (to free owned pointers).
  template <typename F>
  void clear(F&& f) {
    GateLock lock(gate_);
    for (auto& item : items_) f(item);
    items_.clear();
  }
  void clear() { clear([](T&) {}); }

  Gate& gate() { return gate_; }

 private:
  Gate gate_;
  SemaphoreGate queued_{0};
  std::deque<T> items_;
};
