#include "foundation/MutexGate.h"

#include "foundation/os/Os.h"

MutexGate::MutexGate(const wchar_t* name) {
  if (name) {
    name_ = name;
    named_ = true;
  }
}

MutexGate::~MutexGate() {
  if (handle_) kaos::mutex_destroy(handle_);
}

bool MutexGate::create() {
  if (created_.load(std::memory_order_acquire)) return true;
  // Two threads may meet here on first use; a tiny spin decides who creates.
  while (creating_.test_and_set(std::memory_order_acquire)) {
  }
  if (!created_.load(std::memory_order_relaxed)) {
    handle_ = kaos::mutex_create(named_ ? name_.c_str() : nullptr);
    if (handle_) created_.store(true, std::memory_order_release);
  }
  creating_.clear(std::memory_order_release);
  return created_.load(std::memory_order_acquire);
}

bool MutexGate::held_by_me() const { return owner() == kaos::current_thread_id(); }

bool MutexGate::lock() {
  if (!create()) return false;
  uint32_t me = kaos::current_thread_id();
  if (owner() == me) {
    ++depth_;
    return true;
  }
  // A short plain wait first; only a longer wait needs to answer sent messages.
  if (!kaos::mutex_wait(handle_, 50) && !kaos::mutex_wait_answering(handle_)) return false;
  owner_.store(me, std::memory_order_release);
  // Start afresh: a thread that was killed while holding the gate left its depth behind.
  depth_ = 1;
  return true;
}

void MutexGate::unlock() {
  if (!created_.load(std::memory_order_acquire)) return;
  if (owner() != kaos::current_thread_id() || depth_ == 0) return;
  if (--depth_ == 0) {
    owner_.store(0, std::memory_order_release);
    kaos::mutex_release(handle_);
  }
}
