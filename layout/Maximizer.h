#pragma once
// The window arranger: the engine's screen regions behind IRegions. It owns the
// region list and answers the key pipeline (is this a PiP hotkey over a region's
// window?), the housekeeping tick (windows that went), the command thread (is a
// slot free?), the launcher (where a client goes, and putting its window there),
// the settings (the regions to hold) and the main window (the swap, the clone
// menu's regions).
//
// Lock order: a clone's keymap is changed only after the region list's gate was let
// go (the clone list's gate comes first).

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/IMouse.h"
#include "engine/IRegions.h"
#include "engine/settings/Command.h"
#include "foundation/KaMap.h"
#include "layout/MonitorTable.h"
#include "layout/RegionList.h"
#include "layout/WindowFrame.h"
#include "platform/MonitorInfo.h"
#include "platform/Platform.h"

class CentralCore;
class CloneList;
class CloneRegistry;

class Maximizer : public IRegions {
 public:
  // What the arranger works with.
  struct Parts {
    Platform& platform;
    std::vector<RegionSpec>& regionCopy;  // the settings' copy of the regions
    const std::vector<MonitorInfo>& monitors;
    CloneList& clones;
    CloneRegistry& registry;
    Component<IMouse>& mouse;
    KaMap<KaString, Command>& commands;  // the named commands (the clone menu's regions)
  };

  explicit Maximizer(const Parts& parts);
  // The engine's maker: the arranger on that engine's parts.
  static std::unique_ptr<IRegions> make(CentralCore& core);

  // ---- IRegions
  bool findSwap(const Key& key, WindowHandle foreground) override;
  void forgetWindows(Clone& clone) override;
  void clearDeadWindows() override { list_.clearDeadWindows(); }
  bool hasFreeSlot() override { return list_.hasFreeSlot(); }
  int setRegions(const std::vector<RegionSpec>& specs) override { return list_.setRegions(specs); }
  bool freePlace(const std::string& name, RegionPlace& out) override;
  bool placeWindow(WindowHandle window, const std::string& name) override;
  bool regionKeymap(const std::string& name, std::string& out) override;
  bool swap(WindowHandle window, uint32_t code, int32_t modifiers, uint32_t second) override;
  std::string regionOf(WindowHandle window) override;
  std::vector<std::string> freeRegions() override;
  int maximize(WindowHandle window, const std::string& name) override;
  int unmaximize(WindowHandle window) override;

  // ---- the parts, for the editor and tests
  // The swap by key (the main window's swap reads the key from its numbers).
  bool swapForPipKey(WindowHandle window, const Key& key);
  RegionList& list() { return list_; }
  const MonitorTable& monitors() const { return monitors_; }
  WindowFrame& frame() { return frame_; }

 private:
  // The clone of the window (a game window of this PC) gets path as its region keymap.
  void giveRegionKeymap(WindowHandle window, const std::string& path);
  // The clone of the window takes what each named command for the region gives:
  // its keymap, its name and its receive-only flag.
  void giveRegionCommands(WindowHandle window, const std::string& region);

  Parts p_;
  MonitorTable monitors_;
  RegionList list_;
  WindowFrame frame_;
  // One swap at a time: a second hotkey while windows move is not run.
  static std::atomic<bool> swapping_;
};
