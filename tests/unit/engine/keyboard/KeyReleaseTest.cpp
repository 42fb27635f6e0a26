// Never a stuck key: whenever a game window will not get the key-up the user's key
// would have given it, the engine types that key-up itself. One case per way a
// key-up goes missing; each ends with every window's key-downs and key-ups
// balanced (no key-up without its key-down either) and no modifier left down in any
// window's thread that the user does not hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/IEngineControl.h"
#include "engine/clones/HeldKeys.h"
#include "engine/keyboard/KeyRelease.h"
#include "engine/keyboard/PeerPresses.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingPeers.h"

namespace {

using namespace winval;

constexpr uint32_t VK_F1 = 0x70, VK_F2 = 0x71;
using Command = IEngineControl::CloneCommand;

class KeyReleaseFixture;

struct ReleaseCase {
  const char* name;
  // The key window b must have got a key-down of (reaches), or none of; 0: no check.
  uint32_t vk;
  bool reaches;
  // What the user does; keys are typed into window a unless the case says otherwise.
  std::function<void(KeyReleaseFixture&)> run;
};

void PrintTo(const ReleaseCase& c, std::ostream* out) { *out << c.name; }

// Three game windows a, b and c (keys are typed into a), a window of another
// program, and peers that write down what they are sent.
class KeyReleaseFixture : public EngineFixture {
 public:
  KeyReleaseFixture() {
    auto peers = std::make_unique<RecordingPeers>();
    peers_ = peers.get();
    core().setPeers(std::move(peers));
    a = game("World of Warcraft a");
    b = game("World of Warcraft b");
    c = game("World of Warcraft c");
    notepad = desktop_.create_window("Notepad", "Edit");
    desktop_.set_foreground(a);
    core().settings().overrideHotkey = Key(VK_PAUSE, 0, 0);
  }

  using EngineFixture::core;
  using EngineFixture::down;
  using EngineFixture::keymap;
  using EngineFixture::stroke;
  using EngineFixture::type;
  using EngineFixture::up;

  void focus(WindowHandle w) { desktop_.set_foreground(w); }
  uint32_t idOf(WindowHandle w) { return cloneOf(w)->id(); }
  void command(WindowHandle w, Command what) { EXPECT_EQ(core().cloneCommand(idOf(w), what), 0); }
  // Window w of the case's games gets keymap lines.
  void giveKeymap(WindowHandle w, const std::string& name, const std::string& lines) {
    cloneOf(w)->giveKeymap(keymap(name, lines).c_str());
  }
  // A key from a peer PC, through link.
  void fromPeer(uint32_t link, uint32_t message, const Key& key) {
    core().keyBroadcast().deliverFromPeer(link, message, key);
  }
  // Events straight into the hook, not taken by the input thread yet.
  void feed(uint32_t message, uint32_t vk, uint32_t flags = 0) {
    system_.now += kStep;
    KeyHookRecord r;
    r.vk = vk;
    r.scan = desktop_.map_virtual_key(vk, MAPVK_VK_TO_VSC);
    r.flags = flags;
    r.time = system_.now;
    desktop_.feed_key(message, r);
  }
  void drain() { core().inputThread().drainKeyRing(); }
  void shutDown() { core_.reset(); }

  // Every key-down has its key-up after it, and no key-up comes without one.
  ::testing::AssertionResult balanced(WindowHandle w, const char* name) const {
    std::map<uint32_t, bool> held;
    std::ostringstream seen;
    for (const SimMessage& m : keys(w)) {
      const bool isDown = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
      seen << (isDown ? " v" : " ^") << m.wparam;
      if (isDown) {
        held[static_cast<uint32_t>(m.wparam)] = true;
      } else if (!held[static_cast<uint32_t>(m.wparam)]) {
        return ::testing::AssertionFailure() << name << ": key-up of " << m.wparam << " without its key-down:"
                                             << seen.str();
      } else {
        held[static_cast<uint32_t>(m.wparam)] = false;
      }
    }
    for (const auto& [vk, down] : held) {
      if (down) return ::testing::AssertionFailure() << name << ": " << vk << " left down:" << seen.str();
    }
    return ::testing::AssertionSuccess();
  }

