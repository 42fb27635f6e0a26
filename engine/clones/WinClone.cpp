#include "engine/clones/WinClone.h"

#include <cstdarg>
#include <cstring>
#include <cstdio>
#include <vector>

#include "engine/EngineModes.h"
#include "engine/clones/HeldKeys.h"
#include "engine/clones/ICloneRegistry.h"
#include "engine/clones/RoundRobinMembers.h"
#include "engine/keys/PressTable.h"
#include "engine/settings/Settings.h"
#include "foundation/Observers.h"
#include "foundation/TextCase.h"
#include "platform/IInput.h"
#include "platform/ISystem.h"
#include "platform/Platform.h"
#include "platform/WinValues.h"

namespace {

constexpr uint32_t kPreviousState = 0x40000000;
constexpr uint32_t kAltContext = 0x20000000;
constexpr uint32_t kExtended = 0x1000000;
// A parent chain longer than this is a broken window tree, not a game.
constexpr int kMaxDepth = 64;

bool keyDownMessage(uint32_t m) { return m == winval::WM_KEYDOWN || m == winval::WM_SYSKEYDOWN; }
bool keyUpMessage(uint32_t m) { return m == winval::WM_KEYUP || m == winval::WM_SYSKEYUP; }

// The codes the system marks as extended keys when they reach a window.
bool extendedCode(uint32_t code) {
  return code == 17 || (code >= 33 && code <= 40) || code == 45 || code == 46 || code == 111 ||
         code == 165;
}

WindowHandle topOf(IWindows& windows, WindowHandle w) {
  WindowHandle top = w;
  for (int i = 0; i < kMaxDepth; ++i) {
    const WindowHandle up = windows.parent(top);
    if (up == 0) break;
    top = up;
  }
  return top;
}

struct GenericModifier {
  uint32_t code;
  int32_t bits;
};
constexpr GenericModifier kGenericModifiers[] = {
    {winval::VK_CONTROL, Key::kLCtrl | Key::kRCtrl},
    {winval::VK_SHIFT, Key::kLShift | Key::kRShift},
    {winval::VK_MENU, Key::kLAlt | Key::kRAlt},
};

void setHighBit(uint8_t& entry, bool down) {
  entry = down ? static_cast<uint8_t>(entry | 0x80) : static_cast<uint8_t>(entry & 0x7F);
}

}  // namespace

WinClone::WinClone(CloneContext& context, WindowHandle window, bool local, int32_t kind)
    : context_(context),
      windows_(*context.platform.windows),
      input_(*context.platform.input),
      system_(*context.platform.system),
      window_(window),
      top_(window ? topOf(windows_, window) : 0),
      kind_(kind),
      local_(local),
      created_(system_.time_ms()),
      id_(context.registry.newCloneId()),
      keymaps_(context.keymaps, context.platform.input) {
  if (top_ && windows_.is_window(top_)) {
    windowText = windows_.window_text(top_).c_str();
    windowTextCopy = windowText;
  }
  displayName = "<click to set>";
  rewritePrefix();
  // Every new display name goes to the peers.
  nameWatch_ = displayName.changes().add(new PokeObserver<WinClone>(this, &WinClone::announceName));
}

WinClone::~WinClone() {
  // Unsubscribe first: a name cleared on the way out is no news for the peers.
  if (Callback* cb = displayName.changes().remove_by_target(this)) delete cb;
  displayName.clear();
  context_.cursors->closeCursor(id_);
}

// ---------------------------------------------------------------- texts

void WinClone::applyTitle() {
  const std::string name = displayName.c_str();
  if (name.size() > kMaxTitleName || ka_stricmp(name.c_str(), windowText.c_str()) == 0) {
    return;
  }
  std::string title;
  if (!name.empty()) {
    title = std::string(windowText.c_str()) + " (" + name + ")";
  } else {
    displayName = windowText;
    title = windowText.c_str();
  }
  if (topExists()) windows_.set_window_text(top_, title);
}

void WinClone::announceName() { context_.peers->announceName(id(), displayName.c_str()); }

// Set from the engine's threads, read by the clone list's: a copy under the text's gate.
std::string WinClone::getStatus() { return status.copy(); }

void WinClone::setStatus(const char* format, ...) {
  char text[kMaxStatusText + 1];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format ? format : "", args);
  va_end(args);
  if (n < 0) text[0] = '\0';
  status = (prefix() + text).c_str();
}

