// The simulated desktop that the engine's tests stand on: what a window receives and
// with which keyboard state, how attached threads share their input, how hooks are
// called, and the window tree.
#include "platform/sim/SimDesktop.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/WinValues.h"

namespace {

using namespace winval;

KeyboardState with_keys(std::initializer_list<uint32_t> down) {
  KeyboardState s{};
  for (uint32_t vk : down) s[vk] = 0x80;
  return s;
}

TEST(SimDesktop, EachMessageIsLoggedWithTheKeyboardStateOfTheWindowsThreadAtThatMoment) {
  SimDesktop d;
  const WindowHandle a = d.create_window("game 1", "GxWindowClass");
  const WindowHandle b = d.create_window("game 2", "GxWindowClass");
  const uint32_t ta = d.window_thread(a);

  d.set_thread_keyboard_state(ta, with_keys({VK_SHIFT, VK_LSHIFT}));
  EXPECT_TRUE(d.post_message(a, WM_KEYDOWN, 'A', 0x1E0001));
  d.set_thread_keyboard_state(ta, KeyboardState{});
  EXPECT_TRUE(d.post_message(b, WM_KEYDOWN, 'B', 0x300001));
  EXPECT_EQ(d.send_message(a, WM_ACTIVATE, 1, 0), 0);

  const auto la = d.log(a), lb = d.log(b);
  ASSERT_EQ(la.size(), 2u);
  ASSERT_EQ(lb.size(), 1u);
  EXPECT_EQ(la[0].message, WM_KEYDOWN);
  EXPECT_EQ(la[0].wparam, 'A');
  EXPECT_EQ(la[0].lparam, 0x1E0001);
  EXPECT_FALSE(la[0].sent);
  EXPECT_TRUE(la[0].key_down(VK_LSHIFT));
  EXPECT_TRUE(la[0].key_down(VK_SHIFT));
  EXPECT_FALSE(la[1].key_down(VK_SHIFT));  // the state was cleared before the send
  EXPECT_TRUE(la[1].sent);
  // b's thread is another thread: a's Shift is not b's.
  EXPECT_FALSE(lb[0].key_down(VK_SHIFT));
  // One order across all windows.
  EXPECT_LT(la[0].order, lb[0].order);
  EXPECT_LT(lb[0].order, la[1].order);

  d.clear_logs();
  EXPECT_TRUE(d.log(a).empty());
  d.set_logging(false);
  EXPECT_TRUE(d.post_message(a, WM_KEYUP, 'A', 0));
  EXPECT_TRUE(d.log(a).empty());
}

TEST(SimDesktop, AttachedThreadsShareOneKeyboardStateUntilDetached) {
  SimDesktop d;
  const WindowHandle game = d.create_window("game", "GxWindowClass");
  const uint32_t g = d.window_thread(game);
  const uint32_t me = d.current_thread_id();
  d.set_thread_keyboard_state(g, with_keys({'Q'}));

  // Attaching the game's thread to this one: the game sees this thread's state.
  ASSERT_TRUE(d.attach_thread_input(g, me, true));
  EXPECT_TRUE(d.input_shared(g, me));
  const KeyboardState shift = with_keys({VK_SHIFT, VK_RSHIFT});
  ASSERT_TRUE(d.set_keyboard_state(shift.data()));
  EXPECT_EQ(d.keyboard_state(g), shift);
  ASSERT_TRUE(d.post_message(game, WM_KEYDOWN, 'A', 0));
  EXPECT_TRUE(d.log(game).back().key_down(VK_RSHIFT));

  // Parted, each keeps its own copy: a change here no longer reaches the game.
  ASSERT_TRUE(d.attach_thread_input(g, me, false));
  EXPECT_FALSE(d.input_shared(g, me));
  const KeyboardState none{};
  ASSERT_TRUE(d.set_keyboard_state(none.data()));
  EXPECT_EQ(d.keyboard_state(g), shift);
  uint8_t mine[256];
  ASSERT_TRUE(d.get_keyboard_state(mine));
  EXPECT_EQ(mine[VK_SHIFT], 0);
}

TEST(SimDesktop, AttachRefusesWhatTheSystemRefuses) {
  SimDesktop d;
  const uint32_t me = d.current_thread_id(), other = d.new_thread();
  EXPECT_FALSE(d.attach_thread_input(me, me, true));
  EXPECT_FALSE(d.attach_thread_input(0, me, true));
  EXPECT_FALSE(d.attach_thread_input(other, me, false));  // never attached

  d.fail_attaches(1);
  EXPECT_FALSE(d.attach_thread_input(other, me, true));
  EXPECT_FALSE(d.input_shared(other, me));
  EXPECT_TRUE(d.attach_thread_input(other, me, true));
  EXPECT_TRUE(d.input_shared(other, me));
}

TEST(SimDesktop, SharingFollowsChainsOfAttachments) {
  SimDesktop d;
  const uint32_t a = d.new_thread(), b = d.new_thread(), c = d.new_thread();
  ASSERT_TRUE(d.attach_thread_input(a, b, true));
  ASSERT_TRUE(d.attach_thread_input(c, b, true));
  EXPECT_TRUE(d.input_shared(a, c));
  d.set_thread_keyboard_state(c, with_keys({VK_MENU}));
  EXPECT_EQ(d.keyboard_state(a)[VK_MENU], 0x80);
  ASSERT_TRUE(d.attach_thread_input(a, b, false));
  EXPECT_FALSE(d.input_shared(a, c));
  EXPECT_TRUE(d.input_shared(b, c));
}

TEST(SimDesktop, EachOsThreadHasItsOwnStableId) {
  SimDesktop d;
  const uint32_t me = d.current_thread_id();
  uint32_t other = 0;
  std::thread([&] { other = d.current_thread_id(); }).join();
  EXPECT_NE(me, 0u);
  EXPECT_NE(other, 0u);
  EXPECT_NE(me, other);
  EXPECT_EQ(d.current_thread_id(), me);
  // Ids never collide with the threads of windows.
  EXPECT_NE(d.window_thread(d.create_window("w", "c")), me);
}

struct HookCall {
  int hook;
  int code;
  uint32_t message;
  KeyHookRecord record;
};
struct HookSpy {
  int id;
  std::vector<HookCall>* calls;
  SimDesktop* desktop;
  WindowHandle seen_foreground = 0;
};

void spy_proc(void* context, int code, uint32_t message, const KeyHookRecord& record) {
  auto* spy = static_cast<HookSpy*>(context);
  spy->calls->push_back({spy->id, code, message, record});
  spy->seen_foreground = spy->desktop->foreground_window();  // calling back in is fine
}

TEST(SimDesktop, HooksGetEveryEventNewestFirstAndNothingAfterRemoval) {
  SimDesktop d;
  const WindowHandle w = d.create_window("game", "c");
  d.set_foreground(w);
  std::vector<HookCall> calls;
  HookSpy first{1, &calls, &d}, second{2, &calls, &d};
  const uintptr_t h1 = d.install_keyboard_hook(spy_proc, &first);
  const uintptr_t h2 = d.install_keyboard_hook(spy_proc, &second);
  ASSERT_NE(h1, 0u);
  ASSERT_NE(h2, 0u);
  ASSERT_NE(h1, h2);

  const KeyHookRecord down{'A', 0x1E, 0, 1000}, up{'A', 0x1E, LLKHF_UP, 1100};
  EXPECT_EQ(d.feed_key(WM_KEYDOWN, down), 2);
  EXPECT_EQ(d.feed_key(WM_KEYUP, up, 3), 2);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].hook, 2);
  EXPECT_EQ(calls[1].hook, 1);
  EXPECT_EQ(calls[1].message, WM_KEYDOWN);
  EXPECT_EQ(calls[1].record.time, 1000u);
  EXPECT_EQ(calls[1].code, 0);
  EXPECT_EQ(calls[3].message, WM_KEYUP);
  EXPECT_EQ(calls[3].record.flags, LLKHF_UP);
  EXPECT_EQ(calls[3].code, 3);
  EXPECT_EQ(first.seen_foreground, w);

  EXPECT_TRUE(d.remove_hook(h2));
  EXPECT_FALSE(d.remove_hook(h2));
  calls.clear();
  EXPECT_EQ(d.feed_key(WM_KEYDOWN, down), 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].hook, 1);
  EXPECT_TRUE(d.remove_hook(h1));
  EXPECT_EQ(d.feed_key(WM_KEYDOWN, down), 0);
  EXPECT_EQ(d.install_keyboard_hook(nullptr, nullptr), 0u);
}

