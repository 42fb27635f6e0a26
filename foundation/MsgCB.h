#pragma once
// A callback list: owns its callbacks, notifies them in the order they were added
// (fire with an argument list, poke without), and can be held so that a burst of
// changes is delivered as one notification on release.

#include <cstdint>

#include "foundation/Callback.h"
#include "foundation/MutexGate.h"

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

  // Returns the callback, which the list then owns. Null (and the caller keeps the
  // callback) for null, a closed list, or a list that cannot grow any further.
  Callback* add(Callback* cb);
  // Build and add a node; null on a closed list or without function (or list).
  Callback* add_node(void* window, NodeFn f);
  Callback* add_poke_node(PokeFn f);
  Callback* add_trigger(MsgCB* list);  // a list never triggers itself: null

  // The first non-zero callback result, or 0.
  int fire(MsgArgs* args);
  int poke();

  void hold();
  void release();
  void release(MsgArgs* args);

  // Removed callbacks go back to the caller, who destroys them. Null object: null.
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
  Callback* adopt(Callback* node);
  int notify(MsgArgs* args, bool is_poke);
  bool drop_hold();
  bool grow_for_add();
  int index_of(void* object, bool match_context, void* context) const;
  Callback* take_at(uint16_t i);
  void copy_from(const MsgCB& other);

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
