#pragma once
// The rows a grid must repaint, by key: filled whenever a row changes (any number
// of times), emptied by the next flush, which repaints each row once.

#include <cstdint>
#include <set>

#include "foundation/MutexGate.h"

class RepaintQueue {
 public:
  void add(uint32_t key);
  // The keys queued since the last take, each once; the queue is then empty.
  std::set<uint32_t> take();
  bool empty() const;

 private:
  mutable MutexGate gate_;
  std::set<uint32_t> keys_;
};
