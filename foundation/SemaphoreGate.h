#pragma once
// A counting semaphore (made on first use, maximum 0xFFFF). Waits answer messages
// sent to the waiting thread's windows, as MutexGate's do.

#include <atomic>
#include <cstdint>

#include "foundation/MutexGate.h"

namespace kaos { struct Semaphore; }

class SemaphoreGate {
 public:
  SemaphoreGate() = default;
  explicit SemaphoreGate(long initial) : count_(initial) {}
  virtual ~SemaphoreGate();
  SemaphoreGate(const SemaphoreGate&) = delete;
  SemaphoreGate& operator=(const SemaphoreGate&) = delete;

  // One unit: 0 when obtained, -1 when the semaphore cannot be made.
  virtual int wait();
  // One unit: the release result (non-zero on success), 0 when the semaphore cannot be made.
  virtual int signal();
  virtual int signal(long n);
  virtual int wait(long n);
  virtual int wait_n(long n) { return wait(n); }
  virtual void nop() {}
  virtual int hook() { return -1; }

  long count() const { return count_.load(); }

 private:
  bool create();

  kaos::Semaphore* handle_ = nullptr;
  std::atomic<bool> created_{false};
  std::atomic<long> count_{0};
  MutexGate create_gate_;
};
