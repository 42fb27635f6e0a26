#pragma once
// A queue between two threads of this process that hand each other an item many
// times a second (the router's receive thread and its worker): pop_front blocks
// while it is empty, and the wait and the wake stay within the process (SlimLock,
// SlimCondition), where a system semaphore and mutex cost a round trip to the
// system's server for each push and each pop. Its waits do not answer messages sent
// to the waiting thread's windows: it is for threads that own none (GRDeque is for
// those that may).

#include <deque>
#include <mutex>
#include <utility>

#include "foundation/SlimLock.h"

template <typename T>
class SlimQueue {
 public:
  void push_back(T item) {
    {
      std::lock_guard<SlimLock> lock(lock_);
      items_.push_back(std::move(item));
    }
    ready_.notifyOne();
  }

  // Waits for an item and moves it out; always 1.
  int pop_front(T& out) {
    std::unique_lock<SlimLock> lock(lock_);
    ready_.wait(lock, [&] { return !items_.empty(); });
    out = std::move(items_.front());
    items_.pop_front();
    return 1;
  }

  size_t size() {
    std::lock_guard<SlimLock> lock(lock_);
    return items_.size();
  }
  bool empty() { return size() == 0; }

  // Empties the queue; f(item) is called for each item first (to free owned pointers).
  template <typename F>
  void clear(F&& f) {
    std::lock_guard<SlimLock> lock(lock_);
    for (auto& item : items_) f(item);
    items_.clear();
  }

 private:
  SlimLock lock_;
  SlimCondition ready_;
  std::deque<T> items_;
};
