#pragma once
// A guarded vector with change notifications: push_back fires the added list with
// [pointer to the new element, pointer to the vector] while the gate is held, and
// erase_at fires the removing list with the same pair before the element goes, so
// observers may read the element through the pointer.

#include <cstddef>
#include <utility>
#include <vector>

#include "foundation/MsgArgs.h"
#include "foundation/MsgCB.h"
#include "foundation/MutexGate.h"

template <typename T, typename Gate = MutexGate>
class KaVector {
 public:
  using Container = std::vector<T>;

  void push_back(T item) {
    GateLock lock(gate_);
    items_.push_back(std::move(item));
    notify(added_, items_.back());
  }

  // Removes the element at index i (false past the end).
  bool erase_at(size_t i) {
    GateLock lock(gate_);
    if (i >= items_.size()) return false;
    notify(removing_, items_[i]);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }

  // Empties the vector without notifying.
  void clear() {
    GateLock lock(gate_);
    items_.clear();
  }

  size_t size() {
    GateLock lock(gate_);
    return items_.size();
  }
  bool empty() { return size() == 0; }

  // Runs f(container) under the gate: walks and bulk changes that must not interleave
  // with other changes (bulk changes notify nobody).
  template <typename F>
  auto with(F&& f) {
    GateLock lock(gate_);
    return f(items_);
  }

  MsgCB& added() { return added_; }
  MsgCB& removing() { return removing_; }
  Gate& gate() { return gate_; }

 private:
  void notify(MsgCB& list, T& element) {
    if (list.empty()) return;
    MsgArgs args;
    args.add_pointer(&element).add_pointer(&items_);
    list.fire(&args);
  }

  Container items_;
  Gate gate_;
  MsgCB added_{this};
  MsgCB removing_{this};
};
