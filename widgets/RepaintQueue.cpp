#include "widgets/RepaintQueue.h"

#include <utility>

void RepaintQueue::add(uint32_t key) {
  GateLock lock(gate_);
  keys_.insert(key);
}

std::set<uint32_t> RepaintQueue::take() {
  GateLock lock(gate_);
  return std::exchange(keys_, {});
}

bool RepaintQueue::empty() const {
  GateLock lock(gate_);
  return keys_.empty();
}
