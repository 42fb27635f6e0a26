#pragma once
// A mutex and a condition for threads of this process that hand each other work many
// times a second (a delivery lane and the thread that feeds it): waiting and waking
// stay within the process. SlimLock meets the standard's Lockable needs, so
// std::lock_guard and std::unique_lock take it.

#include <cstdint>
#include <mutex>

namespace kaos {
struct SlimLock;
struct SlimCondition;
}  // namespace kaos

class SlimLock {
 public:
  SlimLock();
  ~SlimLock();
  SlimLock(const SlimLock&) = delete;
  SlimLock& operator=(const SlimLock&) = delete;

  void lock();
  void unlock();

 private:
  friend class SlimCondition;
  kaos::SlimLock* lock_;
};

class SlimCondition {
 public:
  SlimCondition();
  ~SlimCondition();
  SlimCondition(const SlimCondition&) = delete;
  SlimCondition& operator=(const SlimCondition&) = delete;

  // Waits until done() holds; held must hold its lock.
  template <typename Done>
  void wait(std::unique_lock<SlimLock>& held, Done done) {
    while (!done()) waitOnce(*held.mutex());
  }
  // wait, giving up after patienceMs: false when done() still does not hold.
  template <typename Done>
  bool waitFor(std::unique_lock<SlimLock>& held, uint32_t patienceMs, Done done) {
    const uint32_t start = nowMs();
    while (!done()) {
      const uint32_t spent = nowMs() - start;
      if (spent >= patienceMs) return false;
      waitOnceFor(*held.mutex(), patienceMs - spent);
    }
    return true;
  }
  void notifyOne();
  void notifyAll();

 private:
  void waitOnce(SlimLock& lock);
  void waitOnceFor(SlimLock& lock, uint32_t ms);
  static uint32_t nowMs();
  kaos::SlimCondition* condition_;
};
