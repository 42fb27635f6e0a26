#pragma once
// A recursive mutex with per-thread ownership. A thread that has to wait keeps
// answering messages sent to its windows (see kaos::event_wait_answering), so a
// user-interface thread never deadlocks on a gate held by a worker that is sending
// it a message.
//
// A gate of this process is taken and let go with atomic operations alone while
// nobody else wants it, and costs the system nothing until two threads meet at it:
// the event its waiters sleep on is made by the first thread that must wait, and
// kept for the gate's life. Gates guard every list, string and setting the key path
// reads, and many of them live for a moment only; under Wine each system object
// made, waited on or closed is a round trip to its server. A named gate, shared with
// other processes, is the system's named mutex, made on first use.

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
  bool createNamed();
  bool acquire();
  bool acquireNamed();
  kaos::Event* waitersEvent();
  bool takeFromEndedOwner();
  void release();

  static constexpr int kSpins = 100;  // looks at a taken gate before waiting (a few us)

  std::atomic<bool> created_{false};  // a named gate's mutex
  // An unnamed gate: 0 free, 1 taken, 2 taken with threads (perhaps) waiting on
  // waiters_, which the release then signals. waiters_ is set before anyone sets 2.
  std::atomic<int> state_{0};
  std::atomic<kaos::Event*> waiters_{nullptr};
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
