#pragma once
// The desktop of a test: a window tree with titles, classes, rectangles and styles,
// a foreground window, simulated threads with their keyboard state and input
// attachment, the installed keyboard hooks, and a log of every message posted or
// sent to each window. The engine sees it through IWindows and IInput; the test
// builds the desktop, "types" through feed_key, moves and clicks through feed_mouse,
// and reads what each window received.
//
// Rectangles are in screen coordinates, children's too. A window's client area is
// its rectangle less its frame (none unless a test gives one).
//
// Every call may come from any thread: the engine's hook, input and timer threads
// and the test itself. Hook procedures are called outside the desktop's lock, so
// they may call back into it.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/IInput.h"
#include "platform/IWindows.h"

using KeyboardState = std::array<uint8_t, 256>;

// One message as a window received it.
struct SimMessage {
  uint64_t order = 0;  // position among all messages to all windows, from 1
  uint32_t message = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
  bool sent = false;  // send_message rather than post_message
  // The keyboard state of the window's thread (with its attached input) at that moment.
  KeyboardState keys{};

  bool key_down(uint32_t vk) const { return (keys[vk & 0xFF] & 0x80) != 0; }
};

// What the desktop knows about one window.
struct SimWindow {
  WindowHandle handle = 0;
  std::string title;
  std::string class_name;
  WindowHandle parent = 0;
  uint32_t thread = 0;
  uint32_t process = 0;
  KaRect rect;
  uint32_t style = 0;
  bool visible = true;
  bool topmost = false;
  bool minimized = false;
  bool enabled = true;
  int show_command = -1;  // the last show_window command; -1 before any
  // The frame around the client area (left, top, right and bottom widths): the
  // client area is rect less these.
  KaRect frame{};
};

// One SendInput mouse event as the engine made it, with the pointer after it.
struct SimMouseInput {
  uint32_t flags = 0;
  int32_t x = 0, y = 0;  // as given
  int32_t cursor_x = 0, cursor_y = 0;
  WindowHandle window = 0;  // the window under the pointer then
};

class SimDesktop : public IWindows, public IInput {
 public:
  SimDesktop() = default;
  SimDesktop(const SimDesktop&) = delete;
  SimDesktop& operator=(const SimDesktop&) = delete;

  // --- Building the desktop (the test's side) ---

  // A new window. thread 0 gives a child its parent's thread and a top-level window a
  // fresh simulated thread (and process); windows of one thread share a process.
  // Top-level windows get a caption and a frame as style, children WS_CHILD.
  WindowHandle create_window(const std::string& title, const std::string& class_name,
                             WindowHandle parent = 0, uint32_t thread = 0, KaRect rect = {});
  // Destroys the window and all its descendants; their logs stay readable.
  void destroy_window(WindowHandle w);
  // Makes w the foreground window (0 for none) and the top of the window order.
  void set_foreground(WindowHandle w);
  // A copy of the window's record; false when it does not exist.
  bool window(WindowHandle w, SimWindow& out) const;
  // A fresh simulated thread id, as create_window would give.
  uint32_t new_thread();
  // A fresh simulated process id, and a fresh thread of that process: the windows
  // made on it belong to the process (how a started program shows its windows).
  uint32_t new_process();
  uint32_t new_thread_of(uint32_t process);

  // --- Reading what happened ---

  // Every message posted or sent to w, oldest first (also after w was destroyed).
  std::vector<SimMessage> log(WindowHandle w) const;
  void clear_logs();
  // Off: messages are still delivered but not kept (benchmarks that post millions).
  void set_logging(bool on);
  // The keyboard state of a simulated thread (shared with the threads it is attached to).
  KeyboardState keyboard_state(uint32_t thread) const;
  void set_thread_keyboard_state(uint32_t thread, const KeyboardState& state);
  // True when a and b share their input now (directly or through other threads).
  bool input_shared(uint32_t a, uint32_t b) const;
  // How many other threads share their input with thread now.
  size_t threads_sharing_input(uint32_t thread) const;
  // How many times any thread set its keyboard state.
  uint64_t keyboard_state_writes() const;
  // How many times any thread read its keyboard state.
  uint64_t keyboard_state_reads() const;
  // How many times any thread joined or left another's input (attach_thread_input).
  uint64_t attach_calls() const;
  // The window set_focus gave the focus last (0 when none).
  WindowHandle focus() const;
  // Every lock_set_foreground_window code, in order.
  std::vector<uint32_t> foreground_lock_calls() const;
  size_t hook_count() const;

  // --- Typing ---

  // Calls every installed keyboard hook with the event, as the system would: the most
  // recently installed first, on the calling thread. Returns how many were called.
  // The event is the system's last input, whether a hook saw it or not.
  int feed_key(uint32_t message, const KeyHookRecord& record, int code = 0);
  // Input no keyboard hook sees (the mouse moved) at that time of the input clock.
  void touch_input(uint32_t time);
  // Every probe_keyboard_hook that was sent.
  int probes_sent() const;

