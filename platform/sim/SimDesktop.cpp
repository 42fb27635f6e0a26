#include "platform/sim/SimDesktop.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/WinValues.h"
#include "platform/sim/SimKeyboard.h"

namespace {

constexpr uint32_t kTopLevelStyle = winval::WS_CAPTION | winval::WS_THICKFRAME;

}  // namespace

// --- Building the desktop ---

WindowHandle SimDesktop::create_window(const std::string& title, const std::string& class_name,
                                       WindowHandle parent, uint32_t thread, KaRect rect) {
  std::lock_guard<std::mutex> lock(mu_);
  const SimWindow* owner = find(parent);
  SimWindow w;
  w.handle = next_window_;
  next_window_ += 0x10;
  w.title = title;
  w.class_name = class_name;
  w.parent = owner ? parent : 0;
  w.rect = rect;
  w.style = owner ? winval::WS_CHILD : kTopLevelStyle;
  if (thread == 0 && owner) {
    w.thread = owner->thread;
    w.process = owner->process;
  } else {
    if (thread == 0) {
      thread = next_thread_;
      next_thread_ += 4;
    }
    w.thread = thread;
    // Windows of one thread belong to one process.
    auto known = thread_processes_.find(thread);
    if (known != thread_processes_.end()) w.process = known->second;
    for (const auto& [h, other] : windows_) {
      if (other.thread == thread) w.process = other.process;
    }
    if (w.process == 0) {
      w.process = next_process_;
      next_process_ += 4;
    }
  }
  windows_[w.handle] = w;
  if (w.parent == 0) order_.insert(order_.begin(), w.handle);
  logs_[w.handle];
  return w.handle;
}

void SimDesktop::destroy_window(WindowHandle w) {
  std::lock_guard<std::mutex> lock(mu_);
  destroy_locked(w);
}

void SimDesktop::set_foreground(WindowHandle w) {
  std::lock_guard<std::mutex> lock(mu_);
  foreground_ = find(w) ? w : 0;
  if (foreground_) raise_locked(w);
}

bool SimDesktop::window(WindowHandle w, SimWindow& out) const {
  std::lock_guard<std::mutex> lock(mu_);
  const SimWindow* win = find(w);
  if (win) out = *win;
  return win != nullptr;
}

uint32_t SimDesktop::new_thread() {
  std::lock_guard<std::mutex> lock(mu_);
  const uint32_t id = next_thread_;
  next_thread_ += 4;
  return id;
}

uint32_t SimDesktop::new_process() {
  std::lock_guard<std::mutex> lock(mu_);
  const uint32_t id = next_process_;
  next_process_ += 4;
  return id;
}

uint32_t SimDesktop::new_thread_of(uint32_t process) {
  std::lock_guard<std::mutex> lock(mu_);
  const uint32_t id = next_thread_;
  next_thread_ += 4;
  thread_processes_[id] = process;
  return id;
}

// --- Reading what happened ---

std::vector<SimMessage> SimDesktop::log(WindowHandle w) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = logs_.find(w);
  return it == logs_.end() ? std::vector<SimMessage>() : it->second;
}

void SimDesktop::clear_logs() {
  std::lock_guard<std::mutex> lock(mu_);
  for (auto& [h, log] : logs_) log.clear();
}

void SimDesktop::set_logging(bool on) {
  std::lock_guard<std::mutex> lock(mu_);
  logging_ = on;
}

KeyboardState SimDesktop::keyboard_state(uint32_t thread) const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = states_.find(thread);
  return it == states_.end() ? KeyboardState{} : *it->second;
}

void SimDesktop::set_thread_keyboard_state(uint32_t thread, const KeyboardState& state) {
  std::lock_guard<std::mutex> lock(mu_);
  *state_locked(thread) = state;
}

bool SimDesktop::input_shared(uint32_t a, uint32_t b) const {
  std::lock_guard<std::mutex> lock(mu_);
  return component_locked(a).count(b) != 0;
}

size_t SimDesktop::threads_sharing_input(uint32_t thread) const {
  std::lock_guard<std::mutex> lock(mu_);
  return component_locked(thread).size() - 1;
}

WindowHandle SimDesktop::focus() const {
  std::lock_guard<std::mutex> lock(mu_);
  return focus_;
}

