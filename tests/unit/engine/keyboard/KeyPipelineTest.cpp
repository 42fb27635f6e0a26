// The input thread's decisions on a key typed into one game window: the message
// parameter made from the hook's record, the modifier state, the toggles and the
// engine's hotkeys with their rest times, the owner search through parent windows,
// the keymap on the sending side, suspension, receive-only and pass-only-hotstrings
// clones, and the raw key notification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/keyboard/KeyPipeline.h"
#include "foundation/MsgArgs.h"
#include "foundation/Observers.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingComponents.h"

namespace {

using namespace winval;

constexpr uint32_t VK_F5 = 0x74, VK_F8 = 0x77, VK_F9 = 0x78, VK_F10 = 0x79, VK_F11 = 0x7A;

// Collects the raw key notifications: [record, 0, modifiers, foreground, L, message].
struct RawKeys {
  struct Seen {
    uint32_t vk;
    int32_t zero;
    int32_t modifiers;
    int32_t foreground;
    uint32_t lparam;
    uint32_t message;
  };
  int on(MsgArgs* a) {
    const auto* r = static_cast<const KeyHookRecord*>(a->at(0)->as_pointer());
    seen.push_back({r->vk, a->at(1)->as_int(), a->at(2)->as_int(), a->at(3)->as_int(),
                    static_cast<uint32_t>(a->at(4)->as_int()),
                    static_cast<uint32_t>(a->at(5)->as_int())});
    return 0;
  }
  std::vector<Seen> seen;
};

class KeyPipelineTest : public EngineFixture {
 protected:
  KeyPipelineTest() {
    a_ = game("World of Warcraft a");
    b_ = game("World of Warcraft b");
    desktop_.set_foreground(a_);
  }



