#include "foundation/CallbackSlots.h"

CallbackSlots::CallbackSlots(void* owner) : owner_(owner) {}

MsgCB& CallbackSlots::list_for(uint16_t slot) {
  GateLock lock(gate_);
  return entries_.try_emplace(slot, owner_).first->second;
}

MsgCB* CallbackSlots::find(uint16_t slot) {
  GateLock lock(gate_);
  auto it = entries_.find(slot);
  return it == entries_.end() ? nullptr : &it->second;
}

Callback* CallbackSlots::add(Callback* cb, uint16_t slot) {
  if (!cb) return nullptr;
  return list_for(slot).add(cb);
}

Callback* CallbackSlots::add_node(void* window, MsgCB::NodeFn f, uint16_t slot) {
  if (!f) return nullptr;
  return list_for(slot).add_node(window, f);
}

std::vector<std::pair<uint16_t, MsgCB*>> CallbackSlots::snapshot() {
  GateLock lock(gate_);
  std::vector<std::pair<uint16_t, MsgCB*>> lists;
  lists.reserve(entries_.size());
  for (auto& [slot, list] : entries_) lists.emplace_back(slot, &list);
  return lists;
}

Callback* CallbackSlots::take_first(void* object, uint16_t* from) {
  for (auto& [slot, list] : snapshot()) {
    if (Callback* cb = list->remove_by_target(object)) {
      *from = slot;
      return cb;
    }
  }
  return nullptr;
}

Callback* CallbackSlots::relocate(Callback* cb, uint16_t from, uint16_t to) {
  if (list_for(to).add(cb)) return cb;
  // The new slot refused it: back where it was, and only lost if that fails too.
  if (!list_for(from).add(cb)) delete cb;
  return nullptr;
}

Callback* CallbackSlots::move(void* object, uint16_t slot) {
  if (!object) return nullptr;
  uint16_t from = 0;
  Callback* cb = take_first(object, &from);
  return cb ? relocate(cb, from, slot) : nullptr;
}

Callback* CallbackSlots::move_by(void* object, int offset) {
  if (!object) return nullptr;
  uint16_t from = 0;
  Callback* cb = take_first(object, &from);
  // Slot ids are 16 bits: the new id wraps as the id type does.
  return cb ? relocate(cb, from, static_cast<uint16_t>(from + offset)) : nullptr;
}

void CallbackSlots::fire_all(MsgArgs* args) {
  if (!enabled_) return;
  for (auto& [slot, list] : snapshot()) list->fire(args);
}

void CallbackSlots::poke_all() {
  if (!enabled_) return;
  for (auto& [slot, list] : snapshot()) list->poke();
}

int CallbackSlots::remove_target_everywhere(void* object) {
  if (!object) return 0;
  int removed = 0;
  for (auto& [slot, list] : snapshot()) {
    while (Callback* cb = list->remove_by_target(object)) {
      delete cb;
      ++removed;
    }
  }
  return removed;
}
