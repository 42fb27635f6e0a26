#pragma once
// The fake cursor windows that show, in each game window, where a click from a
// peer would land, and the window-message thread that serves them. Each game
// window's clone has one cursor, named by the clone's identifier; the windows are
// made, moved and hidden on the window-message thread, so every call here only
// hands a request over and returns at once (any thread may call). This class is
// also the engine's default without them: no thread, no cursors.

#include <cstdint>

class ICursors {
 public:
  virtual ~ICursors() = default;

  // Starts the window-message thread (nothing when it runs already).
  virtual void startMessageThread() {}
  // Ends the window-message thread (the engine's end).
  virtual void stopMessageThread() {}

  // The clone's cursor window is made (hidden) when it does not exist yet.
  virtual void makeCursor(uint32_t clone) {}
  // Shown (made first when needed) with its tip at the screen point.
  virtual void moveCursor(uint32_t clone, int32_t x, int32_t y) {}
  // Hidden when shown.
  virtual void hideCursor(uint32_t clone) {}
  // The clone has gone: its cursor window goes too.
  virtual void closeCursor(uint32_t clone) {}
};
