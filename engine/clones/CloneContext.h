#pragma once
// What a clone of this program needs from the engine: the platform to reach its
// window, the settings (left and right modifiers told apart or not), the keymap
// cache, the peers (its name is announced to them), the round-robin members (it
// joins and leaves them), the registry that made it, as far as a clone may reach
// it (ICloneRegistry: identifiers, and bringing a window to the front, which also
// makes its clone current), the book of the keys the windows hold (a window that
// is suspended lets go of them), the fake cursors and the engine's modes (how often
// the user's modifiers changed: see WinClone's keyboard state).

#include "engine/Component.h"
#include "engine/ICursors.h"
#include "engine/IPeers.h"

class HeldKeys;
class ICloneRegistry;
class KeymapCache;
class RoundRobinMembers;
class Settings;
struct EngineModes;
struct Platform;

struct CloneContext {
  Platform& platform;
  Settings& settings;
  KeymapCache& keymaps;
  Component<IPeers>& peers;
  RoundRobinMembers& roundRobin;
  ICloneRegistry& registry;
  HeldKeys& heldKeys;
  Component<ICursors>& cursors;
  const EngineModes& modes;
};
