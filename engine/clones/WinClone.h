#pragma once
// A game window on this PC. Keys reach it as posted key messages with a message
// parameter rebuilt as the system would make it, while the game's thread sees the
// key's modifiers in its keyboard state (its input is attached to ours for the
// post, or for good while a delivery lane holds it). Title, minimise, restore and quit go to the top-level window: a game that
// renders into a child window gets its keys there and its commands at the top.

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/clones/Clone.h"
#include "engine/clones/CloneContext.h"
#include "engine/clones/CloneKeymaps.h"
#include "engine/clones/KeyDelays.h"
#include "foundation/KaString.h"

class IInput;
class ISystem;

class WinClone : public Clone {
 public:
  // Longest display name that still goes into the window's title.
  static constexpr size_t kMaxTitleName = 100;
  // Longest free text of the status.
  static constexpr size_t kMaxStatusText = 1024;
  // Tries of one post before the key is given up for this window.
  static constexpr int kPostTries = 3;

  WinClone(CloneContext& context, WindowHandle window, bool local, int32_t kind);
  ~WinClone() override;

  void applyTitle() override;
  void announceName() override;
  std::string getStatus() override;
  void setStatus(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void windowCommand(int32_t code, int32_t a, int32_t b, const char* text) override;
  // The fake cursor (ICursors, named by this clone's identifier).
  void makeCursor() override;
  void hideCursor() override;
  void moveCursor(int32_t x, int32_t y) override;
  void refreshWindowText() override;
  void bringToFront() override;
  void minimise() override;
  void deliverKey(uint32_t message, const Key& key) override;
  void deliverHookedKey(uint32_t message, const Key& key, uint64_t hookedUs) override;
  int64_t keyDelayUs() const override { return delays_.medianUs(); }
  void postMessage(uint32_t message, uintptr_t wparam, intptr_t lparam) override;
  void deliverRoundRobinKey(uint32_t message, const Key& key) override;
  void postMessagePair(uint32_t message, uintptr_t wparam, intptr_t lparam) override;
  void closeApplication() override;
  void reloadKeymaps() override;
  void restore() override;
  void setCurrent(bool on) override;
  void syncKeyboardState(int32_t modifiers) override;
  void clearModifiers(int32_t modifiers) override;
  void holdGameInput(bool on) override;
  void togglePassMice() override;
  void togglePassOnlyHotstrings() override;
  void toggleRoundRobin() override;
  void toggleSuspended() override;

  uint32_t id() const override { return id_; }
  int32_t kind() const override { return kind_; }
  bool localWindow() const override { return local_; }
  WindowHandle window() const override { return window_; }
  WindowHandle topWindow() const override { return top_; }
  bool current() const override { return current_; }
  bool suspended() const override { return suspended_; }
  bool receiveOnly() const override { return receiveOnly_; }
  bool passOnlyHotstrings() const override { return passOnlyHotstrings_; }
  bool inRoundRobin() const override { return inRoundRobin_; }
  bool passMice() const { return passMice_; }
  Key bringToTopKey() const override;
  Key translateOutward(const Key& key) const override { return keymaps_.translateOutward(key); }
  bool translateInward(const Key& key, Key& out) const override {
    return keymaps_.translateInward(key, out);
  }

  void setReceiveOnly(bool on) { receiveOnly_ = on; }
  void setBringToTopKey(const Key& key);
  // Gives the clone a base keymap file (the status text shows its name); the
  // keymap loader's result: 0, -1 empty path, -2 the file cannot be read.
  int giveKeymap(const char* path);
  // Gives the clone the keymap of the screen region it is shown in, on top of its
  // base keymap (empty: none); the loader's result for path.
  int giveRegionKeymap(const char* path);

  KaString windowText;
  KaString windowTextCopy;
  // Every change is announced to the peers at once, under their lock: whoever
  // changes it under the clone list's gate takes the peers' lock first.
  KaString displayName;
  KaString status;
  CloneKeymaps& keymaps() { return keymaps_; }
  uint32_t created() const { return created_; }

  // The message parameter that goes with a key message: scan code, repeat count 1,
  // previous-state and transition bits, and the Alt context bit. Then the code and
  // extended bit as the game expects them (generic Shift, Ctrl, Alt unless the
  // left and right sides are told apart).
  static uint32_t messageParam(IInput& input, uint32_t message, const Key& key, bool repeat);
  static void gameCode(uint32_t& code, uint32_t& lparam, bool distinguishLR);

 private:
  // The first four characters of the status: current, round robin, suspended, hotstrings only.
  std::string prefix() const;
  void rewritePrefix();
  bool topExists();
  bool repeatOf(uint32_t message, const Key& key);
  // deliverKey; hookedUs != 0: the time from then to the post is noted.
  void deliver(uint32_t message, const Key& key, uint64_t hookedUs);
  bool post(uint32_t message, uintptr_t wparam, intptr_t lparam);
  // Runs f with our thread's input attached to the game's (when the system lets it).
  template <typename F>
  void withGameInput(F&& f);
  void settleAfterPost(bool stateChanged);
  // Reads the thread's keyboard state, lets edit change it and writes it back when
  // it changed (true then).
  template <typename F>
  bool editKeyboardState(F&& edit);
  // The state shows exactly these modifiers; true when it had to be written.
  bool showModifiers(int32_t modifiers);
  // True when the state is known to show exactly these modifiers (see shown_).
  bool shows(int32_t modifiers) const;
  // The key's message, built as the game expects it, posted; its delay noted.
  void postKey(uint32_t message, const Key& key, bool repeat, uint64_t hookedUs, bool stateChanged);
  // Reads what the state shows of the modifiers (a thread that stays joined does so
  // once, when it joins).
  void readShownModifiers();
  // The game window's thread, asked of the system once.
  uint32_t gameThread();

  CloneContext& context_;
  IWindows& windows_;
  IInput& input_;
  ISystem& system_;
  WindowHandle window_;
  WindowHandle top_;
  std::atomic<bool> current_{false};
  std::atomic<bool> suspended_{false};
  std::atomic<bool> passOnlyHotstrings_{false};
  std::atomic<bool> passMice_{true};
  std::atomic<bool> inRoundRobin_{true};
  std::atomic<bool> receiveOnly_{false};
  // The game window's thread, asked of the system once (a window never changes its
  // thread; the question goes through the Wine server on every key otherwise).
  std::atomic<uint32_t> gameThread_{0};
  // The thread that stays joined to the game's input (holdGameInput), 0 when none.
  std::atomic<uint32_t> holder_{0};
  // The holder posted a key at lastPostMs_ and has not changed the state since.
  std::atomic<bool> unsettled_{false};
  std::atomic<uint32_t> lastPostMs_{0};
  // The modifiers the game's thread shows in its keyboard state, as this clone last
  // read or wrote them, at a count of the user's modifier changes (EngineModes::
  // modifierChanges). While the count stands nothing else changes those bits (not
  // the user, nor Wine bringing a thread's state in line with the desktop's), so a
  // key with the same modifiers needs neither a read nor a write of the state, each
  // a round trip to the Wine server. Only the thread typing into the window (its
  // lane, or the deciding thread on the sequential path) touches it.
  struct ShownModifiers {
    bool known = false;
    int32_t bits = 0;
    uint32_t changes = 0;
  };
  ShownModifiers shown_;
  KeyDelays delays_;
  int32_t kind_;
  bool local_;
  uint32_t created_;
  uint32_t lastMessage_ = 0;
  Key lastKey_;
  Key bringToTop_;
  mutable MutexGate keyGate_;  // guards bringToTop_
  uint32_t id_;
  CloneKeymaps keymaps_;
  Callback* nameWatch_ = nullptr;
};
