#pragma once
// An engine on the simulated desktop (EngineFixture) with the window arranger
// installed as the program installs it, on a 1920 x 1080 primary monitor (a test
// may add more), and a recording mouse that notes the clicker sets windows join.

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "layout/Maximizer.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingComponents.h"

class RegionsFixture : public EngineFixture {
 protected:
  RegionsFixture() {
    system_.metrics[winval::SM_CXSCREEN] = 1920;
    system_.metrics[winval::SM_CYSCREEN] = 1080;
    core().monitors = system_.monitors();  // as start fills the table
    EngineComponents parts;
    parts.regions = [this](CentralCore& engine) {
      auto made = Maximizer::make(engine);
      maximizer_ = static_cast<Maximizer*>(made.get());
      return made;
    };
    parts.mouse = [this](CentralCore&) {
      auto made = std::make_unique<RecordingMouseComponent>();
      mouse_ = made.get();
      return made;
    };
    core().install(parts);
  }

  Maximizer& maximizer() { return *maximizer_; }
  RegionList& list() { return maximizer_->list(); }

  // A second monitor to the right of the first, as the engine's table holds it.
  void addRightMonitor() {
    system_.add_monitor(1920, 0, 3840, 1080);
    core().monitors = system_.monitors();
  }

  // A fresh region as the editor makes one, with a name, a rectangle and a PiP key.
  static RegionSpec region(const std::string& name, int32_t l, int32_t t, int32_t r, int32_t b,
                           const Key& pip = Key(), uint16_t monitor = 0) {
    return RegionSpec(KaRect{l, t, r, b}, monitor, 1, 0, pip.unset() ? 0 : 1, pip, name.c_str(), 800, 600, 0, "");
  }
  // The main / pip / pip2 layout of the swap examples (PiP hotkeys F11 and F12).
  void pipLayout() {
    ASSERT_EQ(maximizer().setRegions({region("main", 0, 0, 1280, 1080), region("pip", 1280, 0, 1920, 360, key(kF11)),
                                      region("pip2", 1280, 360, 1920, 720, key(kF12))}),
              0);
  }

  // A game window of its own process, not yet a clone.
  WindowHandle window(const std::string& title) { return desktop_.create_window(title, "GxWindowClass"); }
  KaRect rectOf(WindowHandle w) {
    SimWindow info;
    EXPECT_TRUE(desktop_.window(w, info));
    return info.rect;
  }
  // What every slot shows now, in slot order.
  std::vector<WindowHandle> shown() {
    return list().with([](RegionList::Slots& slots) {
      std::vector<WindowHandle> out;
      for (const MaximizerRegion& s : slots) out.push_back(s.current);
      return out;
    });
  }
  std::vector<WindowHandle> homes() {
    return list().with([](RegionList::Slots& slots) {
      std::vector<WindowHandle> out;
      for (const MaximizerRegion& s : slots) out.push_back(s.home);
      return out;
    });
  }

  static constexpr uint32_t kF11 = 0x7A, kF12 = 0x7B;

  Maximizer* maximizer_ = nullptr;
  RecordingMouseComponent* mouse_ = nullptr;
};

inline std::ostream& operator<<(std::ostream& out, const KaRect& r) {
  return out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