TEST(SimDesktop, AChildRenderWindowBelongsToItsParentsThreadAndGoesWithIt) {
  SimDesktop d;
  const WindowHandle top = d.create_window("World of Warcraft", "GxWindowClass", 0, 0, {0, 0, 800, 600});
  const WindowHandle render = d.create_window("", "RenderClass", top, 0, {10, 20, 790, 590});
  const WindowHandle inner = d.create_window("", "Inner", render, 0, {100, 100, 200, 200});

  EXPECT_EQ(d.parent(inner), render);
  EXPECT_EQ(d.parent(render), top);
  EXPECT_EQ(d.parent(top), 0u);
  uint32_t p_top = 0, p_render = 0;
  EXPECT_EQ(d.window_thread(render, &p_render), d.window_thread(top, &p_top));
  EXPECT_EQ(p_render, p_top);
  EXPECT_EQ(d.style(render), WS_CHILD);
  EXPECT_EQ(d.top_level_windows(), std::vector<WindowHandle>{top});

  // The deepest window under a screen point; a child from the parent's client point.
  EXPECT_EQ(d.window_from_point(150, 150), inner);
  EXPECT_EQ(d.window_from_point(15, 25), render);
  EXPECT_EQ(d.window_from_point(5, 5), top);
  EXPECT_EQ(d.window_from_point(900, 5), 0u);
  EXPECT_EQ(d.child_from_point(top, 150, 150), render);
  EXPECT_EQ(d.child_from_point(top, 5, 5), top);
  EXPECT_EQ(d.child_from_point(top, 900, 5), 0u);

  d.set_foreground(render);
  d.set_focus(render);
  ASSERT_TRUE(d.post_message(render, WM_KEYDOWN, 'A', 0));
  d.destroy_window(top);
  for (WindowHandle w : {top, render, inner}) {
    EXPECT_FALSE(d.is_window(w));
    EXPECT_EQ(d.window_thread(w), 0u);
    EXPECT_EQ(d.window_text(w), "");
  }
  EXPECT_EQ(d.foreground_window(), 0u);
  EXPECT_EQ(d.focus(), 0u);
  EXPECT_FALSE(d.post_message(render, WM_KEYUP, 'A', 0));
  EXPECT_EQ(d.log(render).size(), 1u);  // what it got before it went stays readable
  EXPECT_TRUE(d.top_level_windows().empty());
}

