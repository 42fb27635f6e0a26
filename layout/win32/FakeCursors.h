#pragma once
// The fake cursors of the game windows (ICursors) and the window-message thread
// that owns them: every cursor window is made, moved, hidden and destroyed on that
// thread, which pumps their messages. The engine's threads only leave requests
// (CursorRequests) and wake it; the thread then carries out the last request of
// each clone.

#include <windows.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/ICursors.h"
#include "layout/CursorRequests.h"
#include "layout/win32/CursorImage.h"
#include "layout/win32/WnCursor.h"

class FakeCursors : public ICursors {
 public:
  // Posted to the thread: requests are waiting.
  static constexpr UINT kRequests = WM_APP + 40;

  // image: the cursors' picture (null: their own arrow).
  explicit FakeCursors(std::unique_ptr<CursorImage> image = nullptr);
  ~FakeCursors() override;

  void startMessageThread() override;
  void stopMessageThread() override;
  void makeCursor(uint32_t clone) override { ask({clone, CursorRequests::Kind::kMake}); }
  void moveCursor(uint32_t clone, int32_t x, int32_t y) override {
    ask({clone, CursorRequests::Kind::kMove, x, y});
  }
  void hideCursor(uint32_t clone) override { ask({clone, CursorRequests::Kind::kHide}); }
  void closeCursor(uint32_t clone) override { ask({clone, CursorRequests::Kind::kClose}); }

  // The cursor window of a clone (null when it has none); for tests, any thread.
  HWND windowOf(uint32_t clone);
  DWORD threadId() const { return threadId_.load(); }

 private:
  void ask(const CursorRequests::Request& request);
  void run();
  void carryOut();
  void wake();

  std::unique_ptr<CursorImage> image_;
  CursorRequests requests_;
  std::thread thread_;
  std::atomic<DWORD> threadId_{0};
  std::mutex mu_;  // the windows' handles, read by windowOf
  std::map<uint32_t, std::unique_ptr<WnCursor>> cursors_;  // the thread's own
  std::map<uint32_t, HWND> handles_;
};