  // The window's thread shows no Shift, Ctrl or Alt down (the user holds none now).
  ::testing::AssertionResult noModifierDown(WindowHandle w, const char* name) const {
    SimWindow info;
    if (!desktop_.window(w, info)) return ::testing::AssertionFailure() << name << ": no such window";
    const KeyboardState state = desktop_.keyboard_state(info.thread);
    for (uint32_t vk : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU,
                        VK_RMENU}) {
      if (state[vk] & 0x80) return ::testing::AssertionFailure() << name << ": modifier " << vk << " still down";
    }
    return ::testing::AssertionSuccess();
  }

  size_t downsOf(WindowHandle w, uint32_t vk) const {
    size_t n = 0;
    for (const SimMessage& m : keys(w)) {
      n += (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) && m.wparam == vk;
    }
    return n;
  }

  // The keys and hotstrings sent to the peers.
  std::vector<std::string> sentKeys() {
    std::vector<std::string> out;
    for (const std::string& line : peers_->lines()) {
      if (line.rfind("key ", 0) == 0 || line.rfind("hotstring ", 0) == 0) out.push_back(line);
    }
    return out;
  }

  WindowHandle a = 0, b = 0, c = 0, notepad = 0;
  RecordingPeers* peers_ = nullptr;
};

class KeyReleaseTest : public KeyReleaseFixture, public ::testing::WithParamInterface<ReleaseCase> {};

// A's key for F1 is the action "heal"; b types it as Ctrl+3, c has no key for it.
void healKeymaps(KeyReleaseFixture& t) {
  t.giveKeymap(t.a, "a", "k(112.0.0):hs(heal)\n");
  t.giveKeymap(t.b, "b", "k(51.0.4):hs(heal)\n");
}

