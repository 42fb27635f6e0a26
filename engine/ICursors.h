#pragma once
// The fake cursor windows that show, in each game window, where a click from a
// peer would land, and the window-message thread that serves them. This class is
// also the engine's default without them: no thread, no cursors.

class ICursors {
 public:
  virtual ~ICursors() = default;

  // Starts the window-message thread (nothing when it runs already).
  virtual void startMessageThread() {}
  // Ends the window-message thread (the engine's end).
  virtual void stopMessageThread() {}
};
