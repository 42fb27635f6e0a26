#include "foundation/CallbackMap.h"

#include "foundation/MsgArgs.h"

CallbackMap::CallbackMap(void* owner)
    : owner_(owner), entry_added_(owner), unhandled_(owner), monitor_(owner) {}

MsgCB& CallbackMap::list_for(uint32_t id) {
  MsgCB* list;
  bool made;
  {
    GateLock lock(gate_);
    auto [it, inserted] = entries_.try_emplace(id, owner_);
    list = &it->second;
    made = inserted;
  }
  // Told outside the gate: an observer may well register further ids.
  if (made) {
    MsgArgs args;
    args.add_pointer(this);
    entry_added_.fire(&args);
  }
  return *list;
}

MsgCB* CallbackMap::find(uint32_t id) {
  GateLock lock(gate_);
  auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : &it->second;
}

size_t CallbackMap::size() {
  GateLock lock(gate_);
  return entries_.size();
}

int CallbackMap::dispatch(uint32_t id, MsgArgs* args) {
  // An empty list is told nothing (fire checks that under its gate).
  MsgArgs about;
  about.add_int(static_cast<int32_t>(id)).add_pointer(args);
  monitor_.fire(&about);
  if (MsgCB* list = find(id)) return args ? list->fire(args) : list->poke();
  unhandled_.fire(&about);
  return kUnhandled;
}
