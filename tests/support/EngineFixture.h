#pragma once
// An engine on the simulated desktop, not started: no threads run, so a test types
// through the installed hook and then processes the ring itself, and everything
// that follows happens on the test's thread, in order. Each typed event comes 50 ms
// after the one before (beyond the hook's key-down thinning) unless a test says
// otherwise.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/CentralCore.h"
#include "engine/Housekeeping.h"
#include "engine/clones/Clone.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/CloneRegistry.h"
#include "engine/clones/RoundRobinMembers.h"
#include "engine/clones/WinClone.h"
#include "engine/keyboard/InputThread.h"
#include "engine/keyboard/KeyBroadcast.h"
#include "engine/keyboard/KeyCapture.h"
#include "engine/keyboard/KeyPipeline.h"
#include "engine/keyboard/RoundRobin.h"
#include "platform/WinValues.h"
#include "tests/support/SimMachine.h"
#include "tests/support/TestFiles.h"

class EngineFixture : public ::testing::Test, protected SimMachine {
 protected:
  static constexpr uint32_t kStep = 50;

  EngineFixture() {
    system_.now = 1000000;
    system_.random = 0;  // clone identifiers follow the clock alone
    system_.add_monitor(0, 0, 1920, 1080);
    core_ = std::make_unique<CentralCore>(platform_);
    core_->modes().active = true;
    core_->keyCapture().installHook();
  }

  CentralCore& core() { return *core_; }

  // A top-level game window (or a child of parent) made a clone.
  WindowHandle game(const std::string& title, WindowHandle parent = 0) {
    const WindowHandle w = desktop_.create_window(title, "GxWindowClass", parent);
    EXPECT_EQ(core_->addWindowClone(w, false, title.c_str(), false, false, false, false, Key()), 0);
    return w;
  }

  WinClone* cloneOf(WindowHandle w) { return dynamic_cast<WinClone*>(core_->cloneRegistry().findClone(w)); }

  // One key event through the hook, processed at once. flags as the hook reports them.
  void type(uint32_t message, uint32_t vk, uint32_t flags = 0, uint32_t step = kStep) {
    hook(message, vk, flags, step);
    core_->inputThread().drainKeyRing();
  }
  // One key event through the hook alone: the input thread takes it up later (what
  // happens in between is the test's), with drainKeyRing.
  void hook(uint32_t message, uint32_t vk, uint32_t flags = 0, uint32_t step = kStep) {
    system_.now += step;
    KeyHookRecord r;
    r.vk = vk;
    r.scan = desktop_.map_virtual_key(vk, winval::MAPVK_VK_TO_VSC);
    r.flags = flags;
    r.time = system_.now;
    desktop_.feed_key(message, r);
  }
  void down(uint32_t vk, uint32_t flags = 0) { type(winval::WM_KEYDOWN, vk, flags); }
  void up(uint32_t vk, uint32_t flags = 0) { type(winval::WM_KEYUP, vk, flags | winval::LLKHF_UP); }
  void stroke(uint32_t vk) {
    down(vk);
    up(vk);
  }

  // The key messages a window received, in order.
  std::vector<SimMessage> keys(WindowHandle w) const {
    std::vector<SimMessage> out;
    for (const SimMessage& m : desktop_.log(w)) {
      if (m.message >= winval::WM_KEYDOWN && m.message <= winval::WM_SYSKEYUP && !m.sent) {
        out.push_back(m);
      }
    }
    return out;
  }

  // The codes of the key-downs (true) and key-ups a window received.
  std::vector<std::pair<bool, uint32_t>> strokes(WindowHandle w) const {
    std::vector<std::pair<bool, uint32_t>> out;
    for (const SimMessage& m : keys(w)) {
      out.emplace_back(m.message == winval::WM_KEYDOWN || m.message == winval::WM_SYSKEYDOWN,
                       static_cast<uint32_t>(m.wparam));
    }
    return out;
  }

  // A keymap file named name holding lines.
  std::string keymap(const std::string& name, const std::string& lines) {
    const std::string path = dir_.file(name + ".kcl");
    write_bytes(path, name + "\n" + lines);
    return path;
  }

  // The sound files played, by their file names alone.
  std::vector<std::string> sounds() const {
    std::vector<std::string> out;
    for (const auto& p : sound_.played) {
      const size_t slash = p.file.find_last_of("\\/");
      out.push_back(slash == std::string::npos ? p.file : p.file.substr(slash + 1));
    }
    return out;
  }

  static Key key(uint32_t code, int32_t modifiers = 0) {
    return Key(code, static_cast<uint32_t>(modifiers), modifiers);
  }

  std::unique_ptr<CentralCore> core_;
};
