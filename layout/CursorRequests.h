#pragma once
// What the engine's threads asked of the fake cursors since the window-message
// thread last looked: per clone only the last request counts (a cursor moved ten
// times between two looks is moved once, to the last point), and a clone's close
// is never undone. Any thread adds; the window-message thread takes them all.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class CursorRequests {
 public:
  enum class Kind { kMake, kMove, kHide, kClose };
  struct Request {
    uint32_t clone = 0;
    Kind kind = Kind::kMake;
    int32_t x = 0, y = 0;
    bool operator==(const Request& other) const = default;
  };
  // Requests of this many clones wait at most; more are dropped until the thread
  // has taken them (a thread that stopped taking must not let memory grow).
  static constexpr size_t kMaxWaiting = 1024;

  // True when it is the first request waiting (the thread should be woken).
  bool add(const Request& request);
  // Every waiting request, one per clone, in the order the clones first asked.
  std::vector<Request> take();
  size_t waiting() const;
  size_t dropped() const;

 private:
  mutable std::mutex mu_;
  std::vector<Request> waiting_;
  size_t dropped_ = 0;
};
