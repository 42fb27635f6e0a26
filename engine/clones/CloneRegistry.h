#pragma once
// The engine's operations on its clone list: adding a game window (once), updating
// an existing clone, removing one (the peers are told), finding the clone of a
// window, bringing a window to the front (its clone becomes current), the
// foreground lock, and the window commands and updates that arrive from peers.
//
// Lock order: the peers' lock before the clone list's gate.

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/ICursors.h"
#include "engine/IEngineControl.h"
#include "engine/IPeers.h"
#include "engine/clones/CloneContext.h"
#include "engine/clones/CloneIds.h"
#include "engine/clones/ICloneRegistry.h"
#include "engine/keys/Key.h"
#include "platform/IWindows.h"

class Clone;
class CloneList;
class HeldKeys;
struct EngineModes;

class CloneRegistry : public ICloneRegistry {
 public:
  // How long bringing a window forward waits for the window to take each activation.
  static constexpr uint32_t kActivateTimeoutMs = 200;

  CloneRegistry(Platform& platform, Settings& settings, KeymapCache& keymaps, EngineModes& modes,
                CloneList& clones, RoundRobinMembers& roundRobin, Component<IPeers>& peers, HeldKeys& heldKeys,
                Component<ICursors>& cursors);
  CloneRegistry(const CloneRegistry&) = delete;
  CloneRegistry& operator=(const CloneRegistry&) = delete;

  // What the clones made here (and the peers' clones) are built with.
  CloneContext& context() { return context_; }
  // A fresh clone identifier, unique among the clones made by this process.
  uint32_t newCloneId() override { return ids_.next(); }

  // 0, or -1 for a null window.
  int addWindowClone(WindowHandle window, bool excludeRoundRobin, const char* name, bool alwaysOnTop,
                     bool lockInFg, bool receiveOnly, bool updateExisting, const Key& bringToTop);
  // The clone whose window or top-level window is window or one of its ancestors.
  Clone* findClone(WindowHandle window);
  void removeCloneById(uint32_t id, bool notifyPeers);
  // The user removes the clone: its release hook runs first (a peer PC's link ends,
  // a PC's request is refused), then as removeCloneById, the peers told.
  void removeByUser(uint32_t id);
  bool bringToFront(WindowHandle window) override;
  void lockInForeground(WindowHandle window, bool on);
  // A window command for a local window clone: 0, or -1 when there is none with that id.
  int windowCommand(uint32_t id, int32_t code, int32_t a, int32_t b, const char* text);
  // An update of a peer's clone: 0, or -1 when there is none with that id.
  int applyCloneUpdate(uint32_t id, int32_t code, int32_t a, int32_t b, const char* text);
  // What the clone list's menu does to one clone: 0, or -1 when there is none with that id.
  int cloneCommand(uint32_t id, IEngineControl::CloneCommand command);
  // A command line for a peer PC's clone to send: 0, or -1 when there is no such peer PC.
  int runCommandOnPeer(uint32_t id, const std::string& text);
  // A window clone's display name, as the user typed it: 0, or -1 without such a clone.
  int renameClone(uint32_t id, const std::string& name);
  // A window clone's keymap file (empty: none): 0, -1 without such a clone, -2 unreadable.
  int setCloneKeymap(uint32_t id, const std::string& path);
  void closeAllApplications();

  // ---- keymaps
  // Empties the keymap cache and has every clone read its keymap files again (the
  // keymap editor saved a file).
  void reloadAllKeymaps();
  // The window clone whose window or top-level window is window gets the file as its
  // base keymap: 0, -1 when no clone has that window, -2 when the file cannot be
  // read. Nothing happens for an empty path.
  int giveKeymapToWindow(WindowHandle window, const char* path);

 private:
  void updateExistingClone(Clone& clone, bool excludeRoundRobin, const char* name, bool alwaysOnTop,
                           bool lockInFg, bool receiveOnly, const Key& bringToTop);
  void makeTopmost(WindowHandle window);
  // f(clone) under the list's gate: its result, or -1 when no clone has that id.
  template <typename F>
  int withClone(uint32_t id, F&& f);
  // The same for work that tells the peers: their lock first, then the list's.
  template <typename F>
  int withCloneTellingPeers(uint32_t id, F&& f);

  Platform& platform_;
  EngineModes& modes_;
  CloneList& clones_;
  RoundRobinMembers& roundRobin_;
  Component<IPeers>& peers_;
  CloneIds ids_;
  CloneContext context_;
};
