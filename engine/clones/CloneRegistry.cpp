#include "engine/clones/CloneRegistry.h"

#include <memory>
#include <utility>

#include "engine/EngineModes.h"
#include "engine/clones/Clone.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/RoundRobinMembers.h"
#include "engine/clones/WinClone.h"
#include "engine/keys/KeymapCache.h"
#include "platform/IInput.h"
#include "platform/Platform.h"
#include "platform/WinValues.h"

template <typename F>
int CloneRegistry::withClone(uint32_t id, F&& f) {
  GateLock lock(clones_.gate());
  Clone* clone = clones_.findById(id);
  return clone ? f(*clone) : -1;
}

template <typename F>
int CloneRegistry::withCloneTellingPeers(uint32_t id, F&& f) {
  GateLock peerLock(peers_->peerLock());
  return withClone(id, std::forward<F>(f));
}

CloneRegistry::CloneRegistry(Platform& platform, Settings& settings, KeymapCache& keymaps, EngineModes& modes,
                             CloneList& clones, RoundRobinMembers& roundRobin, Component<IPeers>& peers,
                             HeldKeys& heldKeys, Component<ICursors>& cursors)
    : platform_(platform),
      modes_(modes),
      clones_(clones),
      roundRobin_(roundRobin),
      peers_(peers),
      ids_(*platform.system, clones),
      context_{platform, settings, keymaps, peers, roundRobin, *this, heldKeys, cursors, modes} {}

Clone* CloneRegistry::findClone(WindowHandle window) { return clones_.findOwner(window, false); }

int CloneRegistry::addWindowClone(WindowHandle window, bool excludeRoundRobin, const char* name,
                                  bool alwaysOnTop, bool lockInFg, bool receiveOnly, bool updateExisting,
                                  const Key& bringToTop) {
  if (window == 0) return -1;
  const char* shown = (name && *name) ? name : "unknown";
  // The peers' lock before the list's: adding tells the peers.
  GateLock peerLock(peers_->peerLock());
  GateLock listLock(clones_.gate());
  if (Clone* existing = clones_.findOwner(window, true)) {
    if (updateExisting) {
      updateExistingClone(*existing, excludeRoundRobin, shown, alwaysOnTop, lockInFg, receiveOnly,
                          bringToTop);
    }
    return 0;
  }
  // findOwner has also found any window clone with the same top-level window.
  auto clone = std::make_unique<WinClone>(context_, window, true, Clone::kLocalWindow);
  clone->displayName = shown;
  WinClone* added = clone.get();
  if (!clones_.insert(added)) return 0;
  clone.release();
  roundRobin_.add(added->id(), true);
  added->announceName();
  if (excludeRoundRobin) added->toggleRoundRobin();
  if (alwaysOnTop) makeTopmost(added->topWindow());
  added->setReceiveOnly(receiveOnly);
  added->setBringToTopKey(bringToTop);
  if (lockInFg) lockInForeground(window, true);
  return 0;
}

void CloneRegistry::updateExistingClone(Clone& clone, bool excludeRoundRobin, const char* name,
                                        bool alwaysOnTop, bool lockInFg, bool receiveOnly,
                                        const Key& bringToTop) {
  auto* win = dynamic_cast<WinClone*>(&clone);
  if (!win) return;
  win->setReceiveOnly(receiveOnly);
  win->setBringToTopKey(bringToTop);
  win->windowText = name;
  // The rotation follows the clone's own flag: an included clone is told to the
  // peers again (or excluded when the launch asks), an excluded one stays out.
  if (excludeRoundRobin && win->inRoundRobin()) win->toggleRoundRobin();
  else if (win->inRoundRobin()) roundRobin_.add(win->id(), true);
  if (alwaysOnTop) makeTopmost(win->topWindow());
  if (lockInFg) lockInForeground(win->window(), true);
  win->announceName();
}

void CloneRegistry::makeTopmost(WindowHandle window) {
  platform_.windows->set_window_pos(window, winval::HWND_TOPMOST, 0, 0, 0, 0,
                                    winval::SWP_ASYNCWINDOWPOS | winval::SWP_NOMOVE | winval::SWP_NOSIZE);
}

void CloneRegistry::removeCloneById(uint32_t id, bool notifyPeers) {
  GateLock peerLock(peers_->peerLock());
  roundRobin_.erase(id);
  clones_.remove(id);
  if (notifyPeers) peers_->sendCloneGone(id);
}

void CloneRegistry::removeByUser(uint32_t id) {
  GateLock peerLock(peers_->peerLock());
  const int found = withClone(id, [](Clone& clone) {
    clone.release();
    return 0;
  });
  if (found == 0) removeCloneById(id, true);
}

