#pragma once
// The engine's mouse: the low-level mouse hook and its ring, the input thread's
// decisions on mouse events, mouse messages from peer PCs played into the local
// windows, the clicker associations of windows, and the internal "@" commands the
// command thread hands over. This class is also the engine's default without one:
// no hook, no events, nothing played, every internal command unknown.

#include <cstdint>
#include <string>

#include "foundation/MsgCB.h"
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
  // Whether mouse events wait in the ring (the input thread does not sleep then).
  virtual bool hasQueued() const { return false; }
  // A mouse message from a peer PC, for the local game windows (peers call it only
  // while click passing or mouse cloning is on). point packs x (low 16 bits) and y
  // (high 16 bits) in the source window's client coordinates.
  virtual void applyRemote(WindowHandle source, uint32_t message, uint32_t wparam, uint32_t point,
                           int32_t sourceWidth, int32_t sourceHeight, int32_t button) {}
  // The main window's "gclick": a click at the point of the source window, then at
  // the same relative place of every other game window. Runs on the user-interface
  // thread.
  virtual void clickInAllWindows(WindowHandle source, int32_t x, int32_t y, int32_t sourceWidth,
                                 int32_t sourceHeight, int32_t button) {}
  // Click passing was switched (the mode setter stored the flag, sounded and told
  // the peers): the hook, the status line and the fake cursors follow.
  virtual void clickPassingChanged(bool on) {}
  // A game window has gone: its clicker association goes too.
  virtual void dropClickerWindow(WindowHandle window) {}
  // A game window was given a screen region (empty: it belongs to none now): it is
  // associated with the clicker set of that name.
  virtual void setClickerRegion(WindowHandle window, const std::string& region) {}
  // An internal command (the text after the at sign): 0 handled, -1 an empty text,
  // -2 unknown, -3 a known command with arguments that do not read.
  virtual int runInternalCommand(const std::string& text) { return text.empty() ? -1 : -2; }

  // The raw mouse notification, for the settings panels that capture mouse buttons:
  // fired on the input thread for every mouse event while a settings dialog is open
  // (moves at most every 100 ms), with one pointer argument to a RawMouseEvent
  // (engine/mouse/RawMouseEvent.h), valid during the call. A panel that subscribes
  // calls updateHook afterwards (opening the dialog does), so that the hook is in place.
  virtual MsgCB& rawMouseNotification() { return raw_; }

 private:
  MsgCB raw_{this};
};
