// Where a broadcast key goes: the do-not-pass list (strict, whitelist, suspended),
// round robin over the member set, hotstrings typed as each window's own key with
// its modifiers pressed around it, and keys that come without a foreground window
// (from a peer).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingPeers.h"

namespace {

using namespace winval;

constexpr uint32_t VK_F2 = 0x71, VK_F3 = 0x72;

using Strokes = std::vector<std::pair<bool, uint32_t>>;

class KeyBroadcastTest : public EngineFixture {
 public:
  size_t keyCount(WindowHandle w) const { return keys(w).size(); }

 protected:
  // A game window whose clone gets the identifier id.
  WindowHandle gameWithId(uint32_t id) {
    system_.calendar = 0;
    system_.now = id;
    const WindowHandle w = game("wow " + std::to_string(id));
    EXPECT_EQ(cloneOf(w)->id(), id);
    return w;
  }
};

TEST_F(KeyBroadcastTest, DoNotPassListKeepsKeysInTheirWindow) {
  struct Case {
    const char* what;
    std::vector<Key> listed;
    bool strict, whitelist, suspended;
    Key typed;
    bool passes;
  };
  const Key one = key('1'), shiftOne = key('1', Key::kLShift);
  const Case cases[] = {
      {"listed key", {one}, false, false, false, one, false},
      {"listed key with a modifier", {one}, false, false, false, shiftOne, false},
      {"strict: another modifier passes", {one}, true, false, false, shiftOne, true},
      {"strict: the listed modifiers", {shiftOne}, true, false, false, shiftOne, false},
      {"unlisted key", {one}, false, false, false, key('2'), true},
      {"suspended list", {one}, false, false, true, one, true},
      {"whitelist: unlisted key", {}, false, true, false, key('A'), false},
      {"whitelist: listed key", {key('A')}, false, true, false, key('A'), true},
      {"whitelist: Shift", {}, false, true, false, key(VK_SHIFT), true},
      {"whitelist: left Ctrl", {}, false, true, false, key(VK_LCONTROL), true},
      {"whitelist: right Alt", {}, false, true, false, key(VK_RMENU), true},
      {"whitelist: Alt", {}, false, true, false, key(VK_MENU), true},
      {"whitelist: Caps Lock", {}, false, true, false, key(VK_CAPITAL), false},
      // The ends of the modifier codes, 16 to 18 and 160 to 165.
      {"whitelist: 15, below Shift", {}, false, true, false, key(15), false},
      {"whitelist: left Shift, the first of the sided codes", {}, false, true, false, key(VK_LSHIFT), true},
      {"whitelist: 159, below left Shift", {}, false, true, false, key(159), false},
      {"whitelist: 166, above right Alt", {}, false, true, false, key(166), false},
      {"whitelist suspended", {}, false, true, true, key('A'), true},
  };
  const WindowHandle a = game("a"), b = game("b");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings& s = core().settings();
    s.doNotPass.with([&](auto& m) {
      m.clear();
      for (const Key& k : c.listed) m.emplace(k, k);
    });
    s.dnpStrict = c.strict;
    s.dnpWhitelist = c.whitelist;
    core().modes().dnpSuspended = c.suspended;
    desktop_.clear_logs();
    EXPECT_EQ(core().keyBroadcast().broadcastKey(a, WM_KEYDOWN, c.typed), 0);
    EXPECT_EQ(keys(b).size(), c.passes ? 1u : 0u);
  }
}

TEST_F(KeyBroadcastTest, RoundRobinRefusesWhatItDoesNotHandle) {
  const Key rr = key(VK_F2);
  core().settings().roundRobinKeys.insert(rr, 0);
  EXPECT_EQ(core().roundRobin().roundRobin(WM_KEYUP, rr, 0), -2) << "no members";
  game("a");
  EXPECT_EQ(core().roundRobin().roundRobin(WM_KEYUP, Key(), 0), -1);
  EXPECT_EQ(core().roundRobin().roundRobin(WM_KEYUP, key(VK_F2, Key::kLShift), 0), -3);
  EXPECT_EQ(core().roundRobin().roundRobin(WM_KEYUP, key('Q'), 0), -3);
  EXPECT_EQ(core().roundRobin().roundRobin(WM_KEYDOWN, rr, 0), 0) << "the key-down is swallowed";
  core().modes().rrSuspended = true;
  EXPECT_EQ(core().roundRobin().roundRobin(WM_KEYUP, rr, 0), -4);
}