std::string WinClone::prefix() const {
  std::string p(4, ' ');
  if (current_) p[0] = '*';
  if (!inRoundRobin_) p[1] = 'x';
  if (suspended_) p[2] = 's';
  if (passOnlyHotstrings_) p[3] = '-';
  return p;
}

void WinClone::rewritePrefix() { setStatus("%s", keymaps_.statusText().c_str()); }

void WinClone::refreshWindowText() {
  if (topExists()) {
    windowText = windows_.window_text(top_).c_str();
    windowTextCopy = windowText;
    displayName = windowText;
  } else {
    windowTextCopy = "";
    displayName = "<click to set>";
  }
}

// ---------------------------------------------------------------- window commands

bool WinClone::topExists() { return top_ != 0 && windows_.is_window(top_); }

void WinClone::windowCommand(int32_t code, int32_t, int32_t, const char*) {
  switch (code) {
    case kCmdBringToFront: bringToFront(); break;
    case kCmdCloseApplication: closeApplication(); break;
    case kCmdMinimise: minimise(); break;
    case kCmdRestore: restore(); break;
    default: break;
  }
}

void WinClone::bringToFront() {
  if (topExists()) context_.registry.bringToFront(window_);
}

void WinClone::minimise() {
  if (topExists()) windows_.show_window(top_, winval::SW_SHOWMINIMIZED);
}

void WinClone::closeApplication() {
  // WM_QUIT rather than WM_CLOSE: a game may ask "really quit?" on close.
  if (topExists()) input_.post_message(top_, winval::WM_QUIT, 0, 0);
}

void WinClone::restore() {
  if (!topExists()) return;
  windows_.show_window(top_, winval::SW_SHOWNORMAL);
  windows_.set_window_pos(top_, winval::HWND_NOTOPMOST, 0, 0, 0, 0,
                          winval::SWP_SHOWWINDOW | winval::SWP_NOMOVE | winval::SWP_NOSIZE);
  windows_.set_focus(window_);
}

// ---------------------------------------------------------------- the fake cursor

void WinClone::makeCursor() { context_.cursors->makeCursor(id_); }
void WinClone::hideCursor() { context_.cursors->hideCursor(id_); }
void WinClone::moveCursor(int32_t x, int32_t y) { context_.cursors->moveCursor(id_, x, y); }

// ---------------------------------------------------------------- keys

uint32_t WinClone::messageParam(IInput& input, uint32_t message, const Key& key, bool repeat) {
  uint32_t l = (input.map_virtual_key(key.code(), winval::MAPVK_VK_TO_VSC) << 16) + 1;
  if (keyDownMessage(message) && repeat) l += kPreviousState;
  if (keyUpMessage(message)) l -= kPreviousState;  // sets bits 30 and 31
  if (key.modifiers() & (Key::kLAlt | Key::kRAlt)) l += kAltContext;
  return l;
}

void WinClone::gameCode(uint32_t& code, uint32_t& lparam, bool distinguishLR) {
  if (!distinguishLR && code >= winval::VK_LSHIFT && code <= winval::VK_RMENU) {
    static constexpr uint32_t kGeneric[] = {winval::VK_SHIFT, winval::VK_SHIFT, winval::VK_CONTROL,
                                            winval::VK_CONTROL, winval::VK_MENU, winval::VK_MENU};
    code = kGeneric[code - winval::VK_LSHIFT];
    if (code == winval::VK_CONTROL) lparam += kExtended;
    return;
  }
  if (extendedCode(code)) lparam += kExtended;
}

bool WinClone::repeatOf(uint32_t message, const Key& key) {
  const bool repeat = message == lastMessage_ && key.code() == lastKey_.code() &&
                      key.modifiers() == lastKey_.modifiers();
  lastMessage_ = message;
  lastKey_ = key;
  return repeat;
}

uint32_t WinClone::gameThread() {
  return gameThread_ != 0 ? gameThread_.load() : (gameThread_ = windows_.window_thread(window_));
}

