#pragma once
// One PC for the tests of PCs linked over real UDP sockets on 127.0.0.1: an engine
// on its own simulated desktop with its game windows and its router, and a fixture
// that waits until PCs know each other's windows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/CentralCore.h"
#include "engine/IMouse.h"
#include "engine/MessageStamp.h"
#include "engine/clones/Clone.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/CloneRegistry.h"
#include "engine/clones/RoundRobinMembers.h"
#include "engine/clones/WinClone.h"
#include "engine/keyboard/InputThread.h"
#include "engine/keyboard/KeyBroadcast.h"
#include "engine/keyboard/KeyCapture.h"
#include "engine/keyboard/RoundRobin.h"
#include "engine/mouse/Mouse.h"
#include "net/HostAddress.h"
#include "net/Ka_MessageDispatch.h"
#include "net/Ka_Router.h"
#include "net/peers/PeerClone.h"
#include "net/peers/PeerWinClone.h"
#include "net/peers/RouterPeers.h"
#include "net/peers/Vantrell_Handler.h"
#include "platform/WinValues.h"
#include "tests/support/LoopbackPeers.h"
#include "tests/support/RecordingComponents.h"
#include "tests/support/SimMachine.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestWait.h"

// The engine's mouse with the mouse messages from peers recorded (the mouse that
// plays them lives in its own part of the engine).
class RecordingMouse : public IMouse {
 public:
  struct Mouse {
    uint32_t message, wparam, point;
  };
  void applyRemote(WindowHandle, uint32_t message, uint32_t wparam, uint32_t point, int32_t, int32_t,
                   int32_t) override {
    std::lock_guard<std::mutex> lock(mutex_);
    mice_.push_back({message, wparam, point});
  }
  std::vector<Mouse> mice() {
    std::lock_guard<std::mutex> lock(mutex_);
    return mice_;
  }

 private:
  std::mutex mutex_;
  std::vector<Mouse> mice_;
};

// The group key every Pc of this test program holds: CTest runs the peer tests a
// second time with VANTRELL_TEST_GROUP_KEY set, so that each of them also shows the
// group working over sealed links. Empty (plain links) when it is not set.
inline std::string testGroupKey() {
  const char* key = std::getenv("VANTRELL_TEST_GROUP_KEY");
  return key ? key : "";
}

// One PC: an engine with its game windows and a router on the first free port from 47500 up.
class Pc : SimMachine {
 public:
  explicit Pc(int games, const std::string& groupKey = testGroupKey()) {
    // Every PC's clock shows the same millisecond: identifiers must still differ.
    system_.now = 1000000;
    system_.add_monitor(0, 0, 1920, 1080);
    system_.metrics[winval::SM_CXSCREEN] = 1920;
    system_.metrics[winval::SM_CYSCREEN] = 1080;
    core_ = std::make_unique<CentralCore>(platform_);
    auto mouse = std::make_unique<RecordingMouse>();
    mouse_ = mouse.get();
    core_->mouse().install(std::move(mouse));
    core_->modes().active = true;
    core_->settings().groupKey = groupKey.c_str();
    core_->keyCapture().installHook();
    peers_ = &startLoopbackPeers(*core_, 47500, 300);
    for (int i = 0; i < games; ++i) {
      const std::string title = "game " + std::to_string(i);
      const WindowHandle w = desktop_.create_window(title, "GxWindowClass", 0);
      core_->addWindowClone(w, false, title.c_str(), false, false, false, false, Key());
      windows_.push_back(w);
    }
  }

  CentralCore& core() { return *core_; }
  // The mouse messages that peers had this PC play (while the recording mouse is in place).
  std::vector<RecordingMouse::Mouse> mice() { return mouse_->mice(); }

  // The engine's own mouse in place of the recording one (its hook installed), and
  // fake cursors that write down what they are asked.
  Mouse& useEngineMouse() {
    auto cursors = std::make_unique<RecordingCursors>();
    cursors_ = cursors.get();
    core_->cursors().install(std::move(cursors));
    mouse_ = nullptr;
    core_->mouse().install(Mouse::make(*core_));
    Mouse& mouse = static_cast<Mouse&>(*core_->mouse());
    mouse.capture().installHook();
    return mouse;
  }
  RecordingCursors& cursors() { return *cursors_; }
  // One mouse event through the mouse hook, processed at once.
  void mouseEvent(uint32_t message, int32_t x, int32_t y) {
    system_.now += 50;
    desktop_.feed_mouse(message, MouseHookRecord{x, y, 0, 0, system_.now});
    while (core_->mouse()->processQueued()) {
    }
  }
  SimDesktop& desktop() { return desktop_; }
  RouterPeers& peers() { return *peers_; }
  const std::vector<WindowHandle>& windows() const { return windows_; }
  int32_t port() { return core_->address().port(); }

  // Message ids are built from the clock's millisecond and a counter that wraps at
  // 100: a clock that never moves would soon build ids its peers have seen.
  void advanceClock(uint32_t ms = 1) { system_.now += ms; }

  int connect(Pc& other) { return peers_->connectPeer("127.0.0.1:" + std::to_string(other.port())); }