  WindowHandle a_ = 0, b_ = 0;
};

using Strokes = std::vector<std::pair<bool, uint32_t>>;

TEST(KeyPipeline, MessageParameterIsBuiltFromTheHookRecord) {
  struct Case {
    uint32_t scan, flags, want;
  };
  const Case cases[] = {
      {0x1E, 0, 0x001E0001},
      {0x1E, LLKHF_UP, 0x801E0001},
      {0x1E, LLKHF_UP | 0x40, 0xC01E0001},
      {0x48, LLKHF_EXTENDED, 0x01480001},
      {0x1E, LLKHF_ALTDOWN, 0x201E0001},
      {0x1E, LLKHF_INJECTED, 0x001E0001},  // injected keys are like any other
      {0x11E, 0, 0x001E0001},              // only eight bits of scan code
      {0, 0xFF, 0xE1000001},
  };
  for (const Case& c : cases) {
    KeyHookRecord r;
    r.scan = c.scan;
    r.flags = c.flags;
    EXPECT_EQ(KeyPipeline::messageParam(r), c.want) << std::hex << c.scan << " " << c.flags;
  }
}

TEST_F(KeyPipelineTest, RawNotificationCarriesTheRecordModifiersForegroundAndParameter) {
  RawKeys raw;
  core().keyPipeline().rawKeyNotification().add(new Observer<RawKeys>(&raw, &RawKeys::on));
  down(VK_LSHIFT);
  type(WM_SYSKEYDOWN, 'A', LLKHF_ALTDOWN);
  ASSERT_EQ(raw.seen.size(), 2u);
  const auto& s = raw.seen[1];
  EXPECT_EQ(s.vk, 'A');
  EXPECT_EQ(s.zero, 0);
  EXPECT_EQ(s.modifiers, Key::kLShift);
  EXPECT_EQ(static_cast<WindowHandle>(s.foreground), a_);
  EXPECT_EQ(s.lparam, 0x201E0001u);
  EXPECT_EQ(s.message, WM_SYSKEYDOWN);
}

TEST_F(KeyPipelineTest, LeftAndRightModifiersAreTrackedAndTravelWithTheKey) {
  down(VK_LSHIFT);
  down(VK_RCONTROL);
  EXPECT_EQ(core().modes().modifierState.load(), uint32_t(Key::kLShift | Key::kRCtrl));
  down(VK_SHIFT);  // the generic code changes nothing
  EXPECT_EQ(core().modes().modifierState.load(), uint32_t(Key::kLShift | Key::kRCtrl));
  desktop_.clear_logs();
  down('A');
  const auto got = keys(b_);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(got[0].key_down(VK_LSHIFT));
  EXPECT_TRUE(got[0].key_down(VK_RCONTROL));
  EXPECT_TRUE(got[0].key_down(VK_CONTROL));
  up(VK_RCONTROL);
  EXPECT_EQ(core().modes().modifierState.load(), uint32_t(Key::kLShift));
  up(VK_LSHIFT);
  EXPECT_EQ(core().modes().modifierState.load(), 0u);
  EXPECT_FALSE(core().modes().keyHeld);
}

TEST_F(KeyPipelineTest, KeyIsBroadcastToEveryOtherGameButNotBackIntoItsOwn) {
  const WindowHandle c = game("World of Warcraft c");
  stroke('1');
  EXPECT_TRUE(keys(a_).empty());
  EXPECT_EQ(strokes(b_), (Strokes{{true, '1'}, {false, '1'}}));
  EXPECT_EQ(strokes(c), (Strokes{{true, '1'}, {false, '1'}}));
  EXPECT_EQ(core().clones().current(), core().cloneRegistry().findClone(a_));
  EXPECT_EQ(cloneOf(a_)->getStatus()[0], '*');
  EXPECT_EQ(cloneOf(b_)->getStatus()[0], ' ');
}

TEST_F(KeyPipelineTest, OwnerIsFoundThroughTheForegroundWindowsParents) {
  const WindowHandle panel = desktop_.create_window("", "Panel", b_);
  const WindowHandle edit = desktop_.create_window("", "Edit", panel);
  desktop_.set_foreground(edit);
  stroke('2');
  EXPECT_EQ(core().clones().current(), core().cloneRegistry().findClone(b_));
  EXPECT_EQ(strokes(a_), (Strokes{{true, '2'}, {false, '2'}}));
  EXPECT_TRUE(keys(b_).empty());
  EXPECT_TRUE(keys(edit).empty());
}

TEST_F(KeyPipelineTest, KeysOutsideTheGamesAreNotBroadcastButTogglesStillAct) {
  core().settings().toggleFfm = key(VK_F9);
  const WindowHandle editor = desktop_.create_window("notes", "Edit");
  desktop_.set_foreground(editor);
  stroke('3');
  down(VK_F9);
  EXPECT_TRUE(keys(a_).empty());
  EXPECT_TRUE(keys(b_).empty());
  EXPECT_TRUE(core().modes().focusFollowsMouse);
  EXPECT_STREQ(core().texts().statusText.c_str(), "focus-follows-mouse: ON");
  EXPECT_EQ(core().clones().current(), nullptr);
}

TEST_F(KeyPipelineTest, TogglesFlipTheirModeAndRestFor300Ms) {
  Settings& s = core().settings();
  s.toggleFfm = key(VK_F9);
  s.toggleMc = key(VK_F10, Key::kLCtrl);
  s.toggleMe = key(VK_F10, Key::kLCtrl);  // one key, two toggles
  down(VK_F9);
  EXPECT_TRUE(core().modes().focusFollowsMouse);
  up(VK_F9);  // 50 ms later: resting
  EXPECT_TRUE(core().modes().focusFollowsMouse);
  type(WM_KEYDOWN, VK_F9, 0, 300);
  EXPECT_FALSE(core().modes().focusFollowsMouse);
  EXPECT_STREQ(core().texts().statusText.c_str(), "focus-follows-mouse: OFF");
  type(WM_KEYDOWN, VK_LCONTROL, 0, 400);
  down(VK_F10);
  EXPECT_TRUE(core().modes().mouseCloning);
  EXPECT_TRUE(core().modes().mouseEcho);
  EXPECT_STREQ(core().texts().statusText.c_str(), "mouse-echo: ON");
  EXPECT_EQ(sounds(), (std::vector<std::string>{"clickpass_on.wav", "clickpass_off.wav",
                                                 "clickpass_on.wav", "clickpass_on.wav"}));
}

TEST_F(KeyPipelineTest, PauseTogglesOverrideAndItsKeyUpWithin300MsIsNoHotkey) {
  down(VK_PAUSE);
  EXPECT_TRUE(core().modes().overrideOn);
  up(VK_PAUSE);  // within the rest: an ordinary key, but override is on now
  EXPECT_TRUE(core().modes().overrideOn);
  EXPECT_TRUE(keys(b_).empty());
  stroke('4');  // override: nothing passes
  EXPECT_TRUE(keys(b_).empty());

  type(WM_KEYDOWN, VK_PAUSE, 0, 400);
  EXPECT_FALSE(core().modes().overrideOn);
  EXPECT_TRUE(keys(b_).empty()) << "the hotkey's key-down is held back";
  up(VK_PAUSE);  // no hotkey within the rest, override off: broadcast
  EXPECT_EQ(strokes(b_), (Strokes{{false, VK_PAUSE}}));
  EXPECT_EQ(sounds(), (std::vector<std::string>{"override_on.wav", "override_off.wav"}));
}

TEST_F(KeyPipelineTest, ShiftPauseIsAnOrdinaryKey) {
  down(VK_LSHIFT);
  down(VK_PAUSE);
  up(VK_PAUSE);
  EXPECT_FALSE(core().modes().overrideOn);
  EXPECT_EQ(strokes(b_), (Strokes{{true, VK_SHIFT}, {true, VK_PAUSE}, {false, VK_PAUSE}}));
}

TEST_F(KeyPipelineTest, HotkeyHeldPastItsRestActsAgainOnARepeat) {
  down(VK_PAUSE);
  type(WM_KEYDOWN, VK_PAUSE, 0x40, 150);  // repeat inside the rest
  EXPECT_TRUE(core().modes().overrideOn);
  type(WM_KEYDOWN, VK_PAUSE, 0x40, 200);  // 350 ms after the first
  EXPECT_FALSE(core().modes().overrideOn);
}

TEST_F(KeyPipelineTest, OneKeyBoundToSeveralHotkeysActsOnEachOfThem) {
  // By default the do-not-pass, keymap and round-robin hotkeys are all LCtrl+Break.
  down(VK_LCONTROL);
  down(VK_CANCEL);
  EXPECT_TRUE(core().modes().dnpSuspended);
  EXPECT_TRUE(core().modes().keymapsSuspended);
  EXPECT_TRUE(core().modes().rrSuspended);
  EXPECT_FALSE(core().modes().overrideOn);
  EXPECT_EQ(strokes(b_), (Strokes{{true, VK_CONTROL}})) << "the hotkey itself is held back";
  type(WM_KEYDOWN, VK_CANCEL, 0, 400);
  EXPECT_FALSE(core().modes().dnpSuspended);
  EXPECT_FALSE(core().modes().keymapsSuspended);
  EXPECT_FALSE(core().modes().rrSuspended);
}

TEST_F(KeyPipelineTest, SecondOverrideHotkeyAndClickPassingHotkeyAct) {
  Settings& s = core().settings();
  s.overrideHotkey = Key();
  s.overrideHotkey2 = key(VK_F12);
  s.passClicksHotkey = key(VK_F11);
  down(VK_PAUSE);
  EXPECT_FALSE(core().modes().overrideOn) << "an unset hotkey never matches";
  down(VK_F12);
  EXPECT_TRUE(core().modes().overrideOn);
  type(WM_KEYDOWN, VK_F11, 0, 400);
  Command queued;
  ASSERT_TRUE(core().commandQueue().try_pop_front(queued));
  EXPECT_STREQ(queued.name.c_str(), "@mouseclickpassing");
}

TEST_F(KeyPipelineTest, UnsetHotkeysNeverMatchAHotstringKey) {
  // A clone whose keymap turns F1 into a hotstring: the translated key has code 0.
  cloneOf(a_)->giveKeymap(keymap("a", "k(112.0.0):hs(heal)\n").c_str());
  Settings& s = core().settings();
  s.overrideHotkey = Key();
  s.dnpHotkey = s.keymapHotkey = s.rrHotkey = Key();
  s.suspendHotkey = Key();
  stroke(VK_F1);
  EXPECT_FALSE(core().modes().overrideOn || core().modes().dnpSuspended || core().modes().keymapsSuspended ||
               core().modes().rrSuspended || cloneOf(a_)->suspended());
}

TEST_F(KeyPipelineTest, KeymapsTranslateOnTheWayUnlessSuspended) {
  cloneOf(a_)->giveKeymap(keymap("a", "k(112.0.0):hs(heal)\n").c_str());
  cloneOf(b_)->giveKeymap(keymap("b", "k(51.0.0):hs(heal)\n").c_str());
  stroke(VK_F1);
  EXPECT_EQ(strokes(b_), (Strokes{{true, '3'}, {false, '3'}}));
  core().setKeymapsSuspended(true, false);
  desktop_.clear_logs();
  stroke(VK_F1);
  EXPECT_EQ(strokes(b_), (Strokes{{true, VK_F1}, {false, VK_F1}}));
}

TEST_F(KeyPipelineTest, SuspendHotkeySuspendsTheCurrentCloneAndHoldsItsKeysBack) {
  core().settings().suspendHotkey = key(VK_F8);
  down(VK_F8);
  EXPECT_TRUE(cloneOf(a_)->suspended());
  up(VK_F8);
  stroke('5');
  EXPECT_TRUE(keys(b_).empty());
  type(WM_KEYDOWN, VK_F8, 0, 400);
  EXPECT_FALSE(cloneOf(a_)->suspended());
  EXPECT_TRUE(keys(b_).empty()) << "the hotkey itself stays back";
  up(VK_F8);
  stroke('6');
  EXPECT_EQ(strokes(b_), (Strokes{{false, VK_F8}, {true, '6'}, {false, '6'}}));
}

TEST_F(KeyPipelineTest, ReceiveOnlyCloneSendsNothing) {
  cloneOf(a_)->setReceiveOnly(true);
  stroke('7');
  EXPECT_TRUE(keys(b_).empty());
  desktop_.set_foreground(b_);
  stroke('8');
  EXPECT_EQ(strokes(a_), (Strokes{{true, '8'}, {false, '8'}}));
}

TEST_F(KeyPipelineTest, PassOnlyHotstringsSendsHotstringsAloneAndSkipsHotkeys) {
  cloneOf(a_)->giveKeymap(keymap("a", "k(112.0.0):hs(heal)\n").c_str());
  cloneOf(b_)->giveKeymap(keymap("b", "k(51.0.0):hs(heal)\n").c_str());
  cloneOf(a_)->togglePassOnlyHotstrings();
  RawKeys raw;
  core().keyPipeline().rawKeyNotification().add(new Observer<RawKeys>(&raw, &RawKeys::on));
  stroke('9');
  down(VK_PAUSE);
  EXPECT_FALSE(core().modes().overrideOn) << "no hotkeys from a window that passes hotstrings only";
  EXPECT_TRUE(keys(b_).empty());
  EXPECT_TRUE(raw.seen.empty());
  stroke(VK_F1);
  EXPECT_EQ(strokes(b_), (Strokes{{true, '3'}, {false, '3'}}));
}

TEST_F(KeyPipelineTest, OverrideStopsDeliveryButNotHotkeysTogglesOrNotification) {
  core().settings().toggleMc = key(VK_F9);
  RawKeys raw;
  core().keyPipeline().rawKeyNotification().add(new Observer<RawKeys>(&raw, &RawKeys::on));
  core().setOverride(true, false);
  stroke('A');
  down(VK_F9);
  EXPECT_TRUE(core().modes().mouseCloning);
  EXPECT_EQ(raw.seen.size(), 3u);
  EXPECT_TRUE(keys(b_).empty());
  type(WM_KEYDOWN, VK_PAUSE, 0, 400);
  EXPECT_FALSE(core().modes().overrideOn);
}

TEST_F(KeyPipelineTest, NothingIsBroadcastWhileInactiveOrWhileSetupIsOpen) {
  RawKeys raw;
  core().keyPipeline().rawKeyNotification().add(new Observer<RawKeys>(&raw, &RawKeys::on));
  core().modes().setupOpen = true;
  stroke('B');
  down(VK_PAUSE);
  EXPECT_FALSE(core().modes().overrideOn) << "a settings dialog captures the key instead";
  core().modes().setupOpen = false;
  core().modes().active = false;
  stroke('C');
  EXPECT_TRUE(keys(b_).empty());
  EXPECT_EQ(raw.seen.size(), 5u);
}

TEST_F(KeyPipelineTest, NonZeroHookCodeIsIgnored) {
  KeyHookRecord r;
  r.vk = VK_LSHIFT;
  r.time = system_.now += 100;
  desktop_.feed_key(WM_KEYDOWN, r, 1);
  core().inputThread().drainKeyRing();
  EXPECT_EQ(core().modes().modifierState.load(), 0u);
  EXPECT_TRUE(keys(b_).empty());
}

TEST_F(KeyPipelineTest, BringToTopKeyBringsItsCloneForwardOnKeyUp) {
  cloneOf(b_)->setBringToTopKey(key(VK_F5));
  down(VK_F5);
  EXPECT_EQ(desktop_.foreground_window(), a_) << "not on the key-down";
  up(VK_F5);
  EXPECT_EQ(desktop_.foreground_window(), b_);
  // The key-up itself goes on as usual: typed in a, so broadcast to b after the activation.
  const auto log = desktop_.log(b_);
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].message, WM_KEYDOWN);
  EXPECT_TRUE(log[1].sent);
  EXPECT_EQ(log[1].message, WM_ACTIVATEAPP);
  EXPECT_TRUE(log[2].sent);
  EXPECT_EQ(log[2].message, WM_ACTIVATE);
  EXPECT_EQ(log[3].message, WM_KEYUP);
}

}  // namespace

