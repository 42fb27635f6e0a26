#include "layout/win32/FakeCursors.h"

#include <condition_variable>

#include "foundation/Thread.h"

FakeCursors::FakeCursors(std::unique_ptr<CursorImage> image) : image_(std::move(image)) {}

FakeCursors::~FakeCursors() { stopMessageThread(); }

void FakeCursors::startMessageThread() {
  if (thread_.joinable()) return;
  std::mutex started;
  std::condition_variable ready;
  bool up = false;
  thread_ = std::thread([&] {
    name_this_thread("cursors");
    MSG msg;
    // The thread's message queue exists from here on: posts to it are kept.
    PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    threadId_ = GetCurrentThreadId();
    {
      std::lock_guard<std::mutex> lock(started);
      up = true;
    }
    ready.notify_one();
    run();
  });
  std::unique_lock<std::mutex> lock(started);
  ready.wait(lock, [&] { return up; });
  // Requests made before the thread ran wait for it.
  wake();
}

void FakeCursors::stopMessageThread() {
  if (!thread_.joinable()) return;
  PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
  thread_.join();
  threadId_ = 0;
}

void FakeCursors::ask(const CursorRequests::Request& request) {
  if (requests_.add(request)) wake();
}

void FakeCursors::wake() {
  if (const DWORD id = threadId_.load()) PostThreadMessageA(id, kRequests, 0, 0);
}

HWND FakeCursors::windowOf(uint32_t clone) {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = handles_.find(clone);
  return it == handles_.end() ? nullptr : it->second;
}

void FakeCursors::run() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.hwnd == nullptr && msg.message == kRequests) {
      carryOut();
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // The windows go with the thread that owns them.
  std::lock_guard<std::mutex> lock(mu_);
  cursors_.clear();
  handles_.clear();
}

void FakeCursors::carryOut() {
  using K = CursorRequests::Kind;
  for (const CursorRequests::Request& r : requests_.take()) {
    std::unique_ptr<WnCursor>& cursor = cursors_[r.clone];
    if (!cursor) {
      if (r.kind == K::kHide || r.kind == K::kClose) {
        cursors_.erase(r.clone);
        continue;
      }
      cursor = std::make_unique<WnCursor>(image_.get());
    }
    switch (r.kind) {
      case K::kMake: cursor->ensure(); break;
      case K::kMove: cursor->showAt(r.x, r.y); break;
      case K::kHide: cursor->hideIfShown(); break;
      case K::kClose: cursor->hideIfShown(); cursor->close(); break;
    }
    std::lock_guard<std::mutex> lock(mu_);
    if (r.kind == K::kClose) {
      cursors_.erase(r.clone);
      handles_.erase(r.clone);
    } else {
      handles_[r.clone] = cursor->handle();
    }
  }
}
