#pragma once
// When the engine lets go of keys on the user's behalf. A key the engine typed into
// a window (or sent to the peers) is let go of when the key-up the user's key would
// have given it will not come:
//   - override comes on, broadcasting goes off, the engine stops: everything;
//   - the keymaps are switched on or off: what a keymap made of a key;
//   - the do-not-pass list is switched: what the list now keeps in its window;
//   - the user's key-up goes elsewhere (outside the game windows, held back, kept
//     by the list): whatever that press still holds, when the key-up comes;
//   - a link closes: what came through it (and what this PC passed on of it);
//   - the peer at the end of a link says it no longer holds a key it pressed here,
//     or it had said which keys it holds and then went silent: those keys.
// The windows' side is HeldKeys, the peers' side PeerPresses; a window that is
// suspended or removed lets go of its keys itself (see HeldKeys).
//
// It also tells a key-up whose key-down the engine never took (the hook thinned it
// as a fast repeat, or a full ring dropped it): such a key-up reaches no window.

#include <bitset>
#include <cstdint>
#include <functional>

#include "engine/keys/Key.h"

class HeldKeys;
class KeyBroadcast;
class PeerPresses;
struct EngineModes;

class KeyRelease {
 public:
  KeyRelease(EngineModes& modes, HeldKeys& windows, PeerPresses& peers, KeyBroadcast& broadcast);
  KeyRelease(const KeyRelease&) = delete;
  KeyRelease& operator=(const KeyRelease&) = delete;

  // The input thread, for every key event it takes: false for a key-up of a key whose
  // key-down it never took.
  bool noteKey(uint32_t message, uint32_t vk);
  // The input thread: the user let go of typed (after the key-up went its way).
  void pressEnded(const Key& typed);

  // Override on, broadcasting off, the engine stopping.
  void letGoAll();
  // The keyboard hook was gone for a while: this PC's user's key-ups may have gone
  // unseen, so whatever the user pressed goes up (a key still held comes back with
  // its next repeat).
  void letGoThisPc();
  // The keymaps were switched: what a keymap made of a key goes up.
  void letGoTranslated();
  // The do-not-pass list was switched: what it now keeps in its window goes up.
  void letGoBlocked();

  // ---- the links (the peers' message handlers)
  // A key that came through link was passed on to the other peers.
  void passedOn(uint32_t link, uint32_t message, const Key& key);
  // The link closed or timed out: what it pressed goes up, here and at the peers
  // this PC passed its keys on to.
  void linkClosed(uint32_t link);
  // The peer at the end of link told which keys it still holds pressed through it:
  // what it pressed and no longer holds goes up, here and at the peers this PC passed
  // it on to. Those presses stay marked, so their key-ups, if they come late after
  // all, type nothing.
  void linkHolds(uint32_t link, const std::function<bool(const Key& pressed)>& stillHeld);
  // The link went silent after it had told which keys it holds: everything it
  // pressed goes up (marked, as above). Whether it held anything.
  bool linkSilent(uint32_t link);

 private:
  EngineModes& modes_;
  HeldKeys& windows_;
  PeerPresses& peers_;
  KeyBroadcast& broadcast_;
  std::bitset<256> down_;  // keys whose key-down the input thread took (its thread only)
};
