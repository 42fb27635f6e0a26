#include "platform/win32/Win32Input.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/win32/WindowTestKit.h"


namespace {

// The system's scan codes for a US keyboard: the in-memory platform's keyboard
// gives the same, so the engine's tests see what a real window would get.
TEST(Win32Input, ScanCodesOfAUsKeyboard) {
  struct Case {
    uint32_t vk, scan;
  } cases[] = {
      {VK_F1, 0x3B}, {VK_F12, 0x58}, {'A', 0x1E}, {'Z', 0x2C}, {'3', 0x04},
      {'0', 0x0B}, {VK_ESCAPE, 0x01}, {VK_SPACE, 0x39}, {VK_RETURN, 0x1C},
      {VK_LSHIFT, 0x2A}, {VK_RSHIFT, 0x36}, {VK_LCONTROL, 0x1D},
      {VK_LMENU, 0x38}, {0xBD, 0x0C}, {0xDE, 0x28},
  };
  Win32Input input;
  for (const Case& c : cases) {
    EXPECT_EQ(input.map_virtual_key(c.vk, MAPVK_VK_TO_VSC), c.scan) << "vk " << c.vk;
  }
  EXPECT_EQ(input.map_virtual_key(0, MAPVK_VK_TO_VSC), 0u);
}

using window_test::pumpUntil;

struct SeenKeys {
  struct Event {
    int code;
    uint32_t message;
    KeyHookRecord record;
  };
  std::vector<Event> events;  // filled on this thread only: the hook runs in its message loop
};

void record_key(void* context, int code, uint32_t message, const KeyHookRecord& record) {
  static_cast<SeenKeys*>(context)->events.push_back({code, message, record});
}

void press(WORD vk, DWORD flags) { window_test::sendKey(vk, flags); }

// The hook procedure sees keys typed anywhere, with the record's fields and its own
// context, while this thread runs its messages; once removed it sees nothing.
TEST(Win32Input, KeyboardHookHandsEveryKeyToTheProcedure) {
  Win32Input input;
  SeenKeys seen;
  const uintptr_t hook = input.install_keyboard_hook(record_key, &seen);
  ASSERT_NE(hook, 0u);
  EXPECT_EQ(input.install_keyboard_hook(record_key, &seen), 0u);  // one per process

  press(VK_F13, 0);
  press(VK_F13, KEYEVENTF_KEYUP);
  ASSERT_TRUE(pumpUntil([&] { return seen.events.size() >= 2; }));
  ASSERT_EQ(seen.events.size(), 2u);
  EXPECT_EQ(seen.events[0].code, 0);
  EXPECT_EQ(seen.events[0].message, static_cast<uint32_t>(WM_KEYDOWN));
  EXPECT_EQ(seen.events[0].record.vk, static_cast<uint32_t>(VK_F13));
  EXPECT_EQ(seen.events[0].record.scan, MapVirtualKeyA(VK_F13, MAPVK_VK_TO_VSC));
  EXPECT_TRUE(seen.events[0].record.flags & LLKHF_INJECTED);
  EXPECT_FALSE(seen.events[0].record.flags & LLKHF_UP);
  EXPECT_EQ(seen.events[1].message, static_cast<uint32_t>(WM_KEYUP));
  EXPECT_TRUE(seen.events[1].record.flags & LLKHF_UP);

  EXPECT_TRUE(input.remove_hook(hook));
  EXPECT_FALSE(input.remove_hook(hook));
  press(VK_F13, 0);
  press(VK_F13, KEYEVENTF_KEYUP);
  MSG m;
  for (int i = 0; i < 20; ++i) {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    Sleep(10);
  }
  EXPECT_EQ(seen.events.size(), 2u);

  // Installable again once the first is gone.
  const uintptr_t again = input.install_keyboard_hook(record_key, &seen);
  EXPECT_NE(again, 0u);
  EXPECT_TRUE(input.remove_hook(again));
}

// Runs this thread's messages for a while: what the system would still hand over arrives.
void pumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    window_test::pumpMessages();
    Sleep(5);
  }
}

size_t countVk(const SeenKeys& seen, uint32_t vk) {
  size_t n = 0;
  for (const SeenKeys::Event& e : seen.events) n += e.record.vk == vk;
  return n;
}