TEST_F(KeyBroadcastTest, RoundRobinGoesToTheNextMemberAndWrapsToTheSmallest) {
  const WindowHandle w5 = gameWithId(5), w9 = gameWithId(9), w12 = gameWithId(12);
  system_.now = 1000000;
  core().settings().roundRobinKeys.insert(key(VK_F2), 9);
  desktop_.set_foreground(w5);
  down(VK_F2);
  EXPECT_TRUE(keys(w9).empty() && keys(w12).empty()) << "the key-down goes nowhere";
  up(VK_F2);
  ASSERT_EQ(keys(w12).size(), 2u);
  EXPECT_EQ(strokes(w12), (Strokes{{true, VK_F2}, {false, VK_F2}}));
  EXPECT_TRUE(keys(w9).empty());
  // The key-down that round robin types carries no transition bit.
  EXPECT_EQ(static_cast<uint32_t>(keys(w12)[0].lparam) & 0x80000000u, 0u);
  stroke(VK_F2);
  EXPECT_EQ(strokes(w5), (Strokes{{true, VK_F2}, {false, VK_F2}})) << "its own window too";
  stroke(VK_F2);
  EXPECT_EQ(strokes(w9), (Strokes{{true, VK_F2}, {false, VK_F2}}));
  EXPECT_EQ(sounds(), (std::vector<std::string>(3, "roundrobin.wav")));
}

TEST_F(KeyBroadcastTest, RoundRobinRestartsAtTheSmallestAfterASuspension) {
  const WindowHandle w5 = gameWithId(5), w9 = gameWithId(9), w12 = gameWithId(12);
  system_.now = 1000000;
  core().settings().roundRobinKeys.insert(key(VK_F2), 0);
  desktop_.set_foreground(w12);
  stroke(VK_F2);
  stroke(VK_F2);
  EXPECT_EQ(keys(w9).size(), 2u);
  core().setRrSuspended(true, false);
  desktop_.clear_logs();
  stroke(VK_F2);  // an ordinary key meanwhile
  EXPECT_EQ(strokes(w5), (Strokes{{true, VK_F2}, {false, VK_F2}}));
  EXPECT_EQ(strokes(w9), (Strokes{{true, VK_F2}, {false, VK_F2}}));
  core().setRrSuspended(false, false);
  desktop_.clear_logs();
  stroke(VK_F2);
  EXPECT_EQ(keys(w5).size(), 2u);
  EXPECT_TRUE(keys(w9).empty());
}

TEST_F(KeyBroadcastTest, ExcludedCloneIsSkippedByRoundRobin) {
  const WindowHandle w5 = gameWithId(5), w9 = gameWithId(9);
  system_.now = 1000000;
  core().settings().roundRobinKeys.insert(key(VK_F2), 0);
  cloneOf(w5)->toggleRoundRobin();
  desktop_.set_foreground(w5);
  stroke(VK_F2);
  stroke(VK_F2);
  EXPECT_TRUE(keys(w5).empty());
  EXPECT_EQ(keys(w9).size(), 4u);
}

// The peers get each key before any window of this PC: theirs are a network hop away.
TEST_F(KeyBroadcastTest, PeersGetTheKeyBeforeTheLocalWindows) {
  struct Watching : RecordingPeers {
    EngineFixture* fixture = nullptr;
    WindowHandle window = 0;
    std::vector<size_t> windowHad;  // key messages the window had, at each key sent
    void sendKey(uint32_t message, const Key& key, uint32_t stamp) override {
      windowHad.push_back(static_cast<KeyBroadcastTest*>(fixture)->keyCount(window));
      RecordingPeers::sendKey(message, key, stamp);
    }
  };
  const WindowHandle a = game("a"), b = game("b");
  auto peers = std::make_unique<Watching>();
  Watching* watching = peers.get();
  watching->fixture = this;
  watching->window = b;
  core().setPeers(std::move(peers));
  desktop_.set_foreground(a);
  stroke('A');
  EXPECT_EQ(watching->windowHad, (std::vector<size_t>{0, 1}));
  EXPECT_EQ(keys(b).size(), 2u);
}