  // --- The mouse ---

  // Calls every installed mouse hook with the event, as the system would (the pointer
  // moves to the record's point first). Returns how many were called.
  int feed_mouse(uint32_t message, const MouseHookRecord& record, int code = 0);
  // Every SendInput mouse event, in order. A button event is also given, as the
  // system does, to the window under the pointer as its posted mouse message with
  // the point in its client coordinates, and to the mouse hooks as injected.
  std::vector<SimMouseInput> mouse_inputs() const;
  // Every set_cursor_pos, in order.
  std::vector<std::pair<int32_t, int32_t>> cursor_moves() const;
  void set_enabled(WindowHandle w, bool on);
  void set_frame(WindowHandle w, KaRect frame);
  void set_capture(WindowHandle w);
  // The windows bring_window_to_top was asked for, in order.
  std::vector<WindowHandle> brought_to_top() const;

  // --- Faults ---

  // The next n posts to w fail (nothing is logged for them).
  void fail_posts(WindowHandle w, int n);
  // w (and its children) is destroyed right after n more messages have reached it.
  void vanish_after(WindowHandle w, int n);
  // The next n attach_thread_input calls fail.
  void fail_attaches(int n);
  // The system removes every hook without telling anyone (as it does with a hook
  // that was too slow): the handles stay as they were, the procedures are no longer
  // called, remove_hook fails and reinstall_keyboard_hook brings a keyboard one back
  // (a mouse hook is installed anew).
  void remove_hooks_silently();
  // probe_keyboard_hook is refused while on (the input went to a desktop we cannot reach).
  void refuse_probes(bool on);
  // w stops answering sent messages while on, as a game that no longer takes its
  // messages: send_message waits until it answers again, send_message_timeout gives
  // up after its time-out (real time) and the message is not logged.
  void hang(WindowHandle w, bool on);
  // Posts to w wait while on (the poster is held up as by a window whose queue is
  // full), then go through.
  void stall_posts(WindowHandle w, bool on);
  // How many posts wait on a stalled window now.
  int stalled_posts() const;
  // set_foreground_window refuses (returns false, foreground unchanged) while on.
  void refuse_foreground(bool on);
  void set_cursor(int32_t x, int32_t y);

  // --- IWindows ---
  WindowHandle foreground_window() override;
  WindowHandle parent(WindowHandle w) override;
  bool is_window(WindowHandle w) override;
  std::string window_text(WindowHandle w) override;
  bool set_window_text(WindowHandle w, const std::string& text) override;
  std::string class_name(WindowHandle w) override;
  bool window_rect(WindowHandle w, KaRect& out) override;
  uint32_t style(WindowHandle w) override;
  bool set_style(WindowHandle w, uint32_t style) override;
  // Moves and sizes unless SWP_NOMOVE / SWP_NOSIZE; HWND_TOPMOST and HWND_NOTOPMOST
  // set and clear the topmost mark; SWP_SHOWWINDOW shows the window.
  bool set_window_pos(WindowHandle w, WindowHandle insert_after, int x, int y, int cx, int cy,
                      uint32_t flags) override;
  // Records the command: SW_HIDE hides, SW_SHOWMINIMIZED minimises, the others show
  // and restore. Returns whether the window was visible before, as the system does.
  bool show_window(WindowHandle w, int command) override;
  bool update_window(WindowHandle w) override;
  // In window order: the most recently created or brought forward first.
  std::vector<WindowHandle> top_level_windows() override;
  // The deepest visible window under the point, from the first top-level window in
  // window order that contains it.
  WindowHandle window_from_point(int x, int y) override;
  // Client coordinates of the parent.
  WindowHandle child_from_point(WindowHandle parent, int x, int y) override;
  uint32_t window_thread(WindowHandle w, uint32_t* process_id = nullptr) override;
  bool set_foreground_window(WindowHandle w) override;
  WindowHandle set_focus(WindowHandle w) override;
  bool lock_set_foreground_window(uint32_t code) override;
  // The window and every ancestor are visible.
  bool is_window_visible(WindowHandle w) override;
  WindowHandle child_from_point_ex(WindowHandle parent, int x, int y, uint32_t flags) override;
  bool client_rect(WindowHandle w, KaRect& out) override;
  bool client_to_screen(WindowHandle w, int32_t& x, int32_t& y) override;
  bool screen_to_client(WindowHandle w, int32_t& x, int32_t& y) override;
  bool is_window_enabled(WindowHandle w) override;
  WindowHandle root_window(WindowHandle w) override;
  bool bring_window_to_top(WindowHandle w) override;
  WindowHandle capture_window() override;