namespace {

TEST_F(KeyPipelineTest, BringToFrontHotkeyTappedBringsTheMainWindowForward) {
  const WindowHandle main = desktop_.create_window("vantrell", "#32770");
  core().mainWindow().install(std::make_unique<RecordingMainWindow>(main));
  core().settings().hotkeyBringToFront = key(VK_F11, Key::kLCtrl);
  down(VK_LCONTROL);
  down(VK_F11);
  EXPECT_EQ(desktop_.foreground_window(), a_) << "not while the key is held";
  up(VK_F11);
  EXPECT_EQ(desktop_.foreground_window(), main);
  up(VK_LCONTROL);
  const auto log = desktop_.log(main);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].message, WM_ACTIVATEAPP);
  EXPECT_EQ(log[1].message, WM_ACTIVATE);
  // It rests for 400 ms once it acted: a second tap at once does nothing.
  desktop_.set_foreground(a_);
  down(VK_LCONTROL);
  down(VK_F11);
  up(VK_F11);
  EXPECT_EQ(desktop_.foreground_window(), a_);
  up(VK_LCONTROL);
  type(WM_KEYDOWN, VK_LCONTROL, 0, 400);
  down(VK_F11);
  up(VK_F11);
  EXPECT_EQ(desktop_.foreground_window(), main);
}