TEST_F(KeyBroadcastTest, HotstringIsTypedAsEachWindowsOwnKeyWithItsModifiersAround) {
  const WindowHandle a = game("a"), b = game("b"), c = game("c");
  cloneOf(a)->giveKeymap(keymap("a", "k(112.0.0):hs(heal)\n").c_str());
  cloneOf(b)->giveKeymap(keymap("b", "k(51.0.5):hs(heal)\n").c_str());  // LCtrl+LShift+3
  desktop_.set_foreground(a);
  stroke(VK_F1);
  EXPECT_EQ(strokes(b), (Strokes{{true, VK_CONTROL},
                                 {true, VK_SHIFT},
                                 {true, '3'},
                                 {false, '3'},
                                 {false, VK_CONTROL},
                                 {false, VK_SHIFT}}));
  const auto got = keys(b);
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(static_cast<uint32_t>(got[3].lparam), 0xC0040001u);
  EXPECT_TRUE(keys(c).empty()) << "c has no key for the hotstring";
  // The modifiers pile up as they are pressed, and each release is posted with its
  // own modifier already up: afterwards the game's thread holds none of them.
  struct Held {
    bool ctrl, shift;
  };
  const Held held[] = {{true, false}, {true, true}, {true, true}, {true, true}, {false, true}, {false, false}};
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].key_down(VK_LCONTROL), held[i].ctrl);
    EXPECT_EQ(got[i].key_down(VK_CONTROL), held[i].ctrl);
    EXPECT_EQ(got[i].key_down(VK_LSHIFT), held[i].shift);
    EXPECT_EQ(got[i].key_down(VK_SHIFT), held[i].shift);
  }
  SimWindow info;
  ASSERT_TRUE(desktop_.window(b, info));
  const KeyboardState after = desktop_.keyboard_state(info.thread);
  for (uint32_t vk : {VK_SHIFT, VK_LSHIFT, VK_CONTROL, VK_LCONTROL}) EXPECT_EQ(after[vk] & 0x80, 0) << vk;
}

TEST_F(KeyBroadcastTest, HotstringReleaseLeavesTheModifiersTheUserHolds) {
  const WindowHandle a = game("a"), b = game("b");
  cloneOf(a)->giveKeymap(keymap("a", "k(112.1.1):hs(heal)\n").c_str());  // LShift+F1
  cloneOf(b)->giveKeymap(keymap("b", "k(51.0.4):hs(heal)\n").c_str());   // LCtrl+3
  desktop_.set_foreground(a);
  down(VK_LSHIFT);
  stroke(VK_F1);
  const auto got = keys(b);
  ASSERT_EQ(got.size(), 5u);  // Shift, then Ctrl down, 3 down, 3 up, Ctrl up
  EXPECT_FALSE(got[2].key_down(VK_LSHIFT)) << "the window's own key for it is Ctrl+3 alone";
  EXPECT_FALSE(got[4].key_down(VK_LCONTROL));
  EXPECT_TRUE(got[4].key_down(VK_LSHIFT)) << "the user still holds Shift";
}

TEST_F(KeyBroadcastTest, RoundRobinKeyIsTypedAsTheTargetsOwnKey) {
  struct Case {
    const char* what;
    const char* typedInMap;   // keymap of the window typed in
    const char* targetMap;    // keymap of the window whose turn it is
    Key rrKey;                // the round-robin key: 2, or the action 2 stands for
    Strokes want;             // what the target receives
    size_t sounds;
  };
  const Case cases[] = {
      {"plain key, target maps it to an action", "", "k(50.0.0):hs(buff)\n", key('2'), {{true, '2'}, {false, '2'}}, 1},
      {"hotstring, target has a key for it", "k(50.0.0):hs(buff)\n", "k(52.0.0):hs(buff)\n", Key("buff"),
       {{true, '4'}, {false, '4'}}, 1},
      {"hotstring, target has no key for it", "k(50.0.0):hs(buff)\n", "k(52.0.0):hs(heal)\n", Key("buff"), {}, 0},
  };
  uint32_t id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowHandle typed = gameWithId(id += 10), target = gameWithId(id + 1);
    system_.now = 1000000 + id;
    if (*c.typedInMap) cloneOf(typed)->giveKeymap(keymap("t" + std::to_string(id), c.typedInMap).c_str());
    cloneOf(target)->giveKeymap(keymap("r" + std::to_string(id), c.targetMap).c_str());
    core().settings().roundRobinKeys.with([](auto& keys) { keys.clear(); });
    core().settings().roundRobinKeys.insert(c.rrKey, id);  // the target's turn comes next
    sound_.played.clear();
    desktop_.set_foreground(typed);
    stroke('2');
    EXPECT_EQ(strokes(target), c.want);
    for (const SimMessage& m : keys(target)) EXPECT_NE(m.wparam, 0u) << "no key code 0 is ever posted";
    EXPECT_EQ(sound_.played.size(), c.sounds);
    core().cloneRegistry().removeCloneById(id, false);
    core().cloneRegistry().removeCloneById(id + 1, false);
  }
}