  // --- IInput ---
  uint32_t map_virtual_key(uint32_t code, uint32_t map_type) override;
  uintptr_t install_keyboard_hook(KeyHookProc proc, void* context) override;
  uintptr_t install_mouse_hook(MouseHookProc proc, void* context) override;
  bool remove_hook(uintptr_t hook) override;
  // At once, on the calling thread: a simulated hook has no thread of its own.
  void reinstall_keyboard_hook(uintptr_t hook) override;
  // Feeds the probe's key-up through the hooks at the input clock of last_input_time + 1.
  bool probe_keyboard_hook() override;
  uint32_t last_input_time() override;
  bool post_message(WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam) override;
  // Logs the message and returns 0 (no window procedure runs).
  intptr_t send_message(WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam) override;
  bool send_message_timeout(WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam, uint32_t timeout_ms,
                            intptr_t* result) override;
  bool get_keyboard_state(uint8_t state[256]) override;
  bool set_keyboard_state(const uint8_t state[256]) override;
  // Fails for a thread with itself or thread 0, and for a detach that was never
  // attached. Attached threads share the state of the thread attached to; when they
  // part, each keeps a copy of it.
  bool attach_thread_input(uint32_t attach, uint32_t to, bool on) override;
  // A stable non-zero simulated id for each OS thread that asks.
  uint32_t current_thread_id() override;
  bool cursor_pos(int32_t& x, int32_t& y) override;
  // An absolute move takes the cursor to the pixel the system would: the 0..65535
  // range spread over a 1920 x 1080 screen.
  bool send_mouse_input(uint32_t flags, int32_t x, int32_t y) override;
  bool set_cursor_pos(int32_t x, int32_t y) override;

 private:
  struct Hook {
    uintptr_t handle;
    KeyHookProc proc;
    void* context;
  };
  struct MouseHook {
    uintptr_t handle;
    MouseHookProc proc;
    void* context;
  };
  using StatePtr = std::shared_ptr<KeyboardState>;

  SimWindow* find(WindowHandle w);
  const SimWindow* find(WindowHandle w) const;
  void collect_tree(WindowHandle w, std::vector<WindowHandle>& out) const;
  void destroy_locked(WindowHandle w);
  void raise_locked(WindowHandle w);
  WindowHandle deepest_child_locked(WindowHandle w, int x, int y) const;
  WindowHandle window_from_point_locked(int x, int y) const;
  KaRect client_screen_locked(const SimWindow& w) const;
  void move_cursor_absolute_locked(int32_t x, int32_t y);
  // The mouse message the system gives for a SendInput button flag (0 for none).
  static uint32_t button_message(uint32_t flag);
  StatePtr& state_locked(uint32_t thread);
  uint32_t current_thread_locked();
  std::set<uint32_t> component_locked(uint32_t thread) const;
  bool deliver(WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam, bool sent);

  mutable std::mutex mu_;
  std::map<WindowHandle, SimWindow> windows_;
  std::vector<WindowHandle> order_;  // top-level windows, front first
  std::map<WindowHandle, std::vector<SimMessage>> logs_;
  WindowHandle foreground_ = 0;
  WindowHandle focus_ = 0;
  std::vector<uint32_t> lock_calls_;
  WindowHandle next_window_ = 0x10010;
  uint32_t next_thread_ = 0x100;
  uint32_t next_process_ = 0x20;
  uint64_t next_order_ = 1;
  bool logging_ = true;

  std::map<std::thread::id, uint32_t> os_threads_;
  std::map<uint32_t, StatePtr> states_;
  std::map<uint32_t, uint32_t> thread_processes_;  // threads made by new_thread_of
  std::multiset<std::pair<uint32_t, uint32_t>> attachments_;  // (smaller, larger) id

  std::vector<Hook> hooks_;
  std::vector<Hook> removed_hooks_;  // taken away by the system; their handles stay known
  uintptr_t next_hook_ = 0x5000;
  std::atomic<uint32_t> last_input_{0};
  std::atomic<int> probes_{0};
  std::atomic<bool> refuse_probes_{false};
  std::vector<MouseHook> mouse_hooks_;
  std::vector<SimMouseInput> mouse_inputs_;
  std::vector<std::pair<int32_t, int32_t>> cursor_moves_;
  std::vector<WindowHandle> brought_to_top_;
  WindowHandle capture_ = 0;

  std::map<WindowHandle, int> failing_posts_;
  std::map<WindowHandle, int> vanishing_;
  int failing_attaches_ = 0;
  bool refuse_foreground_ = false;
  std::set<WindowHandle> hung_;
  std::set<WindowHandle> stalled_;
  int stalled_posts_ = 0;
  uint64_t state_writes_ = 0;
  uint64_t state_reads_ = 0;
  uint64_t attach_calls_ = 0;
  std::condition_variable answered_;  // a hung window answers again
  int32_t cursor_x_ = 0;
  int32_t cursor_y_ = 0;
  static constexpr int32_t kScreenWidth = 1920;
  static constexpr int32_t kScreenHeight = 1080;
};