// A lane that stays joined spares the two attach calls of every key (each a round
// trip to the system's window server under Wine).
// Joining, the thread reads the game's keyboard state and asks for a scan code once:
// what its first key would otherwise pay for (under Wine a thread's first question
// about keys opens its own connection to the window system, a few milliseconds).
void WinClone::holdGameInput(bool on) {
  const uint32_t self = input_.current_thread_id();
  if (!on) {
    if (holder_ == self && gameThread_ != 0) input_.attach_thread_input(self, gameThread_, false);
    if (holder_ == self) holder_ = 0;
    shown_.known = false;
    return;
  }
  const uint32_t game = gameThread();
  if (holder_ == 0 && game != 0 && input_.attach_thread_input(self, game, true)) holder_ = self;
  if (holder_ != self) return;
  readShownModifiers();
  input_.map_virtual_key(winval::VK_SHIFT, winval::MAPVK_VK_TO_VSC);
}

void WinClone::readShownModifiers() {
  const uint32_t changes = context_.modes.modifierChanges.load();
  uint8_t state[256] = {};
  input_.get_keyboard_state(state);
  int32_t bits = 0;
  for (const PressTable::ModifierKey& m : PressTable::kModifierOrder) {
    if (state[m.code] & 0x80) bits |= m.bit;
  }
  shown_ = {true, bits, changes};
}

template <typename F>
void WinClone::withGameInput(F&& f) {
  const uint32_t self = input_.current_thread_id();
  if (holder_ == self) {
    f();
    return;
  }
  const uint32_t gameThread = this->gameThread();
  // Our thread joins the game's input (not the game's thread ours): the keyboard
  // state is shared either way, but under Wine the other order loses the
  // foreground window for good once the game typed into is detached again.
  const bool attached = gameThread != 0 && input_.attach_thread_input(self, gameThread, true);
  f();
  if (attached) input_.attach_thread_input(self, gameThread, false);
}

// A window that is gone is found by its failed post, not asked after on every key
// (another round trip to the window server per key and window under Wine).
void WinClone::deliverKey(uint32_t message, const Key& key) { deliver(message, key, 0); }

// A peer's window (derived from this class) types its keys its own way, untimed.
void WinClone::deliverHookedKey(uint32_t message, const Key& key, uint64_t hookedUs) {
  if (!localWindowClone()) {
    deliverKey(message, key);
    return;
  }
  deliver(message, key, hookedUs);
}

// Only the keyboard state needs the game's input joined: a key whose modifiers the
// state shows already is just posted (joining and leaving for it are two more round
// trips to the Wine server per window on the sequential path).
void WinClone::deliver(uint32_t message, const Key& key, uint64_t hookedUs) {
  if (suspended_ || top_ == 0) return;
  const bool repeat = repeatOf(message, key);
  if (shows(key.modifiers())) {
    postKey(message, key, repeat, hookedUs, false);
    return;
  }
  withGameInput([&] { postKey(message, key, repeat, hookedUs, showModifiers(key.modifiers())); });
}

void WinClone::postKey(uint32_t message, const Key& key, bool repeat, uint64_t hookedUs, bool stateChanged) {
  uint32_t code = key.code();
  uint32_t l = messageParam(input_, message, key, repeat);
  gameCode(code, l, context_.settings.distinguishLR != 0);
  // Zero-extended, as the system's own key messages carry it.
  if (!post(message, code, static_cast<intptr_t>(static_cast<uintptr_t>(l)))) return;
  if (hookedUs != 0) {
    const uint64_t now = system_.time_us();
    delays_.note(now > hookedUs ? now - hookedUs : 0);
  }
  settleAfterPost(stateChanged);
}

bool WinClone::shows(int32_t modifiers) const {
  return shown_.known && shown_.changes == context_.modes.modifierChanges.load() && shown_.bits == modifiers;
}

void WinClone::clearModifiers(int32_t modifiers) {
  if (suspended_ || top_ == 0) return;
  const uint32_t changes = context_.modes.modifierChanges.load();
  if (shown_.known && shown_.changes == changes && (shown_.bits & modifiers) == 0) return;  // none shows
  withGameInput([&] {
    int32_t down = 0;
    editKeyboardState([&](uint8_t (&state)[256]) {
      for (const PressTable::ModifierKey& m : PressTable::kModifierOrder) {
        if (modifiers & m.bit) setHighBit(state[m.code], false);
        if (state[m.code] & 0x80) down |= m.bit;
      }
      // A generic key is down while either of its sides is.
      for (const GenericModifier& g : kGenericModifiers) {
        if (modifiers & g.bits) setHighBit(state[g.code], (down & g.bits) != 0);
      }
    });
    shown_ = {true, down, changes};
  });
}

