#include "foundation/SemaphoreGate.h"

#include "foundation/os/Os.h"

SemaphoreGate::~SemaphoreGate() {
  if (handle_) kaos::semaphore_destroy(handle_);
}

bool SemaphoreGate::create() {
  if (created_.load(std::memory_order_acquire)) return true;
  GateLock lock(create_gate_);
  if (!created_.load(std::memory_order_relaxed)) {
    handle_ = kaos::semaphore_create(count_.load(), 0xFFFF);
    if (handle_) created_.store(true, std::memory_order_release);
  }
  return created_.load(std::memory_order_acquire);
}

int SemaphoreGate::wait() {
  if (!create()) return -1;
  if (!kaos::semaphore_wait_answering(handle_)) return -1;
  --count_;
  return 0;
}

int SemaphoreGate::wait(long n) {
  for (long i = 0; i < n; ++i) {
    int r = wait();
    if (r != 0) return r;
  }
  return 0;
}

int SemaphoreGate::signal() { return signal(1L); }

int SemaphoreGate::signal(long n) {
  if (!create()) return 0;
  // Count first: a woken waiter decrements it at once.
  count_ += n;
  if (kaos::semaphore_release(handle_, n)) return 1;
  count_ -= n;
  return 0;
}