// What the hotkey's press noted is for its own key-up: a tap of the game key alone
// long after, or an F11 let go after Ctrl, is no hotkey.
TEST_F(KeyPipelineTest, BringToFrontNoteActsOnlyOnTheHotkeysOwnKeyUp) {
  const WindowHandle main = desktop_.create_window("vantrell", "#32770");
  core().mainWindow().install(std::make_unique<RecordingMainWindow>(main));
  core().settings().hotkeyBringToFront = key(VK_F11, Key::kLCtrl);
  struct Step {
    bool down;
    uint32_t vk;
    uint32_t buttons;  // mouse buttons held meanwhile
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"its key-up came while a mouse button was held",
       {{true, VK_LCONTROL, 0}, {true, VK_F11, 0}, {false, VK_F11, 1}, {false, VK_LCONTROL, 0}}},
      {"Ctrl was let go before F11",
       {{true, VK_LCONTROL, 0}, {true, VK_F11, 0}, {false, VK_LCONTROL, 0}, {false, VK_F11, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    desktop_.set_foreground(a_);
    system_.now += 1000;  // past the rest of the last case's hotkey
    for (const Step& step : c.steps) {
      core().modes().mouseButtonState = step.buttons;
      step.down ? down(step.vk) : up(step.vk);
    }
    core().modes().mouseButtonState = 0;
    EXPECT_EQ(desktop_.foreground_window(), a_);
    type(WM_KEYDOWN, VK_F11, 0, 2000);  // F11 alone, a game key
    up(VK_F11);
    EXPECT_EQ(desktop_.foreground_window(), a_) << "F11 alone brought the main window over the game";
    type(WM_KEYDOWN, VK_LCONTROL, 0, 2000);
    down(VK_F11);
    up(VK_F11);
    up(VK_LCONTROL);
    EXPECT_EQ(desktop_.foreground_window(), main) << "the hotkey itself still acts";
  }
}

}  // namespace