std::vector<uint32_t> SimDesktop::foreground_lock_calls() const {
  std::lock_guard<std::mutex> lock(mu_);
  return lock_calls_;
}

size_t SimDesktop::hook_count() const {
  std::lock_guard<std::mutex> lock(mu_);
  return hooks_.size();
}

// --- Typing ---

int SimDesktop::feed_key(uint32_t message, const KeyHookRecord& record, int code) {
  std::vector<Hook> chain;
  {
    std::lock_guard<std::mutex> lock(mu_);
    chain.assign(hooks_.rbegin(), hooks_.rend());
  }
  last_input_ = record.time;
  // Outside the lock: a hook procedure may call back into the desktop.
  for (const Hook& h : chain) h.proc(h.context, code, message, record);
  return static_cast<int>(chain.size());
}

void SimDesktop::touch_input(uint32_t time) { last_input_ = time; }

int SimDesktop::probes_sent() const { return probes_.load(); }

// --- The mouse ---

int SimDesktop::feed_mouse(uint32_t message, const MouseHookRecord& record, int code) {
  std::vector<MouseHook> chain;
  {
    std::lock_guard<std::mutex> lock(mu_);
    cursor_x_ = record.x;
    cursor_y_ = record.y;
    chain.assign(mouse_hooks_.rbegin(), mouse_hooks_.rend());
  }
  for (const MouseHook& h : chain) h.proc(h.context, code, message, record);
  return static_cast<int>(chain.size());
}

std::vector<SimMouseInput> SimDesktop::mouse_inputs() const {
  std::lock_guard<std::mutex> lock(mu_);
  return mouse_inputs_;
}

std::vector<std::pair<int32_t, int32_t>> SimDesktop::cursor_moves() const {
  std::lock_guard<std::mutex> lock(mu_);
  return cursor_moves_;
}

void SimDesktop::set_enabled(WindowHandle w, bool on) {
  std::lock_guard<std::mutex> lock(mu_);
  if (SimWindow* win = find(w)) win->enabled = on;
}

void SimDesktop::set_frame(WindowHandle w, KaRect frame) {
  std::lock_guard<std::mutex> lock(mu_);
  if (SimWindow* win = find(w)) win->frame = frame;
}

void SimDesktop::set_capture(WindowHandle w) {
  std::lock_guard<std::mutex> lock(mu_);
  capture_ = w;
}

std::vector<WindowHandle> SimDesktop::brought_to_top() const {
  std::lock_guard<std::mutex> lock(mu_);
  return brought_to_top_;
}

// --- Faults ---

void SimDesktop::remove_hooks_silently() {
  std::lock_guard<std::mutex> lock(mu_);
  removed_hooks_.insert(removed_hooks_.end(), hooks_.begin(), hooks_.end());
  hooks_.clear();
  mouse_hooks_.clear();  // gone as well: removing one later finds nothing
}

void SimDesktop::refuse_probes(bool on) { refuse_probes_ = on; }

void SimDesktop::fail_posts(WindowHandle w, int n) {
  std::lock_guard<std::mutex> lock(mu_);
  failing_posts_[w] = n;
}

void SimDesktop::vanish_after(WindowHandle w, int n) {
  std::lock_guard<std::mutex> lock(mu_);
  if (n <= 0) {
    destroy_locked(w);
    return;
  }
  vanishing_[w] = n;
}

void SimDesktop::fail_attaches(int n) {
  std::lock_guard<std::mutex> lock(mu_);
  failing_attaches_ = n;
}

void SimDesktop::hang(WindowHandle w, bool on) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (on) hung_.insert(w);
    else hung_.erase(w);
  }
  answered_.notify_all();
}

void SimDesktop::stall_posts(WindowHandle w, bool on) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (on) stalled_.insert(w);
    else stalled_.erase(w);
  }
  answered_.notify_all();
}

int SimDesktop::stalled_posts() const {
  std::lock_guard<std::mutex> lock(mu_);
  return stalled_posts_;
}

void SimDesktop::refuse_foreground(bool on) {
  std::lock_guard<std::mutex> lock(mu_);
  refuse_foreground_ = on;
}

void SimDesktop::set_cursor(int32_t x, int32_t y) {
  std::lock_guard<std::mutex> lock(mu_);
  cursor_x_ = x;
  cursor_y_ = y;
}

// --- IWindows ---