TEST(SimDesktop, PostsFailOnRequestAndAWindowCanVanishMidStream) {
  SimDesktop d;
  const WindowHandle w = d.create_window("game", "c");
  d.fail_posts(w, 2);
  EXPECT_FALSE(d.post_message(w, WM_KEYDOWN, 'A', 0));
  EXPECT_FALSE(d.post_message(w, WM_KEYDOWN, 'A', 0));
  EXPECT_TRUE(d.post_message(w, WM_KEYDOWN, 'A', 0));
  EXPECT_EQ(d.log(w).size(), 1u);

  d.vanish_after(w, 2);
  EXPECT_TRUE(d.post_message(w, WM_KEYUP, 'A', 0));
  EXPECT_TRUE(d.is_window(w));
  EXPECT_TRUE(d.post_message(w, WM_KEYDOWN, 'B', 0));
  EXPECT_FALSE(d.is_window(w));
  EXPECT_FALSE(d.post_message(w, WM_KEYUP, 'B', 0));
  EXPECT_EQ(d.log(w).size(), 3u);
}

TEST(SimDesktop, WindowCommandsChangeTheRecord) {
  SimDesktop d;
  const WindowHandle a = d.create_window(std::string(300, 't'), "Cls", 0, 0, {0, 0, 100, 50});
  const WindowHandle b = d.create_window("b", "Cls");
  EXPECT_EQ(d.top_level_windows(), (std::vector<WindowHandle>{b, a}));  // newest first
  EXPECT_EQ(d.window_text(a).size(), 255u);
  EXPECT_TRUE(d.set_window_text(a, "game (main)"));
  EXPECT_EQ(d.window_text(a), "game (main)");
  EXPECT_EQ(d.class_name(a), "Cls");

  EXPECT_TRUE(d.set_window_pos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_ASYNCWINDOWPOS | SWP_NOMOVE | SWP_NOSIZE));
  SimWindow rec;
  ASSERT_TRUE(d.window(a, rec));
  EXPECT_TRUE(rec.topmost);
  EXPECT_EQ(rec.rect.right, 100);
  EXPECT_EQ(d.top_level_windows().front(), a);
  // A window brought forward stays below a topmost one.
  EXPECT_TRUE(d.set_foreground_window(b));
  EXPECT_EQ(d.top_level_windows().front(), a);
  EXPECT_EQ(d.foreground_window(), b);
  EXPECT_TRUE(d.set_window_pos(a, HWND_NOTOPMOST, 10, 20, 30, 40, SWP_SHOWWINDOW));
  ASSERT_TRUE(d.window(a, rec));
  EXPECT_FALSE(rec.topmost);
  EXPECT_EQ(rec.rect.left, 10);
  EXPECT_EQ(rec.rect.bottom, 60);

  EXPECT_TRUE(d.show_window(a, SW_SHOWMINIMIZED));  // it was visible
  ASSERT_TRUE(d.window(a, rec));
  EXPECT_TRUE(rec.minimized);
  EXPECT_TRUE(d.show_window(a, SW_SHOWNORMAL));
  ASSERT_TRUE(d.window(a, rec));
  EXPECT_FALSE(rec.minimized);
  EXPECT_EQ(rec.show_command, SW_SHOWNORMAL);

  d.refuse_foreground(true);
  EXPECT_FALSE(d.set_foreground_window(a));
  EXPECT_EQ(d.foreground_window(), b);
  EXPECT_TRUE(d.lock_set_foreground_window(LSFW_LOCK));
  EXPECT_EQ(d.foreground_lock_calls(), std::vector<uint32_t>{LSFW_LOCK});

  // A window that is gone refuses everything.
  EXPECT_FALSE(d.set_window_text(0x999, "x"));
  EXPECT_FALSE(d.show_window(0x999, SW_SHOW));
  EXPECT_FALSE(d.set_window_pos(0x999, HWND_TOP, 0, 0, 0, 0, 0));
  EXPECT_EQ(d.set_focus(0x999), 0u);
}

TEST(SimDesktop, ScanCodesComeFromAUsKeyboard) {
  SimDesktop d;
  EXPECT_EQ(d.map_virtual_key('A', MAPVK_VK_TO_VSC), 0x1Eu);
  EXPECT_EQ(d.map_virtual_key(VK_RSHIFT, MAPVK_VK_TO_VSC), 0x36u);
  EXPECT_EQ(d.map_virtual_key(0xE8, MAPVK_VK_TO_VSC), 0u);
  EXPECT_EQ(d.map_virtual_key(0x1E, MAPVK_VSC_TO_VK), 0u);
}

}  // namespace
