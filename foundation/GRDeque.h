#pragma once
// A guarded double-ended queue: pop_front blocks while the queue is empty, counted
// by a semaphore that push_back signals once per item. The list operations
// (try_pop_front, erase_at, clear) keep that count matched; they are meant for
// lists with one consumer, never mixed with a second thread blocked in pop_front.

#include <deque>
#include <utility>

#include "MutexGate.h"
#include "SemaphoreGate.h"

template <typename T, typename Gate = MutexGate>
class GRDeque {
 public:
  void push_back(T item) {
    GateLock lock(gate_);
    items_.push_back(std::move(item));
    queued_.signal();
  }

  // Waits for an item, moves it out; always 1.
  int pop_front(T& out) {
    queued_.wait();
    GateLock lock(gate_);
    out = std::move(items_.front());
    items_.pop_front();
    return 1;
  }

  // Takes an item when one is queued; never blocks.
  bool try_pop_front(T& out) {
    GateLock lock(gate_);
    if (items_.empty()) return false;
    queued_.wait();  // a unit is there for every queued item: this returns at once
    out = std::move(items_.front());
    items_.pop_front();
    return true;
  }

  size_t size() {
    GateLock lock(gate_);
    return items_.size();
  }
  bool empty() { return size() == 0; }

  // Runs f(container) under the gate: searches, ordered walks and removals that
  // must not interleave with other changes. A removal must go through erase_at
  // so the item count stays matched.
  template <typename F>
  auto with(F&& f) {
    GateLock lock(gate_);
    return f(items_);
  }

  // Removes the item at index i under the gate (false past the end).
  bool erase_at(size_t i) {
    GateLock lock(gate_);
    if (i >= items_.size()) return false;
    queued_.wait();
    items_.erase(items_.begin() + static_cast<long>(i));
    return true;
  }

  // Empties the queue; f(item) is called for each item first (to free owned pointers).
  template <typename F>
  void clear(F&& f) {
    GateLock lock(gate_);
    for (auto& item : items_) f(item);
    for (size_t i = 0; i < items_.size(); ++i) queued_.wait();
    items_.clear();
  }
  void clear() { clear([](T&) {}); }

  Gate& gate() { return gate_; }

 private:
  Gate gate_;
  SemaphoreGate queued_{0};
  std::deque<T> items_;
};