WindowHandle SimDesktop::foreground_window() {
  std::lock_guard<std::mutex> lock(mu_);
  return foreground_;
}

WindowHandle SimDesktop::parent(WindowHandle w) {
  std::lock_guard<std::mutex> lock(mu_);
  const SimWindow* win = find(w);
  return win ? win->parent : 0;
}

bool SimDesktop::is_window(WindowHandle w) {
  std::lock_guard<std::mutex> lock(mu_);
  return find(w) != nullptr;
}

std::string SimDesktop::window_text(WindowHandle w) {
  std::lock_guard<std::mutex> lock(mu_);
  const SimWindow* win = find(w);
  return win ? win->title.substr(0, 255) : std::string();
}

bool SimDesktop::set_window_text(WindowHandle w, const std::string& text) {
  std::lock_guard<std::mutex> lock(mu_);
  SimWindow* win = find(w);
  if (win) win->title = text;
  return win != nullptr;
}

std::string SimDesktop::class_name(WindowHandle w) {
  std::lock_guard<std::mutex> lock(mu_);
  const SimWindow* win = find(w);
  return win ? win->class_name : std::string();
}

bool SimDesktop::window_rect(WindowHandle w, KaRect& out) {
  std::lock_guard<std::mutex> lock(mu_);
  const SimWindow* win = find(w);
  if (win) out = win->rect;
  return win != nullptr;
}

uint32_t SimDesktop::style(WindowHandle w) {
  std::lock_guard<std::mutex> lock(mu_);
  const SimWindow* win = find(w);
  return win ? win->style : 0;
}

bool SimDesktop::set_style(WindowHandle w, uint32_t style) {
  std::lock_guard<std::mutex> lock(mu_);
  SimWindow* win = find(w);
  if (win) win->style = style;
  return win != nullptr;
}

bool SimDesktop::set_window_pos(WindowHandle w, WindowHandle insert_after, int x, int y, int cx,
                                int cy, uint32_t flags) {
  std::lock_guard<std::mutex> lock(mu_);
  SimWindow* win = find(w);
  if (!win) return false;
  if (!(flags & winval::SWP_NOMOVE)) {
    win->rect.right += x - win->rect.left;
    win->rect.bottom += y - win->rect.top;
    win->rect.left = x;
    win->rect.top = y;
  }
  if (!(flags & winval::SWP_NOSIZE)) {
    win->rect.right = win->rect.left + cx;
    win->rect.bottom = win->rect.top + cy;
  }
  if (flags & winval::SWP_SHOWWINDOW) win->visible = true;
  if (!(flags & winval::SWP_NOZORDER)) {
    if (insert_after == winval::HWND_TOPMOST) win->topmost = true;
    if (insert_after == winval::HWND_NOTOPMOST) win->topmost = false;
    if (insert_after == winval::HWND_TOPMOST || insert_after == winval::HWND_TOP) raise_locked(w);
  }
  return true;
}

bool SimDesktop::show_window(WindowHandle w, int command) {
  std::lock_guard<std::mutex> lock(mu_);
  SimWindow* win = find(w);
  if (!win) return false;
  const bool was_visible = win->visible;
  win->show_command = command;
  switch (command) {
    case winval::SW_HIDE:
      win->visible = false;
      break;
    case winval::SW_SHOWMINIMIZED:
    case winval::SW_MINIMIZE:
    case winval::SW_SHOWMINNOACTIVE:
      win->visible = true;
      win->minimized = true;
      break;
    case winval::SW_SHOWNORMAL:
    case winval::SW_SHOWMAXIMIZED:
    case winval::SW_RESTORE:
      win->visible = true;
      win->minimized = false;
      break;
    default:
      win->visible = true;
      break;
  }
  return was_visible;
}

bool SimDesktop::update_window(WindowHandle w) { return is_window(w); }

std::vector<WindowHandle> SimDesktop::top_level_windows() {
  std::lock_guard<std::mutex> lock(mu_);
  return order_;
}

WindowHandle SimDesktop::window_from_point(int x, int y) {
  std::lock_guard<std::mutex> lock(mu_);
  return window_from_point_locked(x, y);
}

WindowHandle SimDesktop::child_from_point(WindowHandle parent, int x, int y) {
  return child_from_point_ex(parent, x, y, 0);
}