  // One key event through the keyboard hook, typed into this PC's first game window.
  // The clock moves on by 50 ms and a second: the hook keeps key-downs 40 ms apart,
  // and the message ids, built from the clock, stay new to the peers.
  void typeKey(uint32_t message, uint32_t vk) {
    desktop_.set_foreground(windows_.front());
    system_.now += 50;
    system_.calendar += 1;
    KeyHookRecord r;
    r.vk = vk;
    r.scan = desktop_.map_virtual_key(vk, winval::MAPVK_VK_TO_VSC);
    r.flags = winval::is_key_up(message) ? winval::LLKHF_UP : 0;
    r.time = system_.now;
    desktop_.feed_key(message, r);
    core_->inputThread().drainKeyRing();
  }
  void typeDown(uint32_t vk) { typeKey(winval::WM_KEYDOWN, vk); }
  void typeUp(uint32_t vk) { typeKey(winval::WM_KEYUP, vk); }

  // The posted key-downs (key-ups) of vk that window w received.
  std::vector<SimMessage> downs(WindowHandle w, uint32_t vk) { return posted(w, winval::WM_KEYDOWN, vk); }
  std::vector<SimMessage> ups(WindowHandle w, uint32_t vk) { return posted(w, winval::WM_KEYUP, vk); }
  // Whether window w's thread shows a Shift, Ctrl or Alt down.
  bool modifierDown(WindowHandle w) {
    SimWindow info;
    if (!desktop_.window(w, info)) return false;
    const KeyboardState state = desktop_.keyboard_state(info.thread);
    for (uint32_t vk : {winval::VK_SHIFT, winval::VK_CONTROL, winval::VK_MENU, winval::VK_LSHIFT, winval::VK_RSHIFT,
                        winval::VK_LCONTROL, winval::VK_RCONTROL, winval::VK_LMENU, winval::VK_RMENU}) {
      if (state[vk] & 0x80) return true;
    }
    return false;
  }
  std::vector<SimMessage> posted(WindowHandle w, uint32_t message, uint32_t vk) {
    std::vector<SimMessage> out;
    for (const SimMessage& m : desktop_.log(w)) {
      if (m.message == message && m.wparam == vk && !m.sent) out.push_back(m);
    }
    return out;
  }

  // The identifiers of the clones of kind in this PC's list.
  std::vector<uint32_t> clonesOfKind(int32_t kind) {
    std::vector<uint32_t> out;
    core_->clones().forEach([&](Clone& c) {
      if (c.kind() == kind) out.push_back(c.id());
    });
    return out;
  }
  std::vector<uint32_t> localIds() { return clonesOfKind(Clone::kLocalWindow); }
  bool minimised(WindowHandle w) {
    SimWindow info;
    return desktop_.window(w, info) && info.minimized;
  }
  // Runs f on the clone with that identifier, under the clone list's lock; false when none.
  template <typename F>
  bool withClone(uint32_t id, F&& f) {
    CloneList& clones = core_->clones();
    GateLock lock(clones.gate());
    Clone* c = clones.findById(id);
    if (c) f(*c);
    return c != nullptr;
  }

  // Gives game window i the keymap of these lines.
  void giveKeymap(size_t i, const std::string& lines) {
    const std::string path = dir_.file("map" + std::to_string(i) + ".kcl");
    write_bytes(path, "map\n" + lines);
    dynamic_cast<WinClone*>(core_->cloneRegistry().findClone(windows_.at(i)))->giveKeymap(path.c_str());
  }
  // Closes this PC's link to other, as the user removing that peer does; false when none.
  bool closeLinkTo(Pc& other) {
    Vantrell_Handler* link = nullptr;
    withLinkTo(other, [&](Vantrell_Handler& h) { link = &h; });
    if (!link) return false;
    GateLock lock(peers_->router().dispatch()->peer_lock());
    link->close();
    return true;
  }
  // Runs f on this PC's link to other (false when there is none), under the peer lock.
  bool withLinkTo(Pc& other, const std::function<void(Vantrell_Handler&)>& f) {
    bool found = false;
    peers_->router().for_each_peer(nullptr, [&](Vantrell_Handler& h) {
      if (h.address().port() == other.port()) {
        found = true;
        f(h);
      }
    });
    return found;
  }

 private:
  std::unique_ptr<CentralCore> core_;
  RecordingMouse* mouse_ = nullptr;
  RecordingCursors* cursors_ = nullptr;
  RouterPeers* peers_ = nullptr;
  std::vector<WindowHandle> windows_;
};

// True once `to` lists every game window of `from` as a peer window clone.
inline bool knowsWindowsOf(Pc& to, Pc& from) {
  return eventually([&] {
    std::vector<uint32_t> peerWindows = to.clonesOfKind(PeerWinClone::kKind);
    for (uint32_t id : from.localIds()) {
      bool found = false;
      for (uint32_t p : peerWindows) found = found || p == id;
      if (!found) return false;
    }
    return true;
  });
}

class PeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The router names a peer on this PC by the PC's address; the tests talk to
    // 127.0.0.1 only, so they need a PC whose own address is that.
    if (HostAddress::local() != "127.0.0.1") GTEST_SKIP() << "this host is not known as 127.0.0.1";
  }

  static bool knows(Pc& to, Pc& from) { return knowsWindowsOf(to, from); }

  // Links a-b and b-c and waits until the ends know each other's windows.
  static bool linkChain(Pc& a, Pc& b, Pc& c) {
    return a.connect(b) == 0 && b.connect(c) == 0 && knows(c, a) && knows(c, b) && knows(a, c) && knows(b, a);
  }

  static bool receivedOnce(Pc& pc, uint32_t vk) {
    for (WindowHandle w : pc.windows()) {
      if (!eventually([&] { return !pc.downs(w, vk).empty(); })) return false;
    }
    settle();
    for (WindowHandle w : pc.windows()) {
      if (pc.downs(w, vk).size() != 1) return false;
    }
    return true;
  }
};
