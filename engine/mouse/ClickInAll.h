#pragma once
// The main window's "gclick": a click at a point of the source window, then at the
// same relative place of every other game window of this PC, one after another
// with the real pointer, each window activated as a user's click would. Runs on the
// user-interface thread, whose input is joined to the source window's (and the
// source's to each target's) for the time of the clicks. A window is clicked once
// the keys typed before have reached it (its delivery lane has run out, within
// DeliveryLanes::kCatchUpMs).

#include <cstdint>

#include "platform/IWindows.h"

class CloneList;
class CloneRegistry;
class DeliveryLanes;
class MouseInput;
struct Platform;

class ClickInAll {
 public:
  // The most windows clicked besides the source.
  static constexpr size_t kMaxOthers = 31;
  static constexpr uint32_t kRestMs = 50;            // after each click
  static constexpr uint32_t kSendTimeoutMs = 200;    // each activation message
  static constexpr intptr_t kActivateParam = 0x02010001;  // a left press on the client area

  ClickInAll(Platform& platform, CloneList& clones, CloneRegistry& registry, DeliveryLanes& lanes,
             MouseInput& mouse);

  void run(WindowHandle source, int32_t x, int32_t y, int32_t sourceWidth, int32_t sourceHeight, int32_t button);

 private:
  struct Joined {
    uint32_t clone;
    WindowHandle window;
    uint32_t thread;
    bool attached;
  };
  void clickAt(uint32_t clone, WindowHandle window, int32_t x, int32_t y, int32_t button);

  Platform& platform_;
  CloneList& clones_;
  CloneRegistry& registry_;
  DeliveryLanes& lanes_;
  MouseInput& mouse_;
};