uint32_t SimDesktop::window_thread(WindowHandle w, uint32_t* process_id) {
  std::lock_guard<std::mutex> lock(mu_);
  const SimWindow* win = find(w);
  if (process_id) *process_id = win ? win->process : 0;
  return win ? win->thread : 0;
}

bool SimDesktop::is_window_visible(WindowHandle w) {
  std::lock_guard<std::mutex> lock(mu_);
  const SimWindow* win = find(w);
  if (!win) return false;
  for (; win; win = find(win->parent)) {
    if (!win->visible) return false;
  }
  return true;
}

WindowHandle SimDesktop::child_from_point_ex(WindowHandle parent, int x, int y, uint32_t flags) {
  std::lock_guard<std::mutex> lock(mu_);
  const SimWindow* p = find(parent);
  if (!p) return 0;
  const KaRect client = client_screen_locked(*p);
  const int sx = client.left + x, sy = client.top + y;
  if (!p->rect.contains(sx, sy)) return 0;
  WindowHandle hit = parent;
  for (const auto& [h, win] : windows_) {
    if (win.parent != parent || !win.rect.contains(sx, sy)) continue;
    if ((flags & winval::CWP_SKIPINVISIBLE) && !win.visible) continue;
    if ((flags & winval::CWP_SKIPDISABLED) && !win.enabled) continue;
    hit = h;
  }
  return hit;
}

bool SimDesktop::client_rect(WindowHandle w, KaRect& out) {
  std::lock_guard<std::mutex> lock(mu_);
  const SimWindow* win = find(w);
  if (!win) return false;
  const KaRect c = client_screen_locked(*win);
  out = KaRect{0, 0, c.right - c.left, c.bottom - c.top};
  return true;
}

bool SimDesktop::client_to_screen(WindowHandle w, int32_t& x, int32_t& y) {
  std::lock_guard<std::mutex> lock(mu_);
  const SimWindow* win = find(w);
  if (!win) return false;
  const KaRect c = client_screen_locked(*win);
  x += c.left;
  y += c.top;
  return true;
}

bool SimDesktop::screen_to_client(WindowHandle w, int32_t& x, int32_t& y) {
  std::lock_guard<std::mutex> lock(mu_);
  const SimWindow* win = find(w);
  if (!win) return false;
  const KaRect c = client_screen_locked(*win);
  x -= c.left;
  y -= c.top;
  return true;
}

bool SimDesktop::is_window_enabled(WindowHandle w) {
  std::lock_guard<std::mutex> lock(mu_);
  const SimWindow* win = find(w);
  return win && win->enabled;
}

WindowHandle SimDesktop::root_window(WindowHandle w) {
  std::lock_guard<std::mutex> lock(mu_);
  const SimWindow* win = find(w);
  while (win && win->parent) win = find(win->parent);
  return win ? win->handle : 0;
}

bool SimDesktop::bring_window_to_top(WindowHandle w) {
  std::lock_guard<std::mutex> lock(mu_);
  if (!find(w)) return false;
  brought_to_top_.push_back(w);
  raise_locked(w);
  return true;
}

WindowHandle SimDesktop::capture_window() {
  std::lock_guard<std::mutex> lock(mu_);
  return find(capture_) ? capture_ : 0;
}

bool SimDesktop::set_foreground_window(WindowHandle w) {
  std::lock_guard<std::mutex> lock(mu_);
  if (refuse_foreground_ || !find(w)) return false;
  foreground_ = w;
  raise_locked(w);
  return true;
}

WindowHandle SimDesktop::set_focus(WindowHandle w) {
  std::lock_guard<std::mutex> lock(mu_);
  if (w != 0 && !find(w)) return 0;
  const WindowHandle previous = focus_;
  focus_ = w;
  return previous;
}

bool SimDesktop::lock_set_foreground_window(uint32_t code) {
  std::lock_guard<std::mutex> lock(mu_);
  lock_calls_.push_back(code);
  return true;
}

// --- IInput ---

uint32_t SimDesktop::map_virtual_key(uint32_t code, uint32_t map_type) {
  return SimKeyboard::map_virtual_key(code, map_type);
}

uintptr_t SimDesktop::install_keyboard_hook(KeyHookProc proc, void* context) {
  if (!proc) return 0;
  std::lock_guard<std::mutex> lock(mu_);
  const uintptr_t handle = next_hook_++;
  hooks_.push_back({handle, proc, context});
  return handle;
}

