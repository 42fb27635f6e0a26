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
// Of the list it is handed just that gate and a way to find a listed clone by its
// id; its owner tells it when a window leaves the list (windowRemoved).
// What one call types into one window goes to that window's delivery lane as one
// job, in the order of the calls: the book is up to date at once, the typing
// follows on the lane (see DeliveryLanes).

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/clones/DeliveryLanes.h"
#include "engine/keys/Key.h"
#include "engine/keys/PressTable.h"

class Clone;
class MutexGate;
struct EngineModes;

class HeldKeys {
 public:
  // The source of this PC's own user's keys; a peer's keys come with the id of the
  // link they arrived through.
  static constexpr uint32_t kThisPc = 0;

  // Who pressed, and the key as they pressed it; for a key this PC's hook took,
  // when it took it (ISystem::time_us; 0 otherwise), so that the window can note how
  // long the key took to be posted.
  struct Press {
    uint32_t source = kThisPc;
    Key typed;
    uint64_t hookedUs = 0;
  };
  // Which held presses to let go of.
  using Pick = std::function<bool(uint32_t source, const PressTable::Held&)>;
  // The clone the list holds under an id, null when none (called under the list's gate).
  using FindListed = std::function<Clone*(uint32_t id)>;

  HeldKeys(MutexGate& listGate, FindListed findListed, const EngineModes& modes, DeliveryLanes& lanes);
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
  // How many presses were let go of, over all windows.
  size_t letGo(const Pick& pick);
  // The clone lets go of everything it holds, from anyone.
  void letGoWindow(Clone& clone);
  // The press's key-up came, whatever became of it: no window holds it any longer.
  void pressEnded(const Press& press);
  // A source that is gone (its link closed): let go of and forgotten.
  void dropSource(uint32_t source);

  // What the clone with that id holds now (not let go of), every source.
  std::vector<PressTable::Held> heldBy(uint32_t cloneId);

  // The clone is leaving the list (its removal being announced, the clone still
  // alive): it lets go of what it holds (when its window still exists, it gets the
  // key-ups), its lane runs out, and it is forgotten.
  void windowRemoved(Clone& clone);

 private:
  struct Window {
    std::map<uint32_t, PressTable> bySource;
    int32_t state = 0;  // the modifier bits last written into its thread's keyboard state
    DeliveryLanes::Job typing;  // what this call types here, not yet handed to the lane
    int32_t modifiers() const;
  };

  // deliver and passedOver on the window's book, the typing left in w.typing.
  void type(Window& w, const Press& press, uint32_t message, const Key& key, int32_t around);
  void skip(Window& w, const Press& press, uint32_t message);
  // hookedUs: the press's own key, timed from the hook to its post.
  void post(Window& w, uint32_t message, const Key& key, uint64_t hookedUs = 0);
  // Hands what this call typed into w to the clone's lane; false when the lane was
  // full and dropped it.
  bool flush(Clone& clone, Window& w);
  // The key-down of press never reached the window (its lane was full): the press is
  // let go of, so that its key-up types nothing either, and the state is as before.
  void dropped(Window& w, const Press& press, int32_t stateBefore);
  void pressAround(Window& w, int32_t around);
  void releaseAround(Window& w, int32_t around);
  // Types the key-ups of entries (no longer held in the book), then leaves the
  // thread's state with what the window and the user still hold.
  void release(Window& w, const std::vector<PressTable::Held>& entries);
  void clearStaleModifiers(Window& w);
  // Forgets press in w; when it still held a key there, that goes up.
  void endPress(Window& w, uint32_t source, uint64_t press);
  // f(clone, window) for every window in the book whose clone is still listed; what
  // f typed goes to the window's lane after it.
  void forEachWindow(const std::function<void(Clone&, Window&)>& f);

  MutexGate& listGate_;
  FindListed findListed_;
  const EngineModes& modes_;
  DeliveryLanes& lanes_;
  std::map<uint32_t, Window> windows_;  // by clone id
};
