#pragma once
// A table of callback lists keyed by a 32-bit id (a window's message handlers).
// Handlers register with list_for(id).add(observer); dispatch(id, args) notifies
// the id's list. A monitor list sees every dispatch first, and an unhandled list
// sees the ids that nobody registered for.

#include <cstdint>
#include <map>

#include "foundation/MsgCB.h"
#include "foundation/MutexGate.h"

class MsgArgs;

class CallbackMap {
 public:
  // The result of dispatching an id that has no list: the caller lets the
  // default handling take the message.
  static constexpr int kUnhandled = -1;

  explicit CallbackMap(void* owner = nullptr);
  CallbackMap(const CallbackMap&) = delete;
  CallbackMap& operator=(const CallbackMap&) = delete;

  // The id's list, made (and entry_added fired with [pointer to this map]) on first use.
  MsgCB& list_for(uint32_t id);
  // The id's list, or null; never makes one.
  MsgCB* find(uint32_t id);

  // Monitor first ([id, args]); then the id's list: fire with args, or poke when
  // args is null, and its result. An id without a list goes to the unhandled list
  // ([id, args]) and gives kUnhandled.
  int dispatch(uint32_t id, MsgArgs* args);

  MsgCB& entry_added() { return entry_added_; }
  MsgCB& unhandled() { return unhandled_; }
  MsgCB& monitor() { return monitor_; }
  void* owner() const { return owner_; }
  size_t size();

 private:
  void* owner_;
  // Map nodes never move, so a list handed out stays where it is; entries are
  // never erased while the map lives.
  std::map<uint32_t, MsgCB> entries_;
  MsgCB entry_added_;
  MutexGate gate_;
  MsgCB unhandled_;
  MsgCB monitor_;
};
