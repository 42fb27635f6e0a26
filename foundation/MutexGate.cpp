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
  if (kaos::Event* e = waiters_.load()) kaos::event_destroy(e);
}

bool MutexGate::createNamed() {
  if (created_.load(std::memory_order_acquire)) return true;
  // Two threads may meet here on first use; a tiny spin decides who creates.
  while (creating_.test_and_set(std::memory_order_acquire)) {
  }
  if (!created_.load(std::memory_order_relaxed)) {
    handle_ = kaos::mutex_create(name_.c_str());
    if (handle_) created_.store(true, std::memory_order_release);
  }
  creating_.clear(std::memory_order_release);
  return created_.load(std::memory_order_acquire);
}

bool MutexGate::held_by_me() const { return owner() == kaos::current_thread_id(); }

bool MutexGate::lock() {
  if (named_ && !createNamed()) return false;
  uint32_t me = kaos::current_thread_id();
  if (owner() == me) {
    ++depth_;
    return true;
  }
  if (!acquire()) return false;
  owner_.store(me, std::memory_order_release);
  // Start afresh: a thread that was killed while holding the gate left its depth behind.
  depth_ = 1;
  return true;
}

void MutexGate::unlock() {
  if (owner() != kaos::current_thread_id() || depth_ == 0) return;
  if (--depth_ == 0) {
    owner_.store(0, std::memory_order_release);
    release();
  }
}

// The first thread that must wait makes the event; two that meet here keep one.
kaos::Event* MutexGate::waitersEvent() {
  kaos::Event* e = waiters_.load(std::memory_order_acquire);
  if (e) return e;
  kaos::Event* made = kaos::event_create();
  if (!made) return nullptr;
  if (waiters_.compare_exchange_strong(e, made, std::memory_order_acq_rel)) return made;
  kaos::event_destroy(made);
  return e;
}

// A short plain wait first; only a longer wait needs to answer sent messages. The
// event is auto-reset: a release signalled before its waiter got to wait is kept, so
// no wake is lost, and a waiter that finds the gate taken again waits once more.
// Between waits the owner is looked at: a thread ended from outside while it held
// the gate leaves it to one of its waiters, as the system's mutex would. Without an
// event (the system refused one) a waiter looks again every millisecond.
bool MutexGate::acquire() {
  if (named_) return acquireNamed();
  int seen = 0;
  if (state_.compare_exchange_strong(seen, 1, std::memory_order_acquire)) return true;
  // The gates guard short steps: a holder on another processor is often done at once.
  for (int spin = 0; spin < kSpins; ++spin) {
    seen = 0;
    if (state_.load(std::memory_order_relaxed) == 0 &&
        state_.compare_exchange_strong(seen, 1, std::memory_order_acquire))
      return true;
    kaos::cpu_pause();
  }
  for (int round = 0;; ++round) {
    kaos::Event* e = waitersEvent();
    if (!e) {
      seen = 0;
      if (state_.compare_exchange_strong(seen, 1, std::memory_order_acquire)) return true;
      if (round > 0 && takeFromEndedOwner()) return true;
      kaos::sleep_ms(1);
      continue;
    }
    if (state_.exchange(2, std::memory_order_acquire) == 0) return true;
    if (round == 0) {
      kaos::event_wait(e, 50);
      continue;
    }
    if (takeFromEndedOwner()) return true;
    kaos::event_wait_answering(e, 500);
  }
}

bool MutexGate::acquireNamed() { return kaos::mutex_wait(handle_, 50) || kaos::mutex_wait_answering(handle_); }

bool MutexGate::takeFromEndedOwner() {
  uint32_t owner = owner_.load(std::memory_order_acquire);
  if (owner == 0 || kaos::thread_id_alive(owner)) return false;
  // Still taken (the state stays so), now by this thread; one waiter wins.
  return owner_.compare_exchange_strong(owner, kaos::current_thread_id(), std::memory_order_acq_rel);
}

void MutexGate::release() {
  if (named_) {
    kaos::mutex_release(handle_);
    return;
  }
  // State 2 was set only by a waiter that had the event.
  if (state_.exchange(0, std::memory_order_release) == 2) kaos::event_signal(waiters_.load(std::memory_order_acquire));
}
