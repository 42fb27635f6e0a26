#pragma once
// Anything that receives broadcast input: a game window on this PC (WinClone) or,
// later, a window or a whole PC of a peer. The engine's clone list holds them by
// their 32-bit identifier. The operations come in a fixed order; those a kind of
// clone has no use for do nothing here.

#include <cstdint>
#include <string>

#include "engine/keys/Key.h"
#include "platform/IWindows.h"

class Clone {
 public:
  // The kind of a game window on this PC, of a peer PC as a whole, and of a PC that
  // asks to link (a row of its own until the user allows or refuses it).
  static constexpr int32_t kLocalWindow = 1, kPeerPc = 2, kPeerRequest = 8;
  // Window command codes, and the command line a peer PC runs.
  static constexpr int32_t kCmdBringToFront = 101, kCmdCloseApplication = 102, kCmdMinimise = 103,
                           kCmdRestore = 104, kCmdCommandLine = 110;

  Clone() = default;
  Clone(const Clone&) = delete;
  Clone& operator=(const Clone&) = delete;

  virtual void applyTitle() = 0;
  virtual void announceName() = 0;
  virtual std::string getStatus() = 0;
  virtual void setStatus(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
  virtual ~Clone() = default;
  virtual void reserved() {}
  virtual void windowCommand(int32_t code, int32_t a, int32_t b, const char* text) = 0;
  // The fake cursor that shows a peer's pointer in this window.
  virtual void makeCursor() {}
  virtual void hideCursor() {}
  virtual void moveCursor(int32_t x, int32_t y) {}
  virtual void refreshWindowText() = 0;
  virtual void release() {}
  virtual void bringToFront() = 0;
  virtual void minimise() = 0;
  virtual void deliverKey(uint32_t message, const Key& key) = 0;
  // A key this PC's hook took at hookedUs (ISystem::time_us): typed as deliverKey
  // types it; a window of this PC also notes how long it took from the hook to the post.
  virtual void deliverHookedKey(uint32_t message, const Key& key, uint64_t hookedUs) { deliverKey(message, key); }
  // The median of those times over the window's last keys (microseconds); -1 before
  // the first, and for a clone that is not a window of this PC.
  virtual int64_t keyDelayUs() const { return -1; }
  virtual void postMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) = 0;
  virtual void deliverRoundRobinKey(uint32_t message, const Key& key) = 0;
  virtual void postMessagePair(uint32_t message, uintptr_t wparam, intptr_t lparam) = 0;
  virtual void closeApplication() = 0;
  virtual void reloadKeymaps() = 0;
  virtual void restore() = 0;
  virtual void setCurrent(bool on) = 0;
  virtual void syncKeyboardState(int32_t modifiers) = 0;
  virtual void togglePassMice() = 0;
  virtual void togglePassOnlyHotstrings() = 0;
  virtual void toggleRoundRobin() = 0;
  virtual void toggleSuspended() = 0;
  virtual void applyUpdate(int32_t code, int32_t a, int32_t b, const char* text) {}
  // Shows the modifiers of these bits up in the keyboard state of the window's thread,
  // without typing anything (modifiers it shows down that nobody holds any longer);
  // the rest of the state stays as it is.
  virtual void clearModifiers(int32_t modifiers) {}
  // on: the calling thread types this window's keys from now on (its delivery lane)
  // and may stay joined to the game's input between keys; off, from the same
  // thread: it lets go of the game's input.
  virtual void holdGameInput(bool on) {}
  // The background of the clone's row in the clone list (packed red, green, blue):
  // white for this PC's windows, the link's colour for a peer's.
  virtual uint32_t rowColour() const { return 0xFFFFFF; }

  // ---- the record the engine reads
  virtual uint32_t id() const = 0;
  virtual int32_t kind() const = 0;
  // A window on this PC (only such clones are typed into locally).
  virtual bool localWindow() const = 0;
  virtual WindowHandle window() const = 0;
  virtual WindowHandle topWindow() const = 0;
  virtual bool current() const = 0;
  virtual bool suspended() const = 0;
  virtual bool receiveOnly() const = 0;
  virtual bool passOnlyHotstrings() const = 0;
  virtual bool inRoundRobin() const = 0;
  virtual Key bringToTopKey() const = 0;
  // Sending side: the clone's keymap turns a key into the action it stands for.
  virtual Key translateOutward(const Key& key) const = 0;
  // Receiving side: an action back into this clone's own key; false (out = key)
  // when the clone has no key for it.
  virtual bool translateInward(const Key& key, Key& out) const = 0;

  bool localWindowClone() const { return localWindow() && kind() == kLocalWindow; }
};