TEST_F(KeyBroadcastTest, EachRoundRobinKeyKeepsItsOwnRotation) {
  const WindowHandle w5 = gameWithId(5), w9 = gameWithId(9), w12 = gameWithId(12);
  system_.now = 1000000;
  // Two keys, and the first one again with Shift: three keys with a turn each.
  core().settings().roundRobinKeys.insert(key(VK_F2), 0);
  core().settings().roundRobinKeys.insert(key(VK_F3), 5);
  core().settings().roundRobinKeys.insert(key(VK_F2, Key::kLShift), 9);
  desktop_.set_foreground(w5);
  stroke(VK_F2);  // F2: 5, its own window's turn
  stroke(VK_F3);  // F3: after 5 comes 9
  down(VK_LSHIFT);
  stroke(VK_F2);  // Shift+F2: after 9 comes 12
  up(VK_LSHIFT);
  EXPECT_EQ(strokes(w5), (Strokes{{true, VK_F2}, {false, VK_F2}}));
  ASSERT_EQ(keys(w9).size(), 4u);  // F3, then Shift's own press and release
  EXPECT_EQ(keys(w9)[0].wparam, VK_F3);
  const Strokes want12{{true, VK_SHIFT}, {true, VK_F2}, {false, VK_F2}, {false, VK_SHIFT}};
  EXPECT_EQ(strokes(w12), want12);
}

TEST_F(KeyBroadcastTest, KeyNeverComesBackIntoTheWindowItWasTypedInWhenTheForegroundMovesLate) {
  // The hook saw window a in front, but by the time the input thread takes the key
  // up the user's click has brought b forward: the system may have given the key to
  // either, so neither gets a copy from the engine; c still gets one.
  const WindowHandle a = game("a"), b = game("b"), c = game("c");
  desktop_.set_foreground(a);
  for (uint32_t message : {WM_KEYDOWN, WM_KEYUP}) {
    desktop_.set_foreground(a);
    hook(message, 'R', message == WM_KEYUP ? LLKHF_UP : 0);  // the hook reads a
    desktop_.set_foreground(b);  // the click is taken before the decision
    core().inputThread().drainKeyRing();
  }
  EXPECT_TRUE(keys(b).empty()) << "b may have got the key from the system";
  EXPECT_TRUE(keys(a).empty()) << "a may have got the key from the system";
  EXPECT_EQ(strokes(c), (Strokes{{true, 'R'}, {false, 'R'}}));
}

TEST_F(KeyBroadcastTest, PassOnlyHotstringsCloneReceivesHotstringsAlone) {
  const WindowHandle a = game("a"), b = game("b");
  cloneOf(a)->giveKeymap(keymap("a", "k(112.0.0):hs(heal)\n").c_str());
  cloneOf(b)->giveKeymap(keymap("b", "k(51.0.0):hs(heal)\n").c_str());
  cloneOf(b)->togglePassOnlyHotstrings();
  desktop_.set_foreground(a);
  stroke('1');
  EXPECT_TRUE(keys(b).empty());
  stroke(VK_F1);
  EXPECT_EQ(strokes(b), (Strokes{{true, '3'}, {false, '3'}}));
}

TEST_F(KeyBroadcastTest, KeyFromAPeerReachesEveryLocalGameUnlessOverrideIsOn) {
  const WindowHandle a = game("a"), b = game("b");
  core().keyBroadcast().deliverFromPeer(1001, WM_KEYDOWN, key('Z'));
  EXPECT_EQ(keys(a).size(), 1u);
  EXPECT_EQ(keys(b).size(), 1u);
  core().modes().overrideOn = true;
  core().keyBroadcast().deliverFromPeer(1001, WM_KEYUP, key('Z'));
  EXPECT_EQ(keys(a).size(), 1u);
}

TEST_F(KeyBroadcastTest, RoundRobinKeyFromAPeerIsTypedIntoTheNamedClone) {
  const WindowHandle a = game("a");
  const uint32_t id = cloneOf(a)->id();
  EXPECT_EQ(core().roundRobin().typeRoundRobinKey(id, WM_KEYUP, key('R')), 0);
  EXPECT_EQ(strokes(a), (Strokes{{true, 'R'}, {false, 'R'}}));
  EXPECT_NE(core().roundRobin().typeRoundRobinKey(id + 1, WM_KEYUP, key('R')), 0);
}

TEST_F(KeyBroadcastTest, WindowThatVanishesDuringTheFanOutIsSkipped) {
  const WindowHandle a = game("a"), b = game("b"), c = game("c");
  desktop_.vanish_after(b, 1);  // gone right after the first key-down reached it
  desktop_.set_foreground(a);
  stroke('V');
  stroke('W');
  EXPECT_EQ(strokes(b), (Strokes{{true, 'V'}}));
  EXPECT_EQ(strokes(c), (Strokes{{true, 'V'}, {false, 'V'}, {true, 'W'}, {false, 'W'}}));
  core().housekeeping().tick();
  EXPECT_EQ(core().cloneRegistry().findClone(b), nullptr);
  EXPECT_EQ(core().clones().size(), 2u);
}

}  // namespace