void WinClone::syncKeyboardState(int32_t modifiers) { showModifiers(modifiers); }

bool WinClone::showModifiers(int32_t modifiers) {
  const uint32_t changes = context_.modes.modifierChanges.load();
  if (shows(modifiers)) return false;
  const bool wrote = editKeyboardState([&](uint8_t (&state)[256]) {
    for (const PressTable::ModifierKey& m : PressTable::kModifierOrder) {
      setHighBit(state[m.code], (modifiers & m.bit) != 0);
    }
    for (const GenericModifier& g : kGenericModifiers) {
      setHighBit(state[g.code], (modifiers & g.bits) != 0);
    }
  });
  shown_ = {true, modifiers, changes};
  return wrote;
}

// Writing the state is a round trip to the window server, and so is reading it: a
// key whose modifiers the state already shows leaves it alone (see shown_).
template <typename F>
bool WinClone::editKeyboardState(F&& edit) {
  uint8_t state[256] = {};
  input_.get_keyboard_state(state);
  uint8_t before[256];
  std::memcpy(before, state, sizeof state);
  edit(state);
  if (std::memcmp(before, state, sizeof before) == 0) return false;
  // The game reads the state when it takes a key, a moment after the post: the
  // state of a key posted within the last millisecond is not changed yet.
  if (unsettled_ && system_.time_ms() - lastPostMs_ < 2) system_.sleep_ms(1);
  unsettled_ = false;
  input_.set_keyboard_state(state);
  return true;
}

// A thread joined for this key alone waits before it leaves, so that the game
// reads the key's state while it is still shared; a key that changed nothing in the
// state has nothing to wait for. A thread that stays joined (a lane) leaves the
// state as it is until a later key changes it: only that change waits for the game
// (see editKeyboardState), and keys that change nothing follow each other at once.
void WinClone::settleAfterPost(bool stateChanged) {
  if (holder_ != input_.current_thread_id()) {
    if (stateChanged) system_.sleep_ms(1);
    return;
  }
  unsettled_ = true;
  lastPostMs_ = system_.time_ms();
}

bool WinClone::post(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  for (int i = 0; i < kPostTries; ++i) {
    if (input_.post_message(window_, message, wparam, lparam)) return true;
    if (!windows_.is_window(window_)) return false;  // gone: no use trying again
    system_.sleep_ms(1);
  }
  return false;
}

void WinClone::postMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (!suspended_) post(message, wparam, lparam);
}

void WinClone::deliverRoundRobinKey(uint32_t message, const Key& key) { deliverKey(message, key); }

void WinClone::postMessagePair(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  postMessage(message, wparam, lparam);
}

// ---------------------------------------------------------------- state

void WinClone::reloadKeymaps() {
  keymaps_.reloadKeymaps();
  rewritePrefix();
}

int WinClone::giveKeymap(const char* path) {
  const int result = keymaps_.setBaseKeymapFile(path, true);
  rewritePrefix();
  return result;
}

int WinClone::giveRegionKeymap(const char* path) {
  const int result = keymaps_.setRegionKeymapFile(path);
  rewritePrefix();
  return result;
}

Key WinClone::bringToTopKey() const {
  GateLock lock(keyGate_);
  return bringToTop_;
}

void WinClone::setBringToTopKey(const Key& key) {
  GateLock lock(keyGate_);
  bringToTop_ = key;
}

void WinClone::setCurrent(bool on) {
  current_ = on;
  rewritePrefix();
}

void WinClone::togglePassMice() { passMice_ = !passMice_; }

void WinClone::togglePassOnlyHotstrings() {
  passOnlyHotstrings_ = !passOnlyHotstrings_;
  rewritePrefix();
}

void WinClone::toggleRoundRobin() {
  inRoundRobin_ = !inRoundRobin_;
  if (inRoundRobin_) context_.roundRobin.add(id_, true);
  else context_.roundRobin.remove(id_, true);
  rewritePrefix();
}

void WinClone::toggleSuspended() {
  // A suspended window gets nothing, key-ups neither: what it holds goes up first.
  if (!suspended_) context_.heldKeys.letGoWindow(*this);
  suspended_ = !suspended_;
  rewritePrefix();
}
