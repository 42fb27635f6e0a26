#pragma once
// A callback list: owns its callbacks, notifies them in the order they were added
// (fire with an argument list, poke without), and can be held so that a burst of
// changes is delivered as one notification on release.

#include <cstdint>

#include "Callback.h"
#include "MutexGate.h"

class MsgArgs;
class CNode;

class MsgCB {
 public:
  using NodeFn = int (*)(void* context, void* window, MsgArgs* args);
  using PokeFn = int (*)(Callback* node);

  explicit MsgCB(void* owner = nullptr);
  virtual ~MsgCB();
  // A copy shares the callbacks but does not own them.
  MsgCB(const MsgCB& other);
  MsgCB& operator=(const MsgCB& other);

  // Destroys every callback (unless non-owning) and empties the list.
  virtual void clear();
  virtual int hook() { return 0; }

  // Returns the callback (null for null or a closed list); the list owns it.
  Callback* add(Callback* cb);
  Callback* add_node(void* window, NodeFn f);
  Callback* add_poke_node(PokeFn f);
  Callback* add_trigger(MsgCB* list);

  // The first non-zero callback result, or 0.
  int fire(MsgArgs* args);
  int poke();

  void hold();
  void release();
  void release(MsgArgs* args);

  // Removed callbacks go back to the caller, who destroys them.
  Callback* remove_by_target(void* object);
  Callback* remove(void* context, void* object);
  Callback* find_by_target(void* object);

  uint16_t count() const { return count_; }
  uint16_t capacity() const { return capacity_; }
  bool empty() const { return count_ == 0; }
  bool closed() const { return closed_; }
  bool owning() const { return !non_owning_; }
  int16_t hold_count() const { return hold_; }
  bool pending() const { return pending_; }
  void* owner() const { return owner_; }

 private:
  void grow_for_add();
  Callback* take_at(uint16_t i);

  int16_t hold_ = 0;
  uint8_t pending_ = 0;
  uint8_t non_owning_ = 0;
  uint8_t closed_ = 0;
  void* owner_;
  MutexGate gate_;
  Callback** items_ = nullptr;
  uint16_t capacity_ = 0;
  uint16_t count_ = 0;
};