// The system may take the keyboard hook away without a word; asked from another
// thread, the backend installs it again on the thread that installed it, and the
// handle the engine holds still removes it in the end.
TEST(Win32Input, DroppedKeyboardHookIsInstalledAgainOnItsThread) {
  Win32Input input;
  SeenKeys seen;
  const uintptr_t hook = input.install_keyboard_hook(record_key, &seen);
  ASSERT_NE(hook, 0u);
  Win32Input::drop_keyboard_hook();
  pumpFor(100);
  press(VK_F14, 0);
  press(VK_F14, KEYEVENTF_KEYUP);
  pumpFor(300);
  EXPECT_EQ(countVk(seen, VK_F14), 0u) << "the dropped hook still saw keys";

  std::thread([&] { input.reinstall_keyboard_hook(hook); }).join();
  pumpFor(100);
  press(VK_F15, 0);
  press(VK_F15, KEYEVENTF_KEYUP);
  EXPECT_TRUE(pumpUntil([&] { return countVk(seen, VK_F15) == 2; }));

  EXPECT_TRUE(input.remove_hook(hook));
  press(VK_F16, 0);
  press(VK_F16, KEYEVENTF_KEYUP);
  pumpFor(200);
  EXPECT_EQ(countVk(seen, VK_F16), 0u) << "removed, yet it still sees keys";
}

std::atomic<int> g_earlier_probes{0};
std::atomic<int> g_earlier_keys{0};
LRESULT CALLBACK count_earlier_hook(int code, WPARAM wparam, LPARAM lparam) {
  const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lparam);
  if (code == HC_ACTION && k->vkCode == kHookProbeKey) ++g_earlier_probes;
  if (code == HC_ACTION && k->vkCode == VK_F17) ++g_earlier_keys;
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

// The probe reaches the hook procedure, marked, and goes no further: a hook
// installed before ours (called after it) never sees it, while it sees the keys.
TEST(Win32Input, ProbeReachesTheHookProcedureAndNothingBeyond) {
  HHOOK earlier = SetWindowsHookExA(WH_KEYBOARD_LL, count_earlier_hook, GetModuleHandleA(nullptr), 0);
  ASSERT_NE(earlier, nullptr);
  Win32Input input;
  SeenKeys seen;
  const uintptr_t hook = input.install_keyboard_hook(record_key, &seen);
  ASSERT_NE(hook, 0u);
  ASSERT_TRUE(input.probe_keyboard_hook());
  ASSERT_TRUE(pumpUntil([&] { return countVk(seen, kHookProbeKey) == 1; }));
  const SeenKeys::Event& probe = seen.events.back();
  EXPECT_EQ(probe.record.extra, kHookProbe);
  EXPECT_EQ(probe.message, static_cast<uint32_t>(WM_KEYUP));
  press(VK_F17, 0);
  press(VK_F17, KEYEVENTF_KEYUP);
  EXPECT_TRUE(pumpUntil([&] { return g_earlier_keys.load() == 2; })) << "keys go on to the next hook";
  EXPECT_EQ(g_earlier_probes.load(), 0) << "the probe went on beyond our hook";
  EXPECT_TRUE(input.remove_hook(hook));
  UnhookWindowsHookEx(earlier);
}

// With the other thread's input attached to this one, the keyboard state written
// here is what the other thread reads; detached, it is its own again.
TEST(Win32Input, AttachedThreadSeesTheKeyboardStateWrittenHere) {
  Win32Input input;
  std::atomic<DWORD> other_id{0};
  std::atomic<int> ask{0};         // 1: read the state, 2: end
  std::atomic<int> answers{0};
  std::atomic<SHORT> shift_seen{0};
  std::thread other([&] {
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // makes the thread's message queue
    other_id = GetCurrentThreadId();
    for (int seen = 0; ask.load() != 2;) {
      if (ask.load() == 1 && seen == answers.load()) {
        shift_seen = GetKeyState(VK_SHIFT);
        ++seen;
        ask = 0;
        ++answers;
      }
      Sleep(1);
    }
  });
  ASSERT_TRUE(pumpUntil([&] { return other_id.load() != 0; }));
  auto read_other = [&] {
    const int before = answers.load();
    ask = 1;
    EXPECT_TRUE(pumpUntil([&] { return answers.load() > before; }));
    return shift_seen.load();
  };

  ASSERT_TRUE(input.attach_thread_input(other_id, input.current_thread_id(), true));
  uint8_t state[256];
  ASSERT_TRUE(input.get_keyboard_state(state));
  state[VK_SHIFT] = 0x80;
  state[VK_LSHIFT] = 0x80;
  ASSERT_TRUE(input.set_keyboard_state(state));
  EXPECT_TRUE(read_other() & 0x8000);

  uint8_t back[256];
  ASSERT_TRUE(input.get_keyboard_state(back));
  EXPECT_EQ(back[VK_SHIFT] & 0x80, 0x80);

  state[VK_SHIFT] = 0;
  state[VK_LSHIFT] = 0;
  ASSERT_TRUE(input.set_keyboard_state(state));
  EXPECT_FALSE(read_other() & 0x8000);
  EXPECT_TRUE(input.attach_thread_input(other_id, input.current_thread_id(), false));
  EXPECT_FALSE(input.attach_thread_input(input.current_thread_id(), input.current_thread_id(), true));

  ask = 2;
  other.join();
}

