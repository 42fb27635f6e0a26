// A game window as a clone: the key message it receives (code, message parameter)
// and the keyboard state its thread sees at that moment, the window commands that
// go to the top-level window, the title and the status prefix, and windows that
// refuse posts or vanish on the way.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/EngineFixture.h"

namespace {

using namespace winval;

class WinCloneTest : public EngineFixture {};

struct Delivery {
  const char* what;
  bool distinguishLR;
  uint32_t message;
  uint32_t code;
  int32_t modifiers;
  bool twice;  // the same message and key delivered twice in a row: the second is checked
  uint32_t wantCode;
  uint32_t wantL;
};

const Delivery kDeliveries[] = {
    {"plain key-down", false, WM_KEYDOWN, 'A', 0, false, 'A', 0x001E0001},
    {"repeated key-down has bit 30", false, WM_KEYDOWN, 'A', 0, true, 'A', 0x401E0001},
    {"key-up has bits 30 and 31", false, WM_KEYUP, 'A', 0, false, 'A', 0xC01E0001},
    {"repeated key-up is the same", false, WM_KEYUP, 'A', 0, true, 'A', 0xC01E0001},
    {"Alt+key has bit 29", false, WM_SYSKEYDOWN, 'A', Key::kLAlt, false, 'A', 0x201E0001},
    {"right Alt counts as Alt", false, WM_SYSKEYUP, 'A', Key::kRAlt, false, 'A', 0xE01E0001},
    {"Shift+key has no Alt bit", false, WM_KEYDOWN, 'A', Key::kLShift, false, 'A', 0x001E0001},
    {"right Shift becomes Shift", false, WM_KEYDOWN, VK_RSHIFT, 0, false, VK_SHIFT, 0x00360001},
    {"right Shift stays apart", true, WM_KEYDOWN, VK_RSHIFT, 0, false, VK_RSHIFT, 0x00360001},
    {"left Ctrl becomes extended Ctrl", false, WM_KEYDOWN, VK_LCONTROL, 0, false, VK_CONTROL, 0x011D0001},
    {"left Ctrl stays apart", true, WM_KEYDOWN, VK_LCONTROL, 0, false, VK_LCONTROL, 0x001D0001},
    {"right Ctrl apart has no extended bit", true, WM_KEYDOWN, VK_RCONTROL, 0, false, VK_RCONTROL, 0x001D0001},
    {"left Alt becomes Alt", false, WM_KEYDOWN, VK_LMENU, 0, false, VK_MENU, 0x00380001},
    {"right Alt apart is extended", true, WM_KEYDOWN, VK_RMENU, 0, false, VK_RMENU, 0x01380001},
    {"Ctrl is extended", false, WM_KEYUP, VK_CONTROL, 0, false, VK_CONTROL, 0xC11D0001},
    {"arrow is extended", false, WM_KEYDOWN, VK_UP, 0, false, VK_UP, 0x01480001},
    {"Page Up is extended", false, WM_KEYDOWN, VK_PRIOR, 0, false, VK_PRIOR, 0x01490001},
    {"Delete is extended", false, WM_KEYDOWN, VK_DELETE, 0, false, VK_DELETE, 0x01530001},
    {"numpad divide is extended", false, WM_KEYDOWN, VK_DIVIDE, 0, false, VK_DIVIDE, 0x01350001},
    {"numpad multiply is not", false, WM_KEYDOWN, VK_MULTIPLY, 0, false, VK_MULTIPLY, 0x00370001},
    {"F1 is not", false, WM_KEYDOWN, VK_F1, 0, false, VK_F1, 0x003B0001},
    // The ends of the extended codes: 33 to 40, 45 and 46, and 165 the last of all.
    {"Space, just before Page Up, is not", false, WM_KEYDOWN, 0x20, 0, false, 0x20, 0x00390001},
    {"Down, the last arrow, is extended", false, WM_KEYDOWN, 0x28, 0, false, 0x28, 0x01500001},
    {"Select, just after the arrows, is not", false, WM_KEYDOWN, 0x29, 0, false, 0x29, 0x00000001},
    {"Insert is extended", false, WM_KEYDOWN, 0x2D, 0, false, 0x2D, 0x01520001},
    {"left Alt apart, just before the last, is not", true, WM_KEYDOWN, VK_LMENU, 0, false, VK_LMENU, 0x00380001},
    {"after the last extended code none is", true, WM_KEYDOWN, 0xA6, 0, false, 0xA6, 0x00000001},
};

TEST_F(WinCloneTest, DeliveredKeyCarriesTheCodeAndMessageParameterTheGameExpects) {
  for (const Delivery& d : kDeliveries) {
    SCOPED_TRACE(d.what);
    desktop_.clear_logs();
    core().settings().distinguishLR = d.distinguishLR ? 1 : 0;
    const WindowHandle w = game(d.what);
    WinClone* clone = cloneOf(w);
    ASSERT_NE(clone, nullptr);
    const Key k(d.code, 0, d.modifiers);
    clone->deliverKey(d.message, k);
    if (d.twice) clone->deliverKey(d.message, k);
    const auto got = keys(w);
    ASSERT_EQ(got.size(), d.twice ? 2u : 1u);
    EXPECT_EQ(got.back().message, d.message);
    EXPECT_EQ(got.back().wparam, d.wantCode);
    EXPECT_EQ(static_cast<uint32_t>(got.back().lparam), d.wantL);
    EXPECT_GE(got.back().lparam, 0) << "the parameter is not sign-extended";
  }
}

TEST_F(WinCloneTest, AnotherKeyOrMessageBetweenTwoKeyDownsIsNoRepeat) {
  const WindowHandle w = game("wow");
  WinClone* clone = cloneOf(w);
  clone->deliverKey(WM_KEYDOWN, Key('A', 0, 0));
  clone->deliverKey(WM_KEYDOWN, Key('A', 0, Key::kLShift));  // other modifiers: another key
  clone->deliverKey(WM_KEYUP, Key('A', 0, Key::kLShift));
  clone->deliverKey(WM_KEYDOWN, Key('A', 0, Key::kLShift));
  size_t downsOfA = 0;
  for (const SimMessage& m : keys(w)) {
    if (m.message == WM_KEYDOWN) {
      EXPECT_EQ(m.lparam & 0x40000000, 0);
      downsOfA += m.wparam == 'A' ? 1 : 0;
    }
  }
  EXPECT_EQ(downsOfA, 3u);
}

TEST_F(WinCloneTest, GameThreadSeesTheKeysModifiersWhenEachMessageArrives) {
  const WindowHandle w = game("wow");
  WinClone* clone = cloneOf(w);
  KeyboardState before{};
  before[VK_CAPITAL] = 0x01;  // toggled
  before[VK_NUMLOCK] = 0x01;
  before[VK_LBUTTON] = 0x80;  // held
  before['Q'] = 0x81;
  desktop_.set_thread_keyboard_state(desktop_.window_thread(w), before);
  clone->deliverKey(WM_KEYDOWN, Key('A', 0, Key::kLShift | Key::kRCtrl));
  clone->deliverKey(WM_KEYDOWN, Key('B', 0, Key::kRAlt));
  clone->deliverKey(WM_KEYDOWN, Key('C', 0, 0));
  const auto got = keys(w);
  ASSERT_EQ(got.size(), 3u);

  EXPECT_TRUE(got[0].key_down(VK_LSHIFT));
  EXPECT_TRUE(got[0].key_down(VK_SHIFT));
  EXPECT_FALSE(got[0].key_down(VK_RSHIFT));
  EXPECT_TRUE(got[0].key_down(VK_RCONTROL));
  EXPECT_TRUE(got[0].key_down(VK_CONTROL));
  EXPECT_FALSE(got[0].key_down(VK_MENU));

  EXPECT_FALSE(got[1].key_down(VK_SHIFT));  // the earlier modifiers are cleared
  EXPECT_FALSE(got[1].key_down(VK_CONTROL));
  EXPECT_TRUE(got[1].key_down(VK_RMENU));
  EXPECT_TRUE(got[1].key_down(VK_MENU));
  EXPECT_FALSE(got[1].key_down(VK_LMENU));

  for (uint32_t vk : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LSHIFT, VK_RMENU}) {
    EXPECT_FALSE(got[2].key_down(vk)) << vk;
  }
  // Every other key's state is the game's own: left as it was.
  for (const SimMessage& m : got) {
    EXPECT_EQ(m.keys[VK_CAPITAL], 0x01) << "Caps Lock stays toggled on";
    EXPECT_EQ(m.keys[VK_LBUTTON], 0x80) << "the held mouse button stays down";
    EXPECT_EQ(m.keys['Q'], 0x81) << "a held key stays down";
    EXPECT_EQ(m.keys[VK_NUMLOCK], 0x01);
  }
  // The game's input is attached only for the post.
  EXPECT_FALSE(desktop_.input_shared(desktop_.window_thread(w), desktop_.current_thread_id()));
}

