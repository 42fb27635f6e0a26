#pragma once
// The value binding of a dialog panel: control ids bound to value objects. A bound
// control shows every change of its object (the panel is told which control to
// refresh, from whatever thread changed the value), and the control's text goes
// back into the object when the user leaves it. A bound object that is destroyed
// first leaves the table at that moment, so no control ever reaches freed memory.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/MutexGate.h"

class KaObject;

class BindingTable {
 public:
  // The longest text a bound control shows or gives back.
  static constexpr size_t kTextSize = 1024;

  BindingTable() = default;
  ~BindingTable();
  BindingTable(const BindingTable&) = delete;
  BindingTable& operator=(const BindingTable&) = delete;

  // 0; -1 for a null object or id 0; -2 when the id is bound to another object
  // (the first binding stays). The control is refreshed at once.
  int bind(KaObject* object, int id);
  // 0, or -1 when the object was not bound to id. The control is emptied.
  int unbind(KaObject* object, int id);
  // The lowest id bound to object, or 0.
  int idOf(const KaObject* object) const;
  KaObject* objectOf(int id) const;

  // The text a control shows for its object; false when nothing is bound to id.
  bool render(int id, std::string& text) const;
  // The user left the control: its text goes to the object. 0, -1 when nothing is
  // bound, -2 when the object refuses the text.
  int commit(int id, const char* text);

  // Asked to refresh control id with render(id) (any thread); "" for an unbound control.
  std::function<void(int id)> refresh;

 private:
  class Follower;

  // Every id bound to object, in order.
  std::vector<int> idsOf(const KaObject* object) const;
  // Takes the table's follower out of object's change list.
  void stopFollowing(KaObject* object);
  // The object changed: every control bound to it is refreshed.
  void changed(const KaObject* object);
  // The object is being destroyed: its bindings go without touching it again.
  void forget(const KaObject* object);

  // Never held while an object's change list is touched: a value changing on an
  // engine thread holds its list and then asks for this gate.
  mutable MutexGate gate_;
  std::map<int, KaObject*> bound_;
};