const ReleaseCase kCases[] = {
    {"override hotkey while a key is held", 'W', true,
     [](KeyReleaseFixture& t) {
       t.down('W');
       t.down(VK_PAUSE);
       t.up('W');
       t.up(VK_PAUSE);
     }},
    {"override switched on while Shift and a key are held", 'W', true,
     [](KeyReleaseFixture& t) {
       t.down(VK_LSHIFT);
       t.down('W');
       t.core().setOverride(true, true);
       t.up('W');
       t.up(VK_LSHIFT);
     }},
    {"override while Alt and a key are held: the key goes up as a system key", 'X', true,
     [](KeyReleaseFixture& t) {
       t.type(WM_SYSKEYDOWN, VK_LMENU, LLKHF_ALTDOWN);
       t.type(WM_SYSKEYDOWN, 'X', LLKHF_ALTDOWN);
       t.core().setOverride(true, true);
       t.type(WM_SYSKEYUP, 'X', LLKHF_ALTDOWN | LLKHF_UP);
       t.up(VK_LMENU);
     }},
    {"override while a hotstring's own key is held with its modifiers", '3', true,
     [](KeyReleaseFixture& t) {
       t.giveKeymap(t.a, "a", "k(112.0.0):hs(heal)\n");
       t.giveKeymap(t.b, "b", "k(51.0.5):hs(heal)\n");  // LCtrl+LShift+3
       t.down(VK_F1);
       t.core().setOverride(true, true);
       t.up(VK_F1);
     }},
    {"window suspended mid-press", 'W', true,
     [](KeyReleaseFixture& t) {
       t.down('W');
       t.command(t.b, Command::kToggleSuspended);
       t.up('W');
     }},
    {"window suspended before the press, resumed mid-press", 'W', false,
     [](KeyReleaseFixture& t) {
       t.command(t.b, Command::kToggleSuspended);
       t.down('W');
       t.command(t.b, Command::kToggleSuspended);
       t.up('W');
     }},
    {"window removed mid-press", 'W', true,
     [](KeyReleaseFixture& t) {
       t.down('W');
       t.core().removeClone(t.idOf(t.b));
       t.up('W');
     }},
    {"window excluded from round robin mid-press", VK_F2, false,
     [](KeyReleaseFixture& t) {
       t.core().settings().roundRobinKeys.with([](auto& keys) { keys.emplace(Key(VK_F2, 0, 0), 0u); });
       t.down(VK_F2);
       t.command(t.b, Command::kToggleRoundRobin);
       t.up(VK_F2);
     }},
    {"focus leaves the game windows while a key is held", 'W', true,
     [](KeyReleaseFixture& t) {
       t.down('W');
       t.focus(t.notepad);
       t.up('W');
     }},
    {"focus leaves the game windows while Ctrl is held", 'V', true,
     [](KeyReleaseFixture& t) {
       t.down(VK_LCONTROL);
       t.down('V');
       t.up('V');
       t.focus(t.notepad);
       t.up(VK_LCONTROL);
     }},
    {"Ctrl pressed and let go outside, a key typed with it inside", 'V', true,
     [](KeyReleaseFixture& t) {
       t.focus(t.notepad);
       t.down(VK_LCONTROL);
       t.focus(t.a);
       t.down('V');
       t.up('V');
       t.focus(t.notepad);
       t.up(VK_LCONTROL);
     }},
    {"keymaps suspended while a translated key is held", '3', true,
     [](KeyReleaseFixture& t) {
       healKeymaps(t);
       t.down(VK_F1);
       t.core().setKeymapsSuspended(true, true);
       t.up(VK_F1);
     }},
    {"keymaps switched back on while a key is held", VK_F1, true,
     [](KeyReleaseFixture& t) {
       healKeymaps(t);
       t.core().setKeymapsSuspended(true, true);
       t.down(VK_F1);
       t.core().setKeymapsSuspended(false, true);
       t.up(VK_F1);
     }},
    {"do-not-pass switched on while a listed key is held", 'W', true,
     [](KeyReleaseFixture& t) {
       t.core().settings().doNotPass.with([](auto& keys) { keys.emplace(Key('W', 0, 0), Key('W', 0, 0)); });
       t.core().setDnpSuspended(true, true);
       t.down('W');
       t.core().setDnpSuspended(false, true);
       t.up('W');
     }},
    {"broadcasting deactivated while a key is held", 'W', true,
     [](KeyReleaseFixture& t) {
       t.down(VK_LSHIFT);
       t.down('W');
       t.core().deactivate(false);
     }},
    {"engine shut down while a key is held", 'W', true,
     [](KeyReleaseFixture& t) {
       t.down(VK_LCONTROL);
       t.down('W');
       t.shutDown();
     }},
    {"key-down thinned as a fast repeat, its key-up still comes", 'B', false,
     [](KeyReleaseFixture& t) {
       t.down('A');
       t.type(WM_KEYDOWN, 'B', 0, 10);  // 10 ms after the last queued event
       t.up('B');
       t.up('A');
     }},
    {"key-down dropped by a full ring, its key-up still comes", 'W', false,
     [](KeyReleaseFixture& t) {
       for (uint32_t i = 0; i < KeyRing::kSize - 1; ++i) t.feed(WM_KEYUP, 'Z', LLKHF_UP);
       t.feed(WM_KEYDOWN, 'W');  // the ring is full: dropped after the hook's wait
       t.drain();
       t.up('W');
     }},
    {"key-up dropped by a full ring", 'W', true,
     [](KeyReleaseFixture& t) {
       t.down(VK_LSHIFT);
       t.down('W');
       for (uint32_t i = 0; i < KeyRing::kSize - 1; ++i) t.feed(WM_KEYUP, 'Z', LLKHF_UP);
       t.feed(WM_KEYUP, 'W', LLKHF_UP);  // dropped after the hook's wait
       t.feed(WM_KEYUP, VK_LSHIFT, LLKHF_UP);  // dropped at once: nothing was taken since
       t.drain();
       EXPECT_EQ(t.core().modes().modifierState.load(), 0u);
     }},
    {"peer link closes while its key is held", 'W', true,
     [](KeyReleaseFixture& t) {
       t.fromPeer(1234, WM_KEYDOWN, Key(VK_LSHIFT, 0, Key::kLShift));
       t.fromPeer(1234, WM_KEYDOWN, Key('W', 0, Key::kLShift));
       t.core().keyRelease().linkClosed(1234);
     }},
    {"peer link closes while its hotstring is held", '3', true,
     [](KeyReleaseFixture& t) {
       healKeymaps(t);
       t.fromPeer(1234, WM_KEYDOWN, Key("heal"));
       t.core().keyRelease().linkClosed(1234);
     }},
    {"the peer says it no longer holds its key and Shift", 'W', true,
     [](KeyReleaseFixture& t) {
       t.fromPeer(1234, WM_KEYDOWN, Key(VK_LSHIFT, 0, Key::kLShift));
       t.fromPeer(1234, WM_KEYDOWN, Key('W', 0, Key::kLShift));
       t.core().keyRelease().linkHolds(1234, [](const Key&) { return false; });
     }},
    {"the peer says it holds one key still: only the other goes up, its late key-up types nothing", 'Q', true,
     [](KeyReleaseFixture& t) {
       healKeymaps(t);
       t.fromPeer(1234, WM_KEYDOWN, Key('Q', 0, 0));
       t.fromPeer(1234, WM_KEYDOWN, Key("heal"));
       t.fromPeer(5678, WM_KEYDOWN, Key('E', 0, 0));  // another link's key is not its to let go of
       t.core().keyRelease().linkHolds(1234, [](const Key& k) { return !k.hotstring() && k.code() == 'Q'; });
       std::vector<uint32_t> held;
       for (const PressTable::Held& h : t.core().heldKeys().heldBy(t.idOf(t.b))) held.push_back(h.key.code());
       std::sort(held.begin(), held.end());
       EXPECT_EQ(held, (std::vector<uint32_t>{'E', 'Q'}));
       t.fromPeer(1234, WM_KEYUP, Key("heal"));
       t.fromPeer(1234, WM_KEYUP, Key('Q', 0xC0000000u, 0));
       t.fromPeer(5678, WM_KEYUP, Key('E', 0xC0000000u, 0));
     }},
    {"the peer went silent while its keys are held", 'W', true,
     [](KeyReleaseFixture& t) {
       t.fromPeer(1234, WM_KEYDOWN, Key(VK_LCONTROL, 0, Key::kLCtrl));
       t.fromPeer(1234, WM_KEYDOWN, Key('W', 0, Key::kLCtrl));
       EXPECT_TRUE(t.core().keyRelease().linkSilent(1234));
       EXPECT_FALSE(t.core().keyRelease().linkSilent(1234)) << "nothing more to let go of";
       t.fromPeer(1234, WM_KEYUP, Key('W', 0xC0000000u, Key::kLCtrl));
     }},
    {"peer's key held while this PC's user switches override on", 'W', true,
     [](KeyReleaseFixture& t) {
       t.fromPeer(1234, WM_KEYDOWN, Key('W', 0, 0));
       t.down(VK_PAUSE);
       t.up(VK_PAUSE);
       t.fromPeer(1234, WM_KEYUP, Key('W', 0xC0000000u, 0));
     }},
};