// Clearing a modifier nobody holds any longer leaves the rest of the thread's state,
// other modifiers included, as it was; a generic key stays down while its other side is.
TEST_F(WinCloneTest, ClearedModifiersGoUpAndNothingElseChanges) {
  const WindowHandle w = game("wow");
  const uint32_t thread = desktop_.window_thread(w);
  KeyboardState before{};
  for (uint32_t vk : {VK_LSHIFT, VK_SHIFT, VK_LCONTROL, VK_RCONTROL, VK_CONTROL, VK_LMENU, VK_MENU}) before[vk] = 0x80;
  before['Q'] = 0x81;
  desktop_.set_thread_keyboard_state(thread, before);
  cloneOf(w)->clearModifiers(Key::kLCtrl | Key::kLAlt);
  const KeyboardState after = desktop_.keyboard_state(thread);
  EXPECT_TRUE(keys(w).empty()) << "nothing is typed";
  EXPECT_EQ(after[VK_LCONTROL] & 0x80, 0);
  EXPECT_EQ(after[VK_RCONTROL] & 0x80, 0x80);
  EXPECT_EQ(after[VK_CONTROL] & 0x80, 0x80) << "right Ctrl is still down";
  EXPECT_EQ(after[VK_LMENU] & 0x80, 0);
  EXPECT_EQ(after[VK_MENU] & 0x80, 0);
  EXPECT_EQ(after[VK_LSHIFT] & 0x80, 0x80);
  EXPECT_EQ(after[VK_SHIFT] & 0x80, 0x80);
  EXPECT_EQ(after['Q'], 0x81);
  EXPECT_FALSE(desktop_.input_shared(thread, desktop_.current_thread_id()));
}

