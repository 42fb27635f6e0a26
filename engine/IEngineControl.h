#pragma once
// What the user interface may change in the engine. The dialogs read the engine's
// state through its observables (texts, clone list, settings values) and change it
// only through this interface, so their models are tested against a recording
// implementation. CentralCore implements it.

#include <cstdint>
#include <string>
#include <vector>

#include <vector>

#include "engine/IPeers.h"
#include "engine/keys/Key.h"
#include "engine/settings/RegionSpecs.h"
#include "platform/IWindows.h"

class Command;

class IEngineControl {
 public:
  // What the clone list's menu does to one clone.
  enum class CloneCommand {
    kBringToFront,
    kCloseApplication,
    kMinimise,
    kRestore,
    kToggleSuspended,
    kToggleRoundRobin,
    kTogglePassOnlyHotstrings,
    kTogglePassMice,
    kReloadKeymaps,
  };

  virtual ~IEngineControl() = default;

  // ---- modes (each sounds, updates the overlay and, when asked, tells the peers)
  virtual void setOverride(bool on, bool notifyPeers) = 0;
  virtual void setDnpSuspended(bool on, bool notifyPeers) = 0;
  virtual void setKeymapsSuspended(bool on, bool notifyPeers) = 0;
  virtual void setRrSuspended(bool on, bool notifyPeers) = 0;
  virtual void setClickPassing(bool on, bool notifyPeers) = 0;
  // Stores one mode flag (EngineModes::Mode) and brings the overlay in line, with no
  // sound and no word to the peers: the main dialog's do-not-pass and round-robin
  // switches and the tray's override.
  virtual void setModeQuietly(int mode, bool on) = 0;
  // A settings dialog or the wizard opened or closed (keys are captured meanwhile).
  virtual void setSetupOpen(bool open) = 0;

  // ---- clones
  // 0, or -1 for a null window.
  virtual int addWindowClone(WindowHandle window, bool excludeRoundRobin, const char* name,
                             bool alwaysOnTop, bool lockInFg, bool receiveOnly, bool updateExisting,
                             const Key& bringToTop) = 0;
  // Forgets the clone and tells every peer that it is gone. A peer PC's link ends, and
  // that PC (like one whose request row is removed) is refused until allowed again.
  virtual void removeClone(uint32_t id) = 0;
  // 0, or -1 when no clone has that identifier.
  virtual int cloneCommand(uint32_t id, CloneCommand command) = 0;
  // A command line for the peer PC that clone stands for, run there as if typed
  // there ("Run..." of the peer menu): 0, or -1 when the clone is no peer PC.
  virtual int runCommandOnPeer(uint32_t id, const std::string& text) = 0;
  // The user named a window of this PC in the clone list; the peers hear of it.
  // 0, or -1 when there is no such window clone.
  virtual int renameClone(uint32_t id, const std::string& name) = 0;
  // Gives a window clone a keymap file in place of its own; an empty path takes
  // its keymap away. 0, -1 when there is no such window clone, -2 for a file that
  // cannot be read.
  virtual int setCloneKeymap(uint32_t id, const std::string& path) = 0;
  // Every clone reads its keymap files again (the keymap editor saved one).
  virtual void reloadAllKeymaps() = 0;
  // The clone of that window gets the keymap file as its base keymap ("Load
  // keymap..."); an empty path does nothing. 0, -1 no such clone, -2 unreadable file.
  virtual int giveKeymapToWindow(WindowHandle window, const char* path) = 0;

  // ---- commands and peers
  virtual void queueCommand(const Command& command) = 0;
  // "host[:port]": 0 when a link was opened, negative otherwise.
  virtual int connectPeer(const std::string& text) = 0;
  // The user's answer to the PC whose request is the clone with that identifier:
  // allowed, it is linked at once. 0, or negative (no such request, no link).
  virtual int answerPeerRequest(uint32_t id, PeerAnswer answer) = 0;
  // 0 when the port is bound (the title shows it); the router's failure code otherwise.
  virtual int setPort(int32_t port) = 0;

  // ---- the mouse and the screen regions (the main window's requests and clone menu)
  // Installs or removes the mouse hook as the mouse settings need now; on the
  // user-interface thread, which runs the hook.
  virtual void updateMouseHook() = 0;
  // The swap the PiP hotkey asked for: true when windows were exchanged.
  virtual bool regionSwap(WindowHandle window, uint32_t code, int32_t modifiers, uint32_t second) = 0;
  // A click at the point of the source window (its client area is width x height),
  // then at the same relative place of every other game window.
  virtual void clickInAllWindows(WindowHandle source, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t button) = 0;
  // The region that shows the window now; empty when none does.
  virtual std::string regionOf(WindowHandle window) = 0;
  // The regions no window owns yet, in slot order.
  virtual std::vector<std::string> freeRegions() = 0;
  // The window without its frame in the region, which becomes its own: 0, or -1 when
  // no free region has that name. Its clone takes the region's keymap and what the
  // named commands for that region give (keymap, name, receive-only).
  virtual int maximizeWindow(WindowHandle window, const std::string& region) = 0;
  // The frame back and the region given up: 0, or -1 when the window is in none.
  virtual int unmaximizeWindow(WindowHandle window) = 0;

  // ---- settings and the main window
  // The user changed settings values: the engine applies what needs applying and
  // rewrites the settings file; false when the file could not be written.
  virtual bool applySettings() = 0;
  virtual void setPerformanceBoost(bool on) = 0;
  // The screen regions the region editor drew: the window arranger holds them and the
  // settings' copy follows. 0, or -1 for more regions than it holds (nothing changes).
  virtual int setRegions(const std::vector<RegionSpec>& regions) = 0;
  // The main window moved: remembered and saved soon after, once placement tracking is on.
  virtual void onWindowMoved(int32_t x, int32_t y, int32_t z) = 0;
  virtual void setPlacementTracking(bool on) = 0;
};
