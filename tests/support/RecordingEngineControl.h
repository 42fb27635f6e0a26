#pragma once
// The engine control for the user interface's models: writes down every call as a
// text line and answers what the test sets.

#include <string>
#include <vector>

#include "engine/IEngineControl.h"
#include "engine/settings/Command.h"
#include "tests/support/CallLog.h"

class RecordingEngineControl : public IEngineControl, public CallLog {
 public:
  void setOverride(bool on, bool peers) override { note(flag("override", on, peers)); }
  void setDnpSuspended(bool on, bool peers) override { note(flag("dnp", on, peers)); }
  void setKeymapsSuspended(bool on, bool peers) override { note(flag("keymaps", on, peers)); }
  void setRrSuspended(bool on, bool peers) override { note(flag("rr", on, peers)); }
  void setClickPassing(bool on, bool peers) override { note(flag("clickpassing", on, peers)); }
  void setModeQuietly(int mode, bool on) override {
    note("quietly " + std::to_string(mode) + (on ? " on" : " off"));
  }
  void setSetupOpen(bool open) override { note(open ? "setup open" : "setup closed"); }
  int addWindowClone(WindowHandle window, bool, const char* name, bool, bool, bool, bool, const Key&) override {
    note("add " + std::to_string(window) + " '" + (name ? name : "") + "'");
    return window ? 0 : -1;
  }
  void removeClone(uint32_t id) override { note("remove " + std::to_string(id)); }
  int cloneCommand(uint32_t id, CloneCommand command) override {
    note("clone " + std::to_string(id) + " command " + std::to_string(static_cast<int>(command)));
    return 0;
  }
  int runCommandOnPeer(uint32_t id, const std::string& text) override {
    note("run on peer " + std::to_string(id) + " '" + text + "'");
    return 0;
  }
  int renameClone(uint32_t id, const std::string& name) override {
    note("rename " + std::to_string(id) + " '" + name + "'");
    return 0;
  }
  int setCloneKeymap(uint32_t id, const std::string& path) override {
    note("keymap " + std::to_string(id) + " '" + path + "'");
    return 0;
  }
  void reloadAllKeymaps() override { note("reload keymaps"); }
  int giveKeymapToWindow(WindowHandle window, const char* path) override {
    note("window keymap " + std::to_string(window) + " '" + (path ? path : "") + "'");
    return 0;
  }
  void queueCommand(const Command& command) override { note(std::string("queue '") + command.name.c_str() + "'"); }
  int connectPeer(const std::string& text) override {
    note("connect '" + text + "'");
    return connectResult;
  }
  int answerPeerRequest(uint32_t id, PeerAnswer answer) override {
    static const char* const kAnswers[] = {"once", "always", "refuse"};
    note("answer " + std::to_string(id) + " " + kAnswers[static_cast<int>(answer)]);
    return 0;
  }
  int setPort(int32_t port) override {
    note("port " + std::to_string(port));
    return portResult;
  }
  bool applySettings() override {
    note("save");
    return saveResult;
  }
  void setPerformanceBoost(bool on) override { note(on ? "boost on" : "boost off"); }
  int setRegions(const std::vector<RegionSpec>& regions) override {
    note("regions " + std::to_string(regions.size()));
    return regions.size() > RegionSpec::kMaxRegions ? -1 : 0;
  }
  void onWindowMoved(int32_t x, int32_t y, int32_t) override {
    note("moved " + std::to_string(x) + "," + std::to_string(y));
  }
  void setPlacementTracking(bool on) override { note(on ? "tracking on" : "tracking off"); }
  void updateMouseHook() override { note("mouse hook"); }
  bool regionSwap(WindowHandle window, uint32_t code, int32_t modifiers, uint32_t second) override {
    note("swap " + std::to_string(window) + " " + std::to_string(code) + " " + std::to_string(modifiers) + " " +
         std::to_string(second));
    return true;
  }
  void clickInAllWindows(WindowHandle source, int32_t x, int32_t y, int32_t width, int32_t height,
                         int32_t button) override {
    note("gclick " + std::to_string(source) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
         std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(button));
  }
  std::string regionOf(WindowHandle window) override { return window == regionWindow ? region : std::string(); }
  std::vector<std::string> freeRegions() override { return free; }
  int maximizeWindow(WindowHandle window, const std::string& name) override {
    note("maximize " + std::to_string(window) + " " + name);
    return 0;
  }
  int unmaximizeWindow(WindowHandle window) override {
    note("unmaximize " + std::to_string(window));
    return 0;
  }

  int connectResult = -1;
  // The region menu's answers: the window shown in a region, its name, the free regions.
  WindowHandle regionWindow = 0;
  std::string region;
  std::vector<std::string> free;
  int portResult = 0;
  bool saveResult = true;

 private:
  static std::string flag(const char* name, bool on, bool peers) {
    return std::string(name) + (on ? " on" : " off") + (peers ? " peers" : "");
  }
};
