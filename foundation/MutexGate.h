#pragma once
// A recursive mutex with per-thread ownership. A thread that has to wait keeps
// answering messages sent to its windows (see kaos::event_wait_answering), so a
// user-interface thread never deadlocks on a gate held by a worker that is sending
// it a message.
//
// A gate of this process is taken and let go with atomic operations alone while
// nobody else wants it; only a thread that must wait uses the system (an event made
// on first use), as the system's own critical sections do. Gates guard every list
// and setting the key path reads, and under Wine each wait on or release of a kernel
// mutex is a round trip to its server. A named gate, shared with other processes,
// is the system's named mutex.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace kaos {
struct Event;
struct Mutex;
}  // namespace kaos

class MutexGate {
 public:
  MutexGate() = default;
  // A named gate is shared with other processes by that name (the single-instance check).
  explicit MutexGate(const wchar_t* name);
  ~MutexGate();
  MutexGate(const MutexGate&) = delete;
  MutexGate& operator=(const MutexGate&) = delete;

  // Takes the gate; returns false only when the operating-system mutex cannot be made.
  bool lock();
  // Only the owner unlocks; the last unlock of a nested lock releases the gate.
  void unlock();

  uint32_t owner() const { return owner_.load(std::memory_order_acquire); }
  uint16_t depth() const { return depth_; }
  bool held_by_me() const;

 private:
  bool create();
  bool acquire();
  bool takeFromEndedOwner();
  void release();

  std::atomic<bool> created_{false};
  // An unnamed gate: 0 free, 1 taken, 2 taken with threads (perhaps) waiting on
  // waiters_, which the release then signals.
  std::atomic<int> state_{0};
  kaos::Event* waiters_ = nullptr;
  std::atomic<uint32_t> owner_{0};
  uint16_t depth_ = 0;
  kaos::Mutex* handle_ = nullptr;
  std::wstring name_;
  bool named_ = false;
  std::atomic_flag creating_ = ATOMIC_FLAG_INIT;
};

// Holds a gate for the life of a scope.
class GateLock {
 public:
  explicit GateLock(MutexGate& gate) : gate_(gate) { gate_.lock(); }
  ~GateLock() { gate_.unlock(); }
  GateLock(const GateLock&) = delete;
  GateLock& operator=(const GateLock&) = delete;

 private:
  MutexGate& gate_;
};
