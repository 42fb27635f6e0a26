#pragma once
// The engine's replaceable parts for tests: each writes down, as text lines, what
// the engine asked of it, and answers what the test tells it to.

#include <string>
#include <vector>

#include "engine/ICursors.h"
#include "engine/ILauncher.h"
#include "engine/IMainWindow.h"
#include "engine/IMouse.h"
#include "engine/IOverlay.h"
#include "engine/IRegions.h"
#include "engine/clones/Clone.h"
#include "engine/settings/Command.h"
#include "tests/support/CallLog.h"

class RecordingMouseComponent : public IMouse, public CallLog {
 public:
  void updateHook() override { note("update hook"); }
  void removeHook() override { note("remove hook"); }
  void reinstallHook() override { note("reinstall hook"); }
  bool processQueued() override {
    note("process");
    return false;
  }
  void dropClickerWindow(WindowHandle window) override { note("drop clicker " + std::to_string(window)); }
  void setClickerRegion(WindowHandle window, const std::string& region) override {
    note("clicker " + std::to_string(window) + " " + region);
  }
  int runInternalCommand(const std::string& text) override {
    note("internal " + text);
    return 0;
  }
};

class RecordingRegions : public IRegions, public CallLog {
 public:
  bool findSwap(const Key& key, WindowHandle foreground) override {
    return key.code() == swapCode && foreground == swapWindow;
  }
  void forgetWindows(Clone& clone) override { note("forget " + std::to_string(clone.window())); }
  void clearDeadWindows() override { note("clear dead"); }
  bool hasFreeSlot() override { return freeSlot; }
  int setRegions(const std::vector<RegionSpec>& specs) override {
    note("set regions " + std::to_string(specs.size()));
    return 0;
  }
  // The launcher's questions: the place of region "place" (while it is free), and
  // its keymap.
  bool freePlace(const std::string& name, RegionPlace& out) override {
    if (name != placeName || placed) return false;
    out = place;
    return true;
  }
  bool placeWindow(WindowHandle window, const std::string& name) override {
    note("place " + std::to_string(window) + " " + name);
    if (name != placeName || placed) return false;
    placed = true;
    return true;
  }
  bool regionKeymap(const std::string& name, std::string& out) override {
    if (name != placeName) return false;
    out = placeKeymap;
    return true;
  }

  uint32_t swapCode = 0;
  WindowHandle swapWindow = 0;
  bool freeSlot = true;
  std::string placeName = "place";
  RegionPlace place;
  std::string placeKeymap;
  bool placed = false;
};

class RecordingLauncher : public ILauncher, public CallLog {
 public:
  void launch(const Command& command) override { note(std::string("launch ") + command.name.c_str()); }
};

class RecordingOverlay : public IOverlay, public CallLog {
 public:
  void create() override { note("create"); }
  void update() override { note("update"); }
};

class RecordingCursors : public ICursors, public CallLog {
 public:
  void startMessageThread() override { note("start"); }
  void stopMessageThread() override { note("stop"); }
  void makeCursor(uint32_t clone) override { note("make " + std::to_string(clone)); }
  void moveCursor(uint32_t clone, int32_t x, int32_t y) override {
    note("move " + std::to_string(clone) + " " + std::to_string(x) + "," + std::to_string(y));
  }
  void hideCursor(uint32_t clone) override { note("hide " + std::to_string(clone)); }
  void closeCursor(uint32_t clone) override { note("close " + std::to_string(clone)); }
};

class RecordingMainWindow : public IMainWindow, public CallLog {
 public:
  explicit RecordingMainWindow(WindowHandle window) : window_(window) {}
  WindowHandle handle() const override { return window_; }
  void runCommandLine(const char* text) override { note(std::string("run ") + (text ? text : "")); }
  bool postRequest(Request request, const std::string& text) override {
    note("request " + std::to_string(static_cast<int>(request)) + " " + text);
    return acceptRequests;
  }

  bool acceptRequests = true;

 private:
  WindowHandle window_;
};
