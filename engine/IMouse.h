#pragma once
// The engine's mouse: the low-level mouse hook and its ring, the input thread's
// decisions on mouse events, mouse messages from peer PCs played into the local
// windows, the clicker associations of windows, and the internal "@" commands the
// command thread hands over. This class is also the engine's default without one:
// no hook, no events, nothing played, every internal command unknown.

#include <cstdint>
#include <string>

#include "platform/IWindows.h"

class IMouse {
 public:
  virtual ~IMouse() = default;

  // Installs or removes the mouse hook as the mouse settings and modes need.
  virtual void updateHook() {}
  // Removes the hook (the engine's end).
  virtual void removeHook() {}
  // The system may have removed the mouse hook along with the keyboard hook (both
  // run on one thread, whose slowness made it do so): installs it once more when
  // one is wanted. Any thread asks; the hook goes back on the thread that runs it.
  virtual void reinstallHook() {}
  // The input thread's share: decides on the oldest queued mouse event; false when
  // the ring is empty.
  virtual bool processQueued() { return false; }
  // A mouse message from a peer PC, for the local game windows (peers call it only
  // while click passing or mouse cloning is on).
  virtual void applyRemote(WindowHandle source, uint32_t message, uint32_t wparam, uint32_t point,
                           int32_t sourceWidth, int32_t sourceHeight, int32_t button) {}
  // A game window has gone: its clicker association goes too.
  virtual void dropClickerWindow(WindowHandle window) {}
  // A game window was given a screen region (empty: it belongs to none now): it is
  // associated with the clicker set of that name.
  virtual void setClickerRegion(WindowHandle window, const std::string& region) {}
  // An internal command (the text after the at sign): 0 handled, -1 an empty text,
  // -2 unknown.
  virtual int runInternalCommand(const std::string& text) { return text.empty() ? -1 : -2; }
};