uintptr_t SimDesktop::install_mouse_hook(MouseHookProc proc, void* context) {
  if (!proc) return 0;
  std::lock_guard<std::mutex> lock(mu_);
  const uintptr_t handle = next_hook_++;
  mouse_hooks_.push_back({handle, proc, context});
  return handle;
}

bool SimDesktop::remove_hook(uintptr_t hook) {
  std::lock_guard<std::mutex> lock(mu_);
  auto same = [&](const Hook& h) { return h.handle == hook; };
  // A hook the system took away is forgotten, but removing it fails, as it does there.
  removed_hooks_.erase(std::remove_if(removed_hooks_.begin(), removed_hooks_.end(), same), removed_hooks_.end());
  auto it = std::find_if(hooks_.begin(), hooks_.end(), same);
  if (it != hooks_.end()) {
    hooks_.erase(it);
    return true;
  }
  auto m = std::find_if(mouse_hooks_.begin(), mouse_hooks_.end(), [&](const MouseHook& h) { return h.handle == hook; });
  if (m == mouse_hooks_.end()) return false;
  mouse_hooks_.erase(m);
  return true;
}

void SimDesktop::reinstall_keyboard_hook(uintptr_t hook) {
  std::lock_guard<std::mutex> lock(mu_);
  auto same = [&](const Hook& h) { return h.handle == hook; };
  auto gone = std::find_if(removed_hooks_.begin(), removed_hooks_.end(), same);
  if (gone == removed_hooks_.end()) return;  // still installed, or never ours
  hooks_.push_back(*gone);
  removed_hooks_.erase(gone);
}

bool SimDesktop::probe_keyboard_hook() {
  if (refuse_probes_) return false;
  ++probes_;
  KeyHookRecord r;
  r.vk = kHookProbeKey;
  r.flags = winval::LLKHF_UP | winval::LLKHF_INJECTED;
  r.time = last_input_.load() + 1;
  r.extra = kHookProbe;
  feed_key(winval::WM_KEYUP, r);
  return true;
}

uint32_t SimDesktop::last_input_time() { return last_input_.load(); }

bool SimDesktop::post_message(WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  {
    std::unique_lock<std::mutex> lock(mu_);
    if (stalled_.count(w)) {
      ++stalled_posts_;
      answered_.wait(lock, [&] { return stalled_.count(w) == 0; });
      --stalled_posts_;
    }
  }
  return deliver(w, message, wparam, lparam, false);
}

intptr_t SimDesktop::send_message(WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  {
    std::unique_lock<std::mutex> lock(mu_);
    answered_.wait(lock, [&] { return hung_.count(w) == 0; });
  }
  deliver(w, message, wparam, lparam, true);
  return 0;
}

bool SimDesktop::send_message_timeout(WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam,
                                      uint32_t timeout_ms, intptr_t* result) {
  if (result) *result = 0;
  {
    std::unique_lock<std::mutex> lock(mu_);
    if (!answered_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return hung_.count(w) == 0; })) {
      return false;
    }
  }
  return deliver(w, message, wparam, lparam, true);
}

bool SimDesktop::get_keyboard_state(uint8_t state[256]) {
  std::lock_guard<std::mutex> lock(mu_);
  const KeyboardState& s = *state_locked(current_thread_locked());
  std::memcpy(state, s.data(), s.size());
  ++state_reads_;
  return true;
}

bool SimDesktop::set_keyboard_state(const uint8_t state[256]) {
  std::lock_guard<std::mutex> lock(mu_);
  KeyboardState& s = *state_locked(current_thread_locked());
  std::memcpy(s.data(), state, s.size());
  ++state_writes_;
  return true;
}

uint64_t SimDesktop::keyboard_state_writes() const {
  std::lock_guard<std::mutex> lock(mu_);
  return state_writes_;
}

uint64_t SimDesktop::keyboard_state_reads() const {
  std::lock_guard<std::mutex> lock(mu_);
  return state_reads_;
}

uint64_t SimDesktop::attach_calls() const {
  std::lock_guard<std::mutex> lock(mu_);
  return attach_calls_;
}

