#pragma once
// The engine's state flags: plain values that one thread writes and others read
// without locks (a reader may see a change one event late). The engine owns one
// set; the key pipeline, the broadcast, the housekeeping tick and the peers' message
// handlers read and switch them.

#include <atomic>
#include <cstdint>

#include "platform/IWindows.h"

struct EngineModes {
  // Mode numbers of the peers' mode message.
  enum Mode : int { kOverride = 0, kDnp = 1, kRoundRobin = 2, kKeymaps = 3, kClickPassing = 4 };

  // ---- lifecycle
  std::atomic<bool> stopping{false};
  std::atomic<bool> active{false};
  // A settings dialog or the wizard is open: nothing is broadcast, keys are captured.
  std::atomic<bool> setupOpen{false};

  // ---- modes the hotkeys, the user interface and the peers switch
  std::atomic<bool> overrideOn{false};
  std::atomic<bool> dnpSuspended{false};
  std::atomic<bool> keymapsSuspended{false};
  std::atomic<bool> rrSuspended{false};
  std::atomic<bool> clickPassing{false};
  std::atomic<bool> mouseCloning{false};
  std::atomic<bool> mouseEcho{false};
  std::atomic<bool> focusFollowsMouse{false};

  // ---- what the input thread keeps track of
  std::atomic<uint32_t> modifierState{0};
  // Counts the changes of modifierState: nothing but this PC's own writes changes the
  // modifiers a game window's thread shows while the count stands (see WinClone).
  std::atomic<uint32_t> modifierChanges{0};
  std::atomic<uint32_t> mouseButtonState{0};
  std::atomic<bool> keyHeld{false};
  std::atomic<uint32_t> toggleDebounceUntil{0};
  std::atomic<uint32_t> nextReminder{0};
  std::atomic<WindowHandle> lastForeground{0};

  // A mode that keeps keys from passing as they usually do (the overlay and the
  // reminder sound point the user at it).
  bool attention() const { return overrideOn || dnpSuspended || keymapsSuspended || rrSuspended; }
};