// A delivery lane joins the game's input once and types every key without the two
// attach calls per key; the keyboard state is written only when a key's modifiers
// differ from what it shows, and only such a change waits for the game to take the
// key posted just before (keys that change nothing follow each other at once).
TEST_F(WinCloneTest, AHolderStaysJoinedBetweenKeysAndWaitsOnlyBeforeChangingTheState) {
  const WindowHandle w = game("wow");
  WinClone* clone = cloneOf(w);
  const uint32_t thread = desktop_.window_thread(w);
  const uint32_t self = desktop_.current_thread_id();
  clone->holdGameInput(true);
  ASSERT_TRUE(desktop_.input_shared(thread, self));
  const uint64_t writes = desktop_.keyboard_state_writes();
  const uint64_t sleeps = system_.sleep_count();
  clone->deliverKey(WM_KEYDOWN, Key('A', 0, 0));
  clone->deliverKey(WM_KEYUP, Key('A', 0, 0));
  EXPECT_EQ(desktop_.keyboard_state_writes(), writes) << "nothing to change for plain keys";
  EXPECT_EQ(system_.sleep_count(), sleeps) << "nor anything to wait for";
  clone->deliverKey(WM_KEYDOWN, Key('B', 0, Key::kLShift));
  EXPECT_EQ(system_.sleep_count(), sleeps + 1) << "A's key-up was posted this very millisecond";
  system_.now += 5;
  clone->deliverKey(WM_KEYDOWN, Key('C', 0, 0));
  EXPECT_EQ(system_.sleep_count(), sleeps + 1) << "B was posted long enough ago";
  EXPECT_EQ(desktop_.keyboard_state_writes(), writes + 2) << "Shift down for B, up again for C";
  EXPECT_TRUE(desktop_.input_shared(thread, self)) << "still joined after the keys";
  const auto got = keys(w);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_TRUE(got[2].key_down(VK_SHIFT));
  EXPECT_FALSE(got[3].key_down(VK_SHIFT));
  clone->holdGameInput(false);
  EXPECT_FALSE(desktop_.input_shared(thread, self));
  clone->deliverKey(WM_KEYDOWN, Key('D', 0, Key::kLCtrl));
  EXPECT_TRUE(keys(w).back().key_down(VK_CONTROL)) << "joined for the key alone again";
  EXPECT_FALSE(desktop_.input_shared(thread, self));
}