bool SimDesktop::attach_thread_input(uint32_t attach, uint32_t to, bool on) {
  std::lock_guard<std::mutex> lock(mu_);
  ++attach_calls_;
  if (attach == 0 || to == 0 || attach == to) return false;
  if (failing_attaches_ > 0) {
    --failing_attaches_;
    return false;
  }
  const std::pair<uint32_t, uint32_t> edge = std::minmax(attach, to);
  if (on) {
    const StatePtr shared = state_locked(to);
    attachments_.insert(edge);
    for (uint32_t t : component_locked(attach)) states_[t] = shared;
    return true;
  }
  auto it = attachments_.find(edge);
  if (it == attachments_.end()) return false;
  attachments_.erase(it);
  const std::set<uint32_t> part = component_locked(attach);
  if (part.count(to) == 0) {
    // The threads that parted keep what they saw, in a state of their own.
    const StatePtr copy = std::make_shared<KeyboardState>(*state_locked(attach));
    for (uint32_t t : part) states_[t] = copy;
  }
  return true;
}

uint32_t SimDesktop::current_thread_id() {
  std::lock_guard<std::mutex> lock(mu_);
  return current_thread_locked();
}

bool SimDesktop::cursor_pos(int32_t& x, int32_t& y) {
  std::lock_guard<std::mutex> lock(mu_);
  x = cursor_x_;
  y = cursor_y_;
  return true;
}

void SimDesktop::move_cursor_absolute_locked(int32_t x, int32_t y) {
  cursor_x_ = static_cast<int32_t>((static_cast<int64_t>(x) * (kScreenWidth - 1) + 32767) / 65535);
  cursor_y_ = static_cast<int32_t>((static_cast<int64_t>(y) * (kScreenHeight - 1) + 32767) / 65535);
}

uint32_t SimDesktop::button_message(uint32_t flag) {
  switch (flag) {
    case winval::MOUSEEVENTF_LEFTDOWN: return winval::WM_LBUTTONDOWN;
    case winval::MOUSEEVENTF_LEFTUP: return winval::WM_LBUTTONUP;
    case winval::MOUSEEVENTF_RIGHTDOWN: return winval::WM_RBUTTONDOWN;
    case winval::MOUSEEVENTF_RIGHTUP: return winval::WM_RBUTTONUP;
    case winval::MOUSEEVENTF_MIDDLEDOWN: return winval::WM_MBUTTONDOWN;
    case winval::MOUSEEVENTF_MIDDLEUP: return winval::WM_MBUTTONUP;
    default: return 0;
  }
}

bool SimDesktop::send_mouse_input(uint32_t flags, int32_t x, int32_t y) {
  std::vector<MouseHook> chain;
  uint32_t message = winval::WM_MOUSEMOVE;
  MouseHookRecord record;
  WindowHandle target = 0;
  int32_t cx = 0, cy = 0;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if ((flags & winval::MOUSEEVENTF_MOVE) && (flags & winval::MOUSEEVENTF_ABSOLUTE)) {
      move_cursor_absolute_locked(x, y);
    }
    target = window_from_point_locked(cursor_x_, cursor_y_);
    mouse_inputs_.push_back({flags, x, y, cursor_x_, cursor_y_, target});
    for (uint32_t bit = winval::MOUSEEVENTF_LEFTDOWN; bit <= winval::MOUSEEVENTF_MIDDLEUP; bit <<= 1) {
      if (flags & bit) message = button_message(bit);
    }
    record = MouseHookRecord{cursor_x_, cursor_y_, 0, winval::LLMHF_INJECTED, 0};
    chain.assign(mouse_hooks_.rbegin(), mouse_hooks_.rend());
    if (const SimWindow* win = find(target)) {
      const KaRect c = client_screen_locked(*win);
      cx = cursor_x_ - c.left;
      cy = cursor_y_ - c.top;
    }
  }
  for (const MouseHook& h : chain) h.proc(h.context, 0, message, record);
  if (target != 0 && message != winval::WM_MOUSEMOVE) {
    deliver(target, message, 0, static_cast<intptr_t>((static_cast<uint32_t>(cy) << 16) | (static_cast<uint32_t>(cx) & 0xFFFF)),
            false);
  }
  return true;
}

bool SimDesktop::set_cursor_pos(int32_t x, int32_t y) {
  std::lock_guard<std::mutex> lock(mu_);
  cursor_x_ = x;
  cursor_y_ = y;
  cursor_moves_.emplace_back(x, y);
  return true;
}

