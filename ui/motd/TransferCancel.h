#pragma once
// Stops the message of the day's transfers from another thread at once: the flag is
// read by libcurl's progress callback, and the wait of a running transfer is woken
// so that it sees the flag now rather than at its next poll.

#include <atomic>

#include "foundation/MutexGate.h"

class TransferCancel {
 public:
  // Any thread; idempotent.
  void cancel();
  bool cancelled() const { return cancelled_.load(); }

  // The running transfer's multi handle (null when it ends); the transfer's thread.
  void attach(void* multi);

 private:
  std::atomic<bool> cancelled_{false};
  MutexGate gate_;  // keeps the handle alive while cancel wakes it
  void* multi_ = nullptr;
};