bool CloneRegistry::bringToFront(WindowHandle window) {
  IWindows& windows = *platform_.windows;
  if (window == 0 || window == modes_.lastForeground || !windows.is_window(window) || modes_.keyHeld ||
      modes_.mouseButtonState != 0) {
    return false;
  }
  // A game that does not take its messages (loading, not responding) costs at most
  // the time-out: the caller may hold the clone list or the peers' lock.
  IInput& input = *platform_.input;
  input.send_message_timeout(window, winval::WM_ACTIVATEAPP, 1, 0, kActivateTimeoutMs);
  input.send_message_timeout(window, winval::WM_ACTIVATE, 1, 0, kActivateTimeoutMs);
  if (!windows.set_foreground_window(window)) return false;
  GateLock lock(clones_.gate());
  if (Clone* old = clones_.current()) old->setCurrent(false);
  Clone* now = findClone(window);
  clones_.setCurrent(now);
  if (now) now->setCurrent(true);
  return true;
}

void CloneRegistry::lockInForeground(WindowHandle window, bool on) {
  if (!findClone(window)) return;
  IInput& input = *platform_.input;
  IWindows& windows = *platform_.windows;
  const uint32_t self = input.current_thread_id();
  const uint32_t game = windows.window_thread(window);
  const bool attached = windows.foreground_window() != 0 && game != 0 && input.attach_thread_input(self, game, true);
  windows.lock_set_foreground_window(on ? winval::LSFW_LOCK : winval::LSFW_UNLOCK);
  if (attached) input.attach_thread_input(self, game, false);
}

int CloneRegistry::windowCommand(uint32_t id, int32_t code, int32_t a, int32_t b, const char* text) {
  return withClone(id, [&](Clone& clone) {
    if (clone.kind() != Clone::kLocalWindow) return -1;
    clone.windowCommand(code, a, b, text);
    return 0;
  });
}

int CloneRegistry::applyCloneUpdate(uint32_t id, int32_t code, int32_t a, int32_t b, const char* text) {
  return withClone(id, [&](Clone& clone) {
    clone.applyUpdate(code, a, b, text);
    return 0;
  });
}

int CloneRegistry::cloneCommand(uint32_t id, IEngineControl::CloneCommand command) {
  using C = IEngineControl::CloneCommand;
  if (command == C::kToggleRoundRobin) {
    return withCloneTellingPeers(id, [](Clone& clone) {
      clone.toggleRoundRobin();
      return 0;
    });
  }
  return withClone(id, [&](Clone& clone) {
    switch (command) {
      case C::kBringToFront: clone.bringToFront(); break;
      case C::kCloseApplication: clone.closeApplication(); break;
      case C::kMinimise: clone.minimise(); break;
      case C::kRestore: clone.restore(); break;
      case C::kToggleSuspended: clone.toggleSuspended(); break;
      case C::kTogglePassOnlyHotstrings: clone.togglePassOnlyHotstrings(); break;
      case C::kTogglePassMice: clone.togglePassMice(); break;
      case C::kReloadKeymaps: clone.reloadKeymaps(); break;
      case C::kToggleRoundRobin: break;
    }
    return 0;
  });
}

void CloneRegistry::closeAllApplications() {
  clones_.forEach([](Clone& clone) { clone.closeApplication(); });
}

int CloneRegistry::runCommandOnPeer(uint32_t id, const std::string& text) {
  // The clone sends through its link.
  return withCloneTellingPeers(id, [&](Clone& clone) {
    if (clone.kind() != Clone::kPeerPc) return -1;
    clone.windowCommand(Clone::kCmdCommandLine, 0, 0, text.c_str());
    return 0;
  });
}

int CloneRegistry::renameClone(uint32_t id, const std::string& name) {
  // The new name goes to the peers at once.
  return withCloneTellingPeers(id, [&](Clone& clone) {
    auto* window = dynamic_cast<WinClone*>(&clone);
    if (!window || !clone.localWindowClone()) return -1;
    window->displayName = name.c_str();
    return 0;
  });
}

int CloneRegistry::setCloneKeymap(uint32_t id, const std::string& path) {
  return withClone(id, [&](Clone& clone) {
    auto* window = dynamic_cast<WinClone*>(&clone);
    if (!window || !clone.localWindowClone()) return -1;
    // An empty path is how the keymaps say "none".
    return window->giveKeymap(path.c_str()) == -2 ? -2 : 0;
  });
}

void CloneRegistry::reloadAllKeymaps() {
  context_.keymaps.reloadAll();
  clones_.forEach([](Clone& clone) { clone.reloadKeymaps(); });
}

int CloneRegistry::giveKeymapToWindow(WindowHandle window, const char* path) {
  if (!path || !*path || window == 0) return 0;
  GateLock lock(clones_.gate());
  WinClone* owner = nullptr;
  clones_.forEach([&](Clone& clone) {
    if (owner || !clone.localWindowClone()) return;
    if (clone.window() == window || clone.topWindow() == window) owner = dynamic_cast<WinClone*>(&clone);
  });
  if (!owner) return -1;
  return owner->giveKeymap(path);
}
