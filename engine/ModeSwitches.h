#pragma once
// The mode setters that the hotkeys, the user interface and the peers' mode
// messages call: each stores its flag, updates the overlay, plays its sound and,
// when asked, tells every peer. A switch that keeps a held key from getting its
// key-up lets go of it (override on, the keymaps or the do-not-pass list switched).
// Switching override on or off, whoever does it, puts the next audible reminder one
// full reminder delay away.

#include <atomic>
#include <cstdint>

#include "engine/Component.h"
#include "engine/EngineModes.h"
#include "engine/IMouse.h"
#include "engine/IOverlay.h"
#include "engine/IPeers.h"
#include "foundation/MsgCB.h"

class ISystem;
class KeyRelease;
class RoundRobin;
class Settings;

class ModeSwitches {
 public:
  ModeSwitches(EngineModes& modes, Settings& settings, ISystem& system, Component<IOverlay>& overlay,
               Component<IPeers>& peers, RoundRobin& roundRobin, KeyRelease& release,
               Component<IMouse>& mouse);

  void setOverride(bool on, bool notifyPeers);
  void setDnpSuspended(bool on, bool notifyPeers);
  void setKeymapsSuspended(bool on, bool notifyPeers);
  // Round robin back on: every rotation starts again at the smallest identifier.
  void setRrSuspended(bool on, bool notifyPeers);
  // The mouse follows: its hook, the status line, the fake cursors (IMouse::clickPassingChanged).
  void setClickPassing(bool on, bool notifyPeers);
  // The flag of an EngineModes::Mode and the overlay, without sound or peers.
  void setQuietly(int mode, bool on);
  // The two mouse modes the settings file keeps (their hotkeys switch both), taken
  // from the settings at start and whenever they are applied.
  void takeMouseModes();

  // Poked after every switch (on the switching thread), so that a view can follow.
  MsgCB& switched() { return switched_; }

 private:
  void set(std::atomic<bool>& flag, bool on, EngineModes::Mode mode, bool notifyPeers, int32_t soundOn,
           int32_t soundOff);
  void letGoHeldKeys(int mode, bool on);

  EngineModes& modes_;
  Settings& settings_;
  ISystem& system_;
  Component<IOverlay>& overlay_;
  Component<IPeers>& peers_;
  RoundRobin& roundRobin_;
  KeyRelease& release_;
  Component<IMouse>& mouse_;
  MsgCB switched_;
};
