#pragma once
// A table of callback lists keyed by a 16-bit slot id, used by the widget toolkit
// to group callbacks (one list per slot). Callbacks can move between slots, and a
// target can be removed from every slot at once when it goes away.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "foundation/MsgCB.h"
#include "foundation/MutexGate.h"

class MsgArgs;

class CallbackSlots {
 public:
  explicit CallbackSlots(void* owner = nullptr);
  CallbackSlots(const CallbackSlots&) = delete;
  CallbackSlots& operator=(const CallbackSlots&) = delete;

  // The slot's list, made on first use.
  MsgCB& list_for(uint16_t slot);
  MsgCB* find(uint16_t slot);

  // As MsgCB::add / add_node on the slot's list (made when needed).
  Callback* add(Callback* cb, uint16_t slot);
  Callback* add_node(void* window, MsgCB::NodeFn f, uint16_t slot);

  // Takes the first callback bound to object out of the first slot that holds
  // one (in slot order) and adds it to slot; returns it, or null when no slot
  // holds one (or the new slot's list refuses it: then it stays where it was).
  Callback* move(void* object, uint16_t slot);
  // The same, to the slot offset places from the one that held it.
  Callback* move_by(void* object, int offset);

  // Every slot's list in slot order; nothing while disabled.
  void fire_all(MsgArgs* args);
  void poke_all();

  // Removes and destroys every callback bound to object in every slot; returns how many.
  int remove_target_everywhere(void* object);

  bool enabled() const { return enabled_; }
  void set_enabled(bool on) { enabled_ = on ? 1 : 0; }
  void* owner() const { return owner_; }

 private:
  // The slots and their lists as they are now. Lists never move or go while the
  // table lives, so they can be used after the gate is released; working outside
  // the gate keeps a callback that touches this table from meeting the gates of
  // two threads in opposite orders.
  std::vector<std::pair<uint16_t, MsgCB*>> snapshot();
  Callback* take_first(void* object, uint16_t* from);
  Callback* relocate(Callback* cb, uint16_t from, uint16_t to);

  std::map<uint16_t, MsgCB> entries_;
  uint8_t enabled_ = 1;
  MutexGate gate_;
  void* owner_;
};