// What the window's keyboard state shows of the modifiers is remembered: keys with
// those modifiers neither read nor write it, until the user's modifiers change (then
// Wine, or the window's own thread, may have changed it behind this clone's back).
TEST_F(WinCloneTest, TheStateIsReadOnlyWhenTheUsersModifiersChangedSinceItWasLastSeen) {
  const WindowHandle w = game("wow");
  WinClone* clone = cloneOf(w);
  const uint32_t thread = desktop_.window_thread(w);
  clone->holdGameInput(true);
  const uint64_t reads = desktop_.keyboard_state_reads();
  const uint64_t writes = desktop_.keyboard_state_writes();
  for (uint32_t code : {'A', 'B', 'C'}) {
    clone->deliverKey(WM_KEYDOWN, Key(code, 0, 0));
    clone->deliverKey(WM_KEYUP, Key(code, 0, 0));
  }
  EXPECT_EQ(desktop_.keyboard_state_reads(), reads) << "read once, when the lane joined";
  EXPECT_EQ(desktop_.keyboard_state_writes(), writes);

  // The user pressed Shift elsewhere, and the game's thread shows it now.
  KeyboardState shifted = desktop_.keyboard_state(thread);
  shifted[VK_LSHIFT] = shifted[VK_SHIFT] = 0x80;
  desktop_.set_thread_keyboard_state(thread, shifted);
  ++core().modes().modifierChanges;
  clone->deliverKey(WM_KEYDOWN, Key('D', 0, 0));
  EXPECT_EQ(desktop_.keyboard_state_reads(), reads + 1);
  EXPECT_EQ(desktop_.keyboard_state_writes(), writes + 1) << "Shift shown up again";
  EXPECT_FALSE(keys(w).back().key_down(VK_SHIFT));

  clone->deliverKey(WM_KEYDOWN, Key('E', 0, Key::kLShift));
  clone->deliverKey(WM_KEYDOWN, Key('F', 0, Key::kLShift));
  EXPECT_EQ(desktop_.keyboard_state_reads(), reads + 2) << "a change of modifiers reads once";
  EXPECT_EQ(desktop_.keyboard_state_writes(), writes + 2);
  EXPECT_TRUE(keys(w).back().key_down(VK_SHIFT));
  clone->holdGameInput(false);
}

// On the sequential path a thread joins the game's input only for its keyboard state:
// once the state is known, a key with the modifiers it shows is just posted, and
// nothing waits for the game to read a state that did not change.
TEST_F(WinCloneTest, OnlyAKeyThatChangesTheStateJoinsTheGameAndWaitsForIt) {
  const WindowHandle w = game("wow");
  WinClone* clone = cloneOf(w);
  const uint64_t sleeps = system_.sleep_count();
  const uint64_t before = desktop_.attach_calls();
  clone->deliverKey(WM_KEYDOWN, Key('A', 0, 0));
  const uint64_t attaches = desktop_.attach_calls();
  EXPECT_EQ(attaches, before + 2) << "joined once to learn the state, and left";
  clone->deliverKey(WM_KEYUP, Key('A', 0, 0));
  clone->deliverKey(WM_KEYDOWN, Key('S', 0, 0));
  clone->deliverKey(WM_KEYUP, Key('S', 0, 0));
  EXPECT_EQ(desktop_.attach_calls(), attaches);
  EXPECT_EQ(system_.sleep_count(), sleeps);
  clone->deliverKey(WM_KEYDOWN, Key('B', 0, Key::kLCtrl));
  EXPECT_EQ(desktop_.attach_calls(), attaches + 2);
  EXPECT_EQ(system_.sleep_count(), sleeps + 1);
  EXPECT_TRUE(keys(w).back().key_down(VK_CONTROL));
  EXPECT_EQ(keys(w).size(), 5u);
}