TEST_P(KeyReleaseTest, EveryWindowEndsWithNoKeyAndNoModifierDown) {
  const ReleaseCase& rc = GetParam();
  rc.run(*this);
  if (rc.vk != 0) {
    EXPECT_EQ(downsOf(b, rc.vk) > 0, rc.reaches) << "key-downs of " << rc.vk << " in b";
  }
  const std::pair<WindowHandle, const char*> windows[] = {{a, "a"}, {b, "b"}, {c, "c"}};
  for (const auto& [w, which] : windows) {
    EXPECT_TRUE(balanced(w, which));
    EXPECT_TRUE(noModifierDown(w, which));
  }
}

// A case's name as a test name: its words run together, each capitalised.
std::string testName(const char* words) {
  std::string out;
  bool upper = true;
  for (const char* p = words; *p; ++p) {
    if (std::isalnum(static_cast<unsigned char>(*p))) {
      out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
      upper = false;
    } else {
      upper = true;
    }
  }
  return out;
}

template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return testName(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(ReleaseCases, KeyReleaseTest, ::testing::ValuesIn(kCases), caseName<ReleaseCase>);

// The peers likewise get the key-up of what they got the key-down of, and nothing else.
struct PeerCase {
  const char* name;
  std::function<void(KeyReleaseFixture&)> run;
  std::vector<std::string> sent;  // "key MESSAGE CODE" and "hotstring MESSAGE LABEL", in order
};

void PrintTo(const PeerCase& c, std::ostream* out) { *out << c.name; }

class PeerReleaseTest : public KeyReleaseFixture, public ::testing::WithParamInterface<PeerCase> {};

const PeerCase kPeerCases[] = {
    {"a plain stroke", [](KeyReleaseFixture& t) { t.stroke('W'); }, {"key 256 87", "key 257 87"}},
    {"override on while a key is held",
     [](KeyReleaseFixture& t) {
       t.down('W');
       t.core().setOverride(true, true);
       t.up('W');
     },
     {"key 256 87", "key 257 87"}},
    {"focus leaves the game windows while a key is held",
     [](KeyReleaseFixture& t) {
       t.down('W');
       t.focus(t.notepad);
       t.up('W');
     },
     {"key 256 87", "key 257 87"}},
    {"keymaps suspended while a hotstring is held: the hotstring goes up",
     [](KeyReleaseFixture& t) {
       healKeymaps(t);
       t.down(VK_F1);
       t.core().setKeymapsSuspended(true, true);
       t.up(VK_F1);
     },
     {"hotstring 256 heal", "hotstring 257 heal"}},
    {"keymaps switched on while a key is held: that key goes up, not the hotstring",
     [](KeyReleaseFixture& t) {
       healKeymaps(t);
       t.core().setKeymapsSuspended(true, true);
       t.down(VK_F1);
       t.core().setKeymapsSuspended(false, true);
       t.up(VK_F1);
     },
     {"key 256 112", "key 257 112"}},
    {"key-down thinned: its key-up is not sent",
     [](KeyReleaseFixture& t) {
       t.stroke('A');
       t.type(WM_KEYDOWN, 'B', 0, 10);
       t.up('B');
     },
     {"key 256 65", "key 257 65"}},
    {"a link closes: what came through it and was passed on goes up",
     [](KeyReleaseFixture& t) {
       t.core().keyRelease().passedOn(1234, WM_KEYDOWN, Key('W', 0, 0));
       t.core().keyRelease().passedOn(1234, WM_KEYDOWN, Key('Q', 0, 0));
       t.core().keyRelease().passedOn(1234, WM_KEYUP, Key('Q', 0, 0));
       t.core().keyRelease().linkClosed(1234);
       t.core().keyRelease().linkClosed(1234);
     },
     {"key 257 87"}},
    {"a link says which keys it holds: what was passed on of the others goes up, then all when it goes silent",
     [](KeyReleaseFixture& t) {
       t.core().keyRelease().passedOn(1234, WM_KEYDOWN, Key('W', 0, 0));
       t.core().keyRelease().passedOn(1234, WM_KEYDOWN, Key('Q', 0, 0));
       t.core().keyRelease().passedOn(5678, WM_KEYDOWN, Key('E', 0, 0));
       t.core().keyRelease().linkHolds(1234, [](const Key& k) { return k.code() == 'Q'; });
       t.core().keyRelease().linkHolds(1234, [](const Key& k) { return k.code() == 'Q'; });
       t.core().keyRelease().linkSilent(1234);
       t.core().keyRelease().passedOn(1234, WM_KEYUP, Key('W', 0, 0));
     },
     {"key 257 87", "key 257 81"}},
};

TEST_P(PeerReleaseTest, PeersGetTheKeyUpOfWhatTheyGot) {
  GetParam().run(*this);
  EXPECT_EQ(sentKeys(), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(PeerCases, PeerReleaseTest, ::testing::ValuesIn(kPeerCases), caseName<PeerCase>);

std::vector<uint32_t> codes(const std::vector<Key>& keys) {
  std::vector<uint32_t> out;
  for (const Key& k : keys) out.push_back(k.code());
  std::sort(out.begin(), out.end());
  return out;
}

// What a link's report tells its peer: what this PC's user holds and what came
// through the other links, never what the peer itself pressed, nothing let go of.
TEST_F(KeyReleaseFixture, APeerIsToldWhatItHoldsBecauseThisPcSentItAndNothingElse) {
  PeerPresses& peers = core().peerPresses();
  down('W');
  core().keyRelease().passedOn(1234, WM_KEYDOWN, Key('Q', 0, 0));
  core().keyRelease().passedOn(5678, WM_KEYDOWN, Key('E', 0, 0));
  EXPECT_EQ(codes(peers.heldThrough(1234)), (std::vector<uint32_t>{'E', 'W'}));
  EXPECT_EQ(codes(peers.heldThrough(5678)), (std::vector<uint32_t>{'Q', 'W'}));
  core().keyRelease().passedOn(5678, WM_KEYUP, Key('E', 0, 0));
  EXPECT_EQ(codes(peers.heldThrough(1234)), (std::vector<uint32_t>{'W'}));
  core().setOverride(true, true);
  EXPECT_TRUE(peers.heldThrough(1234).empty());
  EXPECT_TRUE(peers.heldThrough(5678).empty());
}

}  // namespace