// --- Inside ---

SimWindow* SimDesktop::find(WindowHandle w) {
  auto it = windows_.find(w);
  return it == windows_.end() ? nullptr : &it->second;
}

const SimWindow* SimDesktop::find(WindowHandle w) const {
  auto it = windows_.find(w);
  return it == windows_.end() ? nullptr : &it->second;
}

void SimDesktop::collect_tree(WindowHandle w, std::vector<WindowHandle>& out) const {
  out.push_back(w);
  for (const auto& [h, win] : windows_) {
    if (win.parent == w) collect_tree(h, out);
  }
}

void SimDesktop::destroy_locked(WindowHandle w) {
  if (!find(w)) return;
  std::vector<WindowHandle> tree;
  collect_tree(w, tree);
  for (WindowHandle h : tree) {
    windows_.erase(h);
    std::erase(order_, h);
    failing_posts_.erase(h);
    vanishing_.erase(h);
    if (foreground_ == h) foreground_ = 0;
    if (focus_ == h) focus_ = 0;
  }
}

void SimDesktop::raise_locked(WindowHandle w) {
  const SimWindow* win = find(w);
  while (win && win->parent) win = find(win->parent);
  if (!win) return;
  const WindowHandle top = win->handle;
  std::erase(order_, top);
  // Topmost windows stay above the others.
  auto at = order_.begin();
  if (!win->topmost) {
    while (at != order_.end() && find(*at)->topmost) ++at;
  }
  order_.insert(at, top);
}

WindowHandle SimDesktop::window_from_point_locked(int x, int y) const {
  for (WindowHandle top : order_) {
    const SimWindow* win = find(top);
    if (win->visible && win->rect.contains(x, y)) return deepest_child_locked(top, x, y);
  }
  return 0;
}

KaRect SimDesktop::client_screen_locked(const SimWindow& w) const {
  return KaRect{w.rect.left + w.frame.left, w.rect.top + w.frame.top, w.rect.right - w.frame.right,
                w.rect.bottom - w.frame.bottom};
}

WindowHandle SimDesktop::deepest_child_locked(WindowHandle w, int x, int y) const {
  WindowHandle hit = 0;
  for (const auto& [h, win] : windows_) {
    if (win.parent == w && win.visible && win.rect.contains(x, y)) hit = h;
  }
  return hit ? deepest_child_locked(hit, x, y) : w;
}

SimDesktop::StatePtr& SimDesktop::state_locked(uint32_t thread) {
  StatePtr& s = states_[thread];
  if (!s) s = std::make_shared<KeyboardState>();
  return s;
}

uint32_t SimDesktop::current_thread_locked() {
  auto [it, fresh] = os_threads_.try_emplace(std::this_thread::get_id(), 0);
  if (fresh) {
    it->second = next_thread_;
    next_thread_ += 4;
  }
  return it->second;
}

std::set<uint32_t> SimDesktop::component_locked(uint32_t thread) const {
  std::set<uint32_t> seen{thread};
  std::vector<uint32_t> todo{thread};
  while (!todo.empty()) {
    const uint32_t t = todo.back();
    todo.pop_back();
    for (const auto& [a, b] : attachments_) {
      const uint32_t other = a == t ? b : b == t ? a : 0;
      if (other != 0 && seen.insert(other).second) todo.push_back(other);
    }
  }
  return seen;
}

bool SimDesktop::deliver(WindowHandle w, uint32_t message, uintptr_t wparam, intptr_t lparam,
                         bool sent) {
  std::lock_guard<std::mutex> lock(mu_);
  const SimWindow* win = find(w);
  if (!win) return false;
  if (!sent) {
    auto failing = failing_posts_.find(w);
    if (failing != failing_posts_.end() && failing->second > 0) {
      --failing->second;
      return false;
    }
  }
  if (logging_) {
    SimMessage m;
    m.order = next_order_++;
    m.message = message;
    m.wparam = wparam;
    m.lparam = lparam;
    m.sent = sent;
    m.keys = *state_locked(win->thread);
    logs_[w].push_back(m);
  }
  auto vanishing = vanishing_.find(w);
  if (vanishing != vanishing_.end() && --vanishing->second <= 0) destroy_locked(w);
  return true;
}