// Each copy of a key the hook took notes the time from the hook to its post in
// the window it went to; the median of the last ones is the window's delay.
TEST_F(WinCloneTest, EachWindowNotesTheTimeFromTheHookToItsPost) {
  const WindowHandle typed = game("typed"), b = game("b"), c = game("c");
  desktop_.set_foreground(typed);
  EXPECT_EQ(cloneOf(b)->keyDelayUs(), -1) << "no key yet";
  uint64_t clock = 1000000;
  // The hook takes the key at clock; the input thread takes it up `spent` later.
  const auto timed = [&](uint32_t message, uint64_t spent) {
    system_.now_us = clock;
    hook(message, 'A', message == WM_KEYUP ? LLKHF_UP : 0);
    system_.now_us = clock + spent;
    core().inputThread().drainKeyRing();
    clock += 100000;
  };
  for (uint64_t spent : {400u, 900u, 600u}) {
    timed(WM_KEYDOWN, spent);
    timed(WM_KEYUP, 100);
  }
  // 100, 100, 100, 400, 600, 900: the mean of the middle two.
  EXPECT_EQ(cloneOf(b)->keyDelayUs(), 250);
  EXPECT_EQ(cloneOf(c)->keyDelayUs(), 250);
  EXPECT_EQ(cloneOf(typed)->keyDelayUs(), -1) << "the window typed in got its key from the system";
}

TEST_F(WinCloneTest, KeyIsPostedWhenTheInputCannotBeAttached) {
  const WindowHandle w = game("wow");
  desktop_.fail_attaches(1);
  cloneOf(w)->deliverKey(WM_KEYDOWN, Key('A', 0, 0));
  EXPECT_EQ(keys(w).size(), 1u);
}

TEST_F(WinCloneTest, PostIsTriedThreeTimesThenGivenUp) {
  const WindowHandle w = game("wow");
  WinClone* clone = cloneOf(w);
  desktop_.fail_posts(w, 2);
  clone->deliverKey(WM_KEYDOWN, Key('A', 0, 0));
  EXPECT_EQ(keys(w).size(), 1u);  // the third try went through
  desktop_.fail_posts(w, 3);
  clone->deliverKey(WM_KEYUP, Key('A', 0, 0));
  EXPECT_EQ(keys(w).size(), 1u);  // lost for this window
  desktop_.fail_posts(w, 0);
  clone->postMessage(WM_KEYDOWN, 'Q', 0x100001);
  EXPECT_EQ(keys(w).size(), 2u);
}

TEST_F(WinCloneTest, SuspendedCloneReceivesNothing) {
  const WindowHandle w = game("wow");
  WinClone* clone = cloneOf(w);
  clone->toggleSuspended();
  clone->deliverKey(WM_KEYDOWN, Key('A', 0, 0));
  clone->postMessage(WM_KEYDOWN, 'A', 1);
  EXPECT_TRUE(keys(w).empty());
  EXPECT_EQ(clone->getStatus().substr(0, 4), "  s ");
}

TEST_F(WinCloneTest, ChildRenderWindowGetsKeysAndItsTopLevelWindowGetsCommands) {
  const WindowHandle top = desktop_.create_window("World of Warcraft", "GxWindowClass");
  const WindowHandle render = desktop_.create_window("", "RenderClass", top);
  ASSERT_EQ(core().addWindowClone(render, false, "main", false, false, false, false, Key()), 0);
  WinClone* clone = cloneOf(render);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->window(), render);
  EXPECT_EQ(clone->topWindow(), top);
  EXPECT_STREQ(clone->windowText.c_str(), "World of Warcraft");

  clone->deliverKey(WM_KEYDOWN, Key('A', 0, 0));
  EXPECT_EQ(keys(render).size(), 1u);
  EXPECT_TRUE(keys(top).empty());

  clone->applyTitle();
  EXPECT_EQ(desktop_.window_text(top), "World of Warcraft (main)");
  clone->windowCommand(Clone::kCmdMinimise, 0, 0, nullptr);
  SimWindow state;
  ASSERT_TRUE(desktop_.window(top, state));
  EXPECT_EQ(state.show_command, SW_SHOWMINIMIZED);
  clone->windowCommand(Clone::kCmdRestore, 0, 0, nullptr);
  ASSERT_TRUE(desktop_.window(top, state));
  EXPECT_EQ(state.show_command, SW_SHOWNORMAL);
  EXPECT_EQ(desktop_.focus(), render);
  clone->windowCommand(Clone::kCmdCloseApplication, 0, 0, nullptr);
  const auto topLog = desktop_.log(top);
  ASSERT_FALSE(topLog.empty());
  EXPECT_EQ(topLog.back().message, WM_QUIT);
  EXPECT_TRUE(desktop_.log(render).size() == 1u);
}

