#include "engine/keyboard/KeyRing.h"

KeyRingEntry* KeyRing::slotToFill() {
  const uint32_t w = write_.load(std::memory_order_relaxed);
  if (next(w) == read_.load(std::memory_order_acquire)) return nullptr;
  return &entries_[w];
}

void KeyRing::publish() {
  const uint32_t w = write_.load(std::memory_order_relaxed);
  // Sequentially consistent: the hook reads the consumer's waiting flag after this.
  write_.store(next(w), std::memory_order_seq_cst);
  count(pushed_);
}

const KeyRingEntry* KeyRing::front() const {
  const uint32_t r = read_.load(std::memory_order_relaxed);
  if (r == write_.load(std::memory_order_acquire)) return nullptr;
  return &entries_[r];
}

void KeyRing::pop() {
  const uint32_t r = read_.load(std::memory_order_relaxed);
  read_.store(next(r), std::memory_order_release);
  count(taken_);
}

bool KeyRing::empty() const {
  return read_.load(std::memory_order_seq_cst) == write_.load(std::memory_order_seq_cst);
}

bool KeyRing::full() const {
  return next(write_.load(std::memory_order_acquire)) == read_.load(std::memory_order_acquire);
}

void KeyRing::count(std::atomic<uint64_t>& counter) {
  uint64_t seen = counter.load(std::memory_order_relaxed);
  while (!counter.compare_exchange_weak(seen, seen + 1, std::memory_order_release,
                                        std::memory_order_relaxed)) {
  }
}
