#pragma once
// An engine on the simulated desktop (EngineFixture) with the program's mouse
// component, recording peers (one peer PC, so the engine sends), recording fake
// cursors and a recording main window. Nothing runs on its own: a test moves and
// clicks through the installed mouse hook, processes the ring and runs the queued
// internal commands itself, all on its own thread and in order.

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/clones/DeliveryLanes.h"
#include "engine/mouse/Mouse.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingComponents.h"
#include "tests/support/RecordingPeers.h"
#include "tests/support/TestWait.h"

class MouseFixture : public EngineFixture {
 protected:
  MouseFixture() {
    system_.metrics[winval::SM_CXSCREEN] = 1920;
    system_.metrics[winval::SM_CYSCREEN] = 1080;
    EngineComponents parts;
    parts.mouse = [this](CentralCore& engine) {
      auto made = Mouse::make(engine);
      mouse_ = static_cast<Mouse*>(made.get());
      return made;
    };
    parts.cursors = [this](CentralCore&) {
      auto made = std::make_unique<RecordingCursors>();
      cursors_ = made.get();
      return made;
    };
    parts.peers = [this](CentralCore&) {
      auto made = std::make_unique<RecordingPeers>();
      peers_ = made.get();
      return made;
    };
    core().install(parts);
    core().setMainWindow(&mainWindow_);
    mouse_->capture().installHook();
  }
  ~MouseFixture() override { core().setMainWindow(nullptr); }

  Mouse& mouse() { return *mouse_; }

  // A game window at a screen rectangle, made a clone.
  WindowHandle gameAt(const std::string& title, KaRect rect) {
    const WindowHandle w = desktop_.create_window(title, "GxWindowClass", 0, 0, rect);
    EXPECT_EQ(core().addWindowClone(w, false, title.c_str(), false, false, false, false, Key()), 0);
    return w;
  }

  // One mouse event through the installed hook, then every queued event processed.
  void mouseEvent(uint32_t message, int32_t x, int32_t y, uint32_t data = 0, uint32_t flags = 0,
                  uint32_t step = kStep) {
    system_.now += step;
    desktop_.feed_mouse(message, MouseHookRecord{x, y, data, flags, system_.now});
    drainMouse();
  }
  void moveTo(int32_t x, int32_t y) { mouseEvent(winval::WM_MOUSEMOVE, x, y); }
  void drainMouse() {
    while (mouse_->processQueued()) {
    }
  }

  // Takes every queued command; internal ones are run as the command thread would.
  std::vector<std::string> runCommands() {
    std::vector<std::string> texts;
    Command c;
    while (core().commandQueue().try_pop_front(c)) {
      const std::string text = c.name.c_str();
      texts.push_back(text);
      if (!text.empty() && text[0] == '@') mouse_->runInternalCommand(text.substr(1));
    }
    return texts;
  }
  std::vector<std::string> queued() {
    std::vector<std::string> texts;
    Command c;
    while (core().commandQueue().try_pop_front(c)) texts.push_back(c.name.c_str());
    return texts;
  }

  // With the delivery lanes running, Shift tapped while the window's lane is held up
  // in its post of the press: what goes straight to the window next must wait for
  // the lane. False when the lane never got there.
  bool holdUpLaneWithShift(WindowHandle window) {
    core().deliveryLanes().start();
    desktop_.stall_posts(window, true);
    stroke(winval::VK_SHIFT);
    return eventually([&] { return desktop_.stalled_posts() == 1; });
  }
  // What that window has once let go.
  static std::vector<std::pair<bool, uint32_t>> shiftTapped() {
    return {{true, winval::VK_SHIFT}, {false, winval::VK_SHIFT}};
  }

  // The mouse messages a window received, in order.
  std::vector<SimMessage> mouseMessages(WindowHandle w) const {
    std::vector<SimMessage> out;
    for (const SimMessage& m : desktop_.log(w)) {
      if (m.message >= winval::WM_MOUSEMOVE && m.message <= winval::WM_MOUSEHWHEEL) out.push_back(m);
    }
    return out;
  }
  static int32_t lowX(intptr_t l) { return static_cast<int16_t>(l & 0xFFFF); }
  static int32_t highY(intptr_t l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }

  Mouse* mouse_ = nullptr;
  RecordingCursors* cursors_ = nullptr;
  RecordingPeers* peers_ = nullptr;
  RecordingMainWindow mainWindow_{0x7770};
};