TEST_F(WinCloneTest, TitleShowsTheDisplayNameUnlessItIsTooLongOrTheTitleItself) {
  struct Case {
    std::string name;
    std::string want;
  };
  const Case cases[] = {
      {"healer", "World of Warcraft (healer)"},
      {std::string(100, 'n'), "World of Warcraft (" + std::string(100, 'n') + ")"},
      {std::string(101, 'n'), "World of Warcraft"},
      {"WORLD OF WARCRAFT", "World of Warcraft"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    const WindowHandle w = desktop_.create_window("World of Warcraft", "GxWindowClass");
    ASSERT_EQ(core().addWindowClone(w, false, c.name.c_str(), false, false, false, false, Key()), 0);
    cloneOf(w)->applyTitle();
    EXPECT_EQ(desktop_.window_text(w), c.want);
  }
}

TEST_F(WinCloneTest, StatusPrefixFollowsTheClonesFlags) {
  const WindowHandle w = game("wow");
  WinClone* clone = cloneOf(w);
  EXPECT_EQ(clone->getStatus(), "    ");
  clone->setCurrent(true);
  EXPECT_EQ(clone->getStatus(), "*   ");
  clone->toggleRoundRobin();
  EXPECT_EQ(clone->getStatus(), "*x  ");
  clone->toggleSuspended();
  clone->togglePassOnlyHotstrings();
  EXPECT_EQ(clone->getStatus(), "*xs-");
  clone->setStatus("kmap(%s) ", "dps");
  EXPECT_EQ(clone->getStatus(), "*xs-kmap(dps) ");
  const std::string huge(5000, 'z');
  clone->setStatus("%s", huge.c_str());
  EXPECT_EQ(clone->getStatus().size(), 4u + WinClone::kMaxStatusText);
}

TEST_F(WinCloneTest, RoundRobinToggleLeavesAndRejoinsTheMemberSet) {
  const WindowHandle w = game("wow");
  WinClone* clone = cloneOf(w);
  const uint32_t id = clone->id();
  EXPECT_EQ(core().roundRobinMembers().ids(), std::vector<uint32_t>{id});
  clone->toggleRoundRobin();
  EXPECT_TRUE(core().roundRobinMembers().ids().empty());
  clone->toggleRoundRobin();
  EXPECT_EQ(core().roundRobinMembers().ids(), std::vector<uint32_t>{id});
}

TEST_F(WinCloneTest, CommandsOnAVanishedWindowDoNothing) {
  const WindowHandle w = game("wow");
  WinClone* clone = cloneOf(w);
  desktop_.destroy_window(w);
  desktop_.clear_logs();
  const uint64_t sleeps = system_.sleep_count();
  clone->deliverKey(WM_KEYDOWN, Key('A', 0, 0));
  EXPECT_EQ(system_.sleep_count(), sleeps) << "a window that is gone is neither tried again nor waited for";
  clone->applyTitle();
  clone->windowCommand(Clone::kCmdMinimise, 0, 0, nullptr);
  clone->windowCommand(Clone::kCmdRestore, 0, 0, nullptr);
  clone->windowCommand(Clone::kCmdCloseApplication, 0, 0, nullptr);
  clone->bringToFront();
  clone->refreshWindowText();
  EXPECT_TRUE(desktop_.log(w).empty());
  EXPECT_STREQ(clone->displayName.c_str(), "<click to set>");
}

}  // namespace
