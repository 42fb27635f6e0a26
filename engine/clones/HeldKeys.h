#pragma once
// The keys each game window of this PC holds down because the engine typed them
// there, and who pressed them: this PC's user, or a peer PC through one link.
//
// Every key the engine types into a window for a press goes through deliver(), and
// every early release too: whenever a window will not get the key-up the user's key
// would have given it (override, the window suspended or removed, a link that
// closed, the engine stopping, the key-up going elsewhere), the engine types that
// key-up itself, as it types any key-up (the window's own message parameter and
// keyboard state), keys first and then the modifiers, so that afterwards the
// window's thread shows no modifier down that nobody holds. This is the one place
// that lets go of what a window holds.
//
// The book is guarded by the clone list's gate, which every delivery holds anyway.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/keys/Key.h"
#include "engine/keys/PressTable.h"

class Clone;
class CloneList;
class MsgArgs;
struct EngineModes;

class HeldKeys {
 public:
  // The source of this PC's own user's keys; a peer's keys come with the id of the
  // link they arrived through.
  static constexpr uint32_t kThisPc = 0;

  // Who pressed, and the key as they pressed it.
  struct Press {
    uint32_t source = kThisPc;
    Key typed;
  };
  // Which held presses to let go of.
  using Pick = std::function<bool(uint32_t source, const PressTable::Held&)>;

  HeldKeys(CloneList& clones, const EngineModes& modes);
  ~HeldKeys();
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

  // Types (message, key) into the clone for press. around: the modifier bits pressed
  // around a hotstring's own key, each before its key-down and released after its
  // key-up. A key-up for a press that holds another key lets go of that one instead;
  // one for a press let go of early types nothing.
  void deliver(Clone& clone, const Press& press, uint32_t message, const Key& key, int32_t around);
  // The system gave the clone the key itself (it was typed into): its key-up ends
  // whatever the window held of that press, without typing anything.
  void typedInto(Clone& clone, const Press& press, uint32_t message);
  // The clone gets nothing for this key (a hotstring it has no key for, a key it
  // does not pass): neither the press's key-up, unless the press holds something
  // there from before, which then goes up.
  void passedOver(Clone& clone, const Press& press, uint32_t message);

  // ---- letting go on the user's behalf (each takes the clone list's gate)
  // Every window lets go of the presses pick accepts; they stay marked as let go.
  void letGo(const Pick& pick);
  // The clone lets go of everything it holds, from anyone.
  void letGoWindow(Clone& clone);
  // The press's key-up came, whatever became of it: no window holds it any longer.
  void pressEnded(const Press& press);
  // A source that is gone (its link closed): let go of and forgotten.
  void dropSource(uint32_t source);

  // What the clone with that id holds now (not let go of), every source.
  std::vector<PressTable::Held> heldBy(uint32_t cloneId);

 private:
  struct Window {
    std::map<uint32_t, PressTable> bySource;
    int32_t state = 0;  // the modifier bits last written into its thread's keyboard state
    int32_t modifiers() const;
  };

  void post(Clone& clone, Window& w, uint32_t message, const Key& key);
  void pressAround(Clone& clone, Window& w, int32_t around);
  void releaseAround(Clone& clone, Window& w, int32_t around);
  // Types the key-ups of entries (no longer held in the book), then leaves the
  // thread's state with what the window and the user still hold.
  void release(Clone& clone, Window& w, const std::vector<PressTable::Held>& entries);
  void clearStaleModifiers(Clone& clone, Window& w);
  // Forgets press in w; when it still held a key there, that goes up.
  void endPress(Clone& clone, Window& w, uint32_t source, uint64_t press);
  // f(clone, window) for every window in the book whose clone is still listed.
  void forEachWindow(const std::function<void(Clone&, Window&)>& f);
  int onRemoving(MsgArgs* args);

  CloneList& clones_;
  const EngineModes& modes_;
  std::map<uint32_t, Window> windows_;  // by clone id
};
