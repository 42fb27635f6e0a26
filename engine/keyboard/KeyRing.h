#pragma once
// The lock-free ring between the keyboard hook (the only producer) and the input
// thread (the only consumer). Each index and counter sits on its own cache line, so
// the two threads never fight over one line. The ring holds at most 255 events:
// it is full when the write index is one behind the read index.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/keyboard/KeyRingEntry.h"

class KeyRing {
 public:
  static constexpr uint32_t kSize = 256;

  // Producer: the entry to fill next, or null when the ring is full.
  KeyRingEntry* slotToFill();
  // Producer: publishes the entry returned by slotToFill.
  void publish();

  // Consumer: the oldest entry, or null when the ring is empty.
  const KeyRingEntry* front() const;
  // Consumer: the oldest entry is done with.
  void pop();

  bool empty() const;
  bool full() const;
  uint64_t pushed() const { return pushed_.load(); }
  uint64_t taken() const { return taken_.load(); }

 private:
  static uint32_t next(uint32_t i) { return (i + 1) % kSize; }
  // The counters grow by compare-exchange, so a reader on another thread always
  // sees a whole 64-bit value.
  static void count(std::atomic<uint64_t>& counter);

  KeyRingEntry entries_[kSize];
  alignas(64) std::atomic<uint32_t> read_{0};
  alignas(64) std::atomic<uint32_t> write_{0};
  alignas(64) std::atomic<uint64_t> pushed_{0};
  alignas(64) std::atomic<uint64_t> taken_{0};
};