// A window whose thread stops taking its messages (a game on a loading screen): a
// sent message with a time-out comes back unanswered while the thread still
// sleeps, and the same call to a window that answers gets its answer.
TEST(Win32Input, SendWithATimeOutComesBackFromAWindowThatStoppedAnswering) {
  constexpr UINT kAsk = WM_APP + 7;
  HANDLE resume = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::atomic<HWND> window{nullptr};
  std::atomic<bool> sleeping{false};
  std::thread game([&] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      return m == kAsk ? 0x77 : DefWindowProcA(h, m, w, l);
    };
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VantrellHungGame";
    RegisterClassA(&wc);
    HWND h = CreateWindowA("VantrellHungGame", "game", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           wc.hInstance, nullptr);
    window = h;
    MSG m;
    // Answers until told to stop, then sleeps without taking any message.
    while (GetMessageA(&m, nullptr, 0, 0) > 0 && m.message != WM_USER) DispatchMessageA(&m);
    sleeping = true;
    WaitForSingleObject(resume, 60000);
    DestroyWindow(h);
  });
  ASSERT_TRUE(pumpUntil([&] { return window.load() != nullptr; }));
  Win32Input input;
  const WindowHandle w = reinterpret_cast<WindowHandle>(window.load());
  intptr_t answer = 0;
  ASSERT_TRUE(input.send_message_timeout(w, kAsk, 0, 0, 5000, &answer));
  EXPECT_EQ(answer, 0x77);

  PostMessageA(window.load(), WM_USER, 0, 0);
  ASSERT_TRUE(pumpUntil([&] { return sleeping.load(); }));
  EXPECT_FALSE(input.send_message_timeout(w, kAsk, 0, 0, 200, &answer));
  EXPECT_TRUE(sleeping.load()) << "it came back because the window's thread still did not answer";
  SetEvent(resume);
  game.join();
  CloseHandle(resume);
}

struct SeenMice {
  struct Event {
    uint32_t message;
    MouseHookRecord record;
  };
  std::vector<Event> events;  // this thread's only: the hook runs in its message loop
};

void record_mouse(void* context, int, uint32_t message, const MouseHookRecord& record) {
  static_cast<SeenMice*>(context)->events.push_back({message, record});
}

// The mouse hook sees the pointer moved and clicked through SendInput, with the
// point and the injected mark; SetCursorPos puts the pointer on a pixel.
TEST(Win32Input, MouseHookSeesSendInputsMovesAndClicks) {
  Win32Input input;
  SeenMice seen;
  const uintptr_t hook = input.install_mouse_hook(record_mouse, &seen);
  ASSERT_NE(hook, 0u);
  EXPECT_EQ(input.install_mouse_hook(record_mouse, &seen), 0u);  // one per process
  const int w = GetSystemMetrics(SM_CXSCREEN), hgt = GetSystemMetrics(SM_CYSCREEN);
  // The middle of the screen, as the engine's absolute coordinates give it.
  ASSERT_TRUE(input.send_mouse_input(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, 32768, 32768));
  ASSERT_TRUE(input.send_mouse_input(MOUSEEVENTF_RIGHTDOWN, 0, 0));
  ASSERT_TRUE(input.send_mouse_input(MOUSEEVENTF_RIGHTUP, 0, 0));
  ASSERT_TRUE(pumpUntil([&] { return seen.events.size() >= 3; }));
  EXPECT_EQ(seen.events[0].message, static_cast<uint32_t>(WM_MOUSEMOVE));
  EXPECT_NEAR(seen.events[0].record.x, w / 2, 2);
  EXPECT_NEAR(seen.events[0].record.y, hgt / 2, 2);
  EXPECT_TRUE(seen.events[0].record.flags & LLMHF_INJECTED);
  EXPECT_EQ(seen.events[1].message, static_cast<uint32_t>(WM_RBUTTONDOWN));
  EXPECT_EQ(seen.events[2].message, static_cast<uint32_t>(WM_RBUTTONUP));
  SeenKeys keys;
  const uintptr_t keyHook = input.install_keyboard_hook(record_key, &keys);
  EXPECT_NE(keyHook, 0u) << "the keyboard's hook is one of its own";
  EXPECT_TRUE(input.remove_hook(keyHook));
  EXPECT_TRUE(input.remove_hook(hook));
  ASSERT_TRUE(input.set_cursor_pos(40, 50));
  int32_t x = 0, y = 0;
  ASSERT_TRUE(input.cursor_pos(x, y));
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 50);
}

TEST(Win32Input, CursorPosition) {
  Win32Input input;
  int32_t x = -1, y = -1;
  ASSERT_TRUE(input.cursor_pos(x, y));
  POINT p;
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(x, p.x);
  EXPECT_EQ(y, p.y);
}

}  // namespace
