// Where a broadcast key goes: the do-not-pass list (strict, whitelist, suspended),
// round robin over the member set, hotstrings typed as each window's own key with
// its modifiers pressed around it, and keys that come without a foreground window
// (from a peer).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace {

using namespace winval;

constexpr uint32_t VK_F2 = 0x71;

using Strokes = std::vector<std::pair<bool, uint32_t>>;

class KeyBroadcastTest : public EngineFixture {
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
  EXPECT_TRUE(got[2].key_down(VK_LCONTROL) && got[2].key_down(VK_LSHIFT));
  EXPECT_EQ(static_cast<uint32_t>(got[3].lparam), 0xC0040001u);
  EXPECT_TRUE(keys(c).empty()) << "c has no key for the hotstring";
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
  core().keyBroadcast().deliverLocal(0, WM_KEYDOWN, key('Z'));
  EXPECT_EQ(keys(a).size(), 1u);
  EXPECT_EQ(keys(b).size(), 1u);
  core().modes().overrideOn = true;
  core().keyBroadcast().deliverLocal(0, WM_KEYUP, key('Z'));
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
