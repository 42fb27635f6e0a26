#pragma once
// The lock-free ring between a low-level input hook (the only producer) and the
// input thread (the only consumer). Each index and counter sits on its own cache
// line, so the two threads never fight over one line. A ring of Size slots holds at
// most Size - 1 events: it is full when the write index is one behind the read index.
//
// The hook must return within microseconds and allocates nothing: on a full ring it
// waits a short, bounded time for the consumer to make room (waitForSlot), spinning
// with the processor's pause hint rather than sleeping.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

template <typename Entry, uint32_t Size>
class HookRing {
 public:
  static constexpr uint32_t kSize = Size;

  // Producer: the entry to fill next, or null when the ring is full.
  Entry* slotToFill() {
    const uint32_t w = write_.load(std::memory_order_relaxed);
    if (next(w) == read_.load(std::memory_order_acquire)) return nullptr;
    return &entries_[w];
  }
  // Producer: the entry to fill, waiting up to limitMs for room; null when the ring
  // stayed full that long. A consumer that took nothing since the ring last stayed
  // full is stuck: the ring is then not waited on again until it takes something, or
  // waiting on every event would make the hook slow enough for the system to remove.
  Entry* waitForSlot(uint32_t limitMs) {
    if (Entry* slot = slotToFill()) return found(slot);
    if (stalled()) return nullptr;
    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::milliseconds(limitMs);
    for (;;) {
      cpuPause();
      if (Entry* slot = slotToFill()) return found(slot);
      if (std::chrono::steady_clock::now() - start >= limit) break;
    }
    stalledAt_.store(taken());
    stalled_.store(true, std::memory_order_relaxed);
    return nullptr;
  }
  // True while the consumer has taken nothing since the ring last stayed full.
  bool stalled() const { return stalled_.load() && taken() == stalledAt_.load(); }
  // Producer: publishes the entry returned by slotToFill.
  void publish() {
    const uint32_t w = write_.load(std::memory_order_relaxed);
    // Sequentially consistent: the hook reads the consumer's waiting flag after this.
    write_.store(next(w), std::memory_order_seq_cst);
    count(pushed_);
  }

  // Consumer: the oldest entry, or null when the ring is empty.
  const Entry* front() const {
    const uint32_t r = read_.load(std::memory_order_relaxed);
    if (r == write_.load(std::memory_order_acquire)) return nullptr;
    return &entries_[r];
  }
  // Consumer: the oldest entry is done with.
  void pop() {
    const uint32_t r = read_.load(std::memory_order_relaxed);
    read_.store(next(r), std::memory_order_release);
    count(taken_);
  }

  bool empty() const {
    return read_.load(std::memory_order_seq_cst) == write_.load(std::memory_order_seq_cst);
  }
  bool full() const {
    return next(write_.load(std::memory_order_acquire)) == read_.load(std::memory_order_acquire);
  }
  uint64_t pushed() const { return pushed_.load(); }
  uint64_t taken() const { return taken_.load(); }

 private:
  static uint32_t next(uint32_t i) { return (i + 1) % Size; }
  Entry* found(Entry* slot) {
    stalled_.store(false, std::memory_order_relaxed);
    return slot;
  }
  // The counters grow by compare-exchange, so a reader on another thread always
  // sees a whole 64-bit value.
  static void count(std::atomic<uint64_t>& counter) {
    uint64_t seen = counter.load(std::memory_order_relaxed);
    while (!counter.compare_exchange_weak(seen, seen + 1, std::memory_order_release, std::memory_order_relaxed)) {
    }
  }
  // One short breath of the processor while the other thread makes room.
  static void cpuPause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
  }

  Entry entries_[Size];
  alignas(64) std::atomic<uint32_t> read_{0};
  alignas(64) std::atomic<uint32_t> write_{0};
  alignas(64) std::atomic<uint64_t> pushed_{0};
  alignas(64) std::atomic<uint64_t> taken_{0};
  // The producer's: whether the ring last stayed full, at which taken count.
  std::atomic<bool> stalled_{false};
  std::atomic<uint64_t> stalledAt_{0};
};
