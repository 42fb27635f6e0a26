#pragma once
// A guarded ordered map with change notifications. insert of a new key makes the new
// entry current and fires the added list; erase makes the departing entry current
// and fires the removing list before erasing. Both lists get [pointer to the map]
// and run with the gate held, so an observer reads the entry through current()
// safely. current() is null when no entry is current.

#include <map>
#include <utility>

#include "foundation/MsgArgs.h"
#include "foundation/MsgCB.h"
#include "foundation/MutexGate.h"

template <typename K, typename V, typename Gate = MutexGate>
class KaMap {
 public:
  using Container = std::map<K, V>;
  using Entry = typename Container::value_type;

  // True when the key was new; an existing key keeps its value and nothing fires.
  bool insert(const K& key, V value) {
    GateLock lock(gate_);
    auto [it, fresh] = items_.emplace(key, std::move(value));
    if (!fresh) return false;
    current_ = &*it;
    notify(added_);
    return true;
  }

  // True when the key was there.
  bool erase(const K& key) {
    GateLock lock(gate_);
    auto it = items_.find(key);
    if (it == items_.end()) return false;
    current_ = &*it;
    notify(removing_);
    current_ = nullptr;  // the entry is about to go; nobody may read it after this
    items_.erase(it);
    return true;
  }

  // Copies the value of key into out; false when the key is missing.
  bool get(const K& key, V& out) {
    GateLock lock(gate_);
    auto it = items_.find(key);
    if (it == items_.end()) return false;
    out = it->second;
    return true;
  }

  size_t size() {
    GateLock lock(gate_);
    return items_.size();
  }

  // Runs f(container) under the gate (changes made this way notify nobody and must
  // not erase the current entry).
  template <typename F>
  auto with(F&& f) {
    GateLock lock(gate_);
    return f(items_);
  }

  // Only meaningful while the gate is held (inside a notification or with()).
  Entry* current() { return current_; }

  MsgCB& removing() { return removing_; }
  MsgCB& added() { return added_; }
  Gate& gate() { return gate_; }

 private:
  void notify(MsgCB& list) {
    if (list.empty()) return;
    MsgArgs args;
    args.add_pointer(&items_);
    list.fire(&args);
  }

  Container items_;
  MsgCB removing_{this};
  MsgCB added_{this};
  Gate gate_;
  Entry* current_ = nullptr;
};
