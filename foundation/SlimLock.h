#pragma once
// A mutex and a condition for threads of this process that hand each other work many
// times a second (a delivery lane and the thread that feeds it): waiting and waking
// stay within the process. SlimLock meets the standard's Lockable needs, so
// std::lock_guard and std::unique_lock take it.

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
  void notifyOne();
  void notifyAll();

 private:
  void waitOnce(SlimLock& lock);
  kaos::SlimCondition* condition_;
};
