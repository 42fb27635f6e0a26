#pragma once
// What one target (a game window, or the peers as a whole) holds down because the
// engine typed it there, by press: the key a user pressed that made the engine type
// it. A press holds one key at a time, with the modifiers pressed around it when it
// is a hotstring's own key, until the press's key-up lets go of it, or the engine
// lets go of it early on the user's behalf. A press let go of early stays marked,
// so that its own key-up, when it comes, is not typed a second time.
//
// Only the book: the owner types and holds the locks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/keys/Key.h"

class PressTable {
 public:
  // A table keeps at most this many presses (a keyboard has fewer keys); a press
  // beyond them is typed but not kept.
  static constexpr size_t kMaxPresses = 256;

  struct Held {
    uint64_t press = 0;
    Key typed;           // the key as pressed, with the modifiers held then
    Key key;             // what the target got for it
    int32_t around = 0;  // modifier bits pressed around key (a hotstring's own key)
    bool letGo = false;  // let go of early: the press's own key-up is not typed
  };

  // One key event that lets go of held keys.
  struct Step {
    uint32_t message;
    Key key;
  };
  // The left and right modifiers, in the order they are pressed and let go of.
  struct ModifierKey {
    uint32_t code;
    int32_t bit;
  };
  static const ModifierKey kModifierOrder[6];

  // What a key-up finds for its press.
  enum class Up {
    kHeld,      // the press holds this very key: type the key-up
    kOther,     // the press holds another key (a keymap changed in between): let go of that one instead
    kLetGo,     // let go of early: nothing more to type
    kUnknown,   // the target never got a key-down of this press
  };

  // The press a key stands for: its code, or for a hotstring its label (told apart
  // by as many characters as a peer receives, without regard to case).
  static uint64_t pressOf(const Key& key);
  // Whether two keys stand for the same press.
  static bool sameKey(const Key& a, const Key& b);
  // The key-ups that let go of entries, as a user letting go would type them: the
  // keys first, with the modifiers held (before), then each modifier the target no
  // longer holds once they are gone (not in after), in order, each with its own bit
  // already up.
  static std::vector<Step> releaseSteps(const std::vector<Held>& entries, int32_t before, int32_t after);

  // A key-down of entry.press: kept (a repeat keeps the first). When the press held
  // another key, that one is handed back in replaced, to be let go of first.
  bool down(const Held& entry, Held& replaced);
  // A key-up of press for key: what the table held for it is handed back in held and
  // the press is forgotten.
  Up up(uint64_t press, const Key& key, Held& held);
  // Marks every held press that pick accepts as let go of and hands them back.
  std::vector<Held> letGo(const std::function<bool(const Held&)>& pick);
  // Forgets press (held or let go), handing back what it still held.
  bool forget(uint64_t press, Held& held);
  // The modifier bits the target holds: its modifier keys and those pressed around keys.
  int32_t modifiers() const;
  // Every press kept, held or let go of.
  const std::vector<Held>& entries() const { return held_; }
  bool empty() const { return held_.empty(); }
  size_t size() const { return held_.size(); }

 private:
  Held* find(uint64_t press);

  std::vector<Held> held_;  // a handful at a time: a vector beats a map here
};
