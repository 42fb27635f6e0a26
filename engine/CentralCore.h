#pragma once
// The broadcast engine: one object per process. It owns and starts the engine's
// parts; the parts do the work, each in its room:
//   settings/  the settings file and its tables      keys/      keys and keymaps
//   keyboard/  the hook's ring, the input thread, the key pipeline, the broadcast
//              and round robin
//   clones/    the clone list, its operations, identifiers and round-robin members
//   launch/    the command thread and the auto-add scan
// and the parts that later come from outside the engine (peers, mouse, regions,
// launcher, overlay, cursors, main window) sit behind interfaces with do-nothing
// defaults until the program installs its own.
//
// Threads: start() runs on the thread that will run the message loop, because the
// keyboard hook procedure runs there. The hook only queues; every decision runs on
// the input thread. The housekeeping tick runs on the engine's timer thread.
//
// Lock order, when more than one is needed: the peers' lock, then the clone list's
// gate, then the region list's gate.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/EngineComponents.h"
#include "engine/EngineModes.h"
#include "engine/EngineTexts.h"
#include "engine/ICursors.h"
#include "engine/IEngineControl.h"
#include "engine/ILauncher.h"
#include "engine/IMainWindow.h"
#include "engine/IMouse.h"
#include "engine/IOverlay.h"
#include "engine/IPeers.h"
#include "engine/IRegions.h"
#include "engine/LocalAddress.h"
#include "engine/SingleInstance.h"
#include "engine/keyboard/KeyDelivery.h"
#include "engine/keys/KeymapCache.h"
#include "engine/settings/Command.h"
#include "engine/settings/Settings.h"
#include "foundation/GRDeque.h"
#include "foundation/KaTimer.h"
#include "foundation/MsgCB.h"
#include "foundation/MutexGate.h"
#include "platform/MonitorInfo.h"
#include "platform/Platform.h"

class Clone;
class CloneList;
class CloneRegistry;
class CommandLoop;
class DeliveryLanes;
class HeldKeys;
class HookWatchdog;
class Housekeeping;
class InputThread;
class KeyBroadcast;
class KeyCapture;
class KeyPipeline;
class KeyRelease;
class ModeSwitches;
class PeerPresses;
class RoundRobin;
class RoundRobinMembers;

class CentralCore : public IEngineControl {
 public:
  // The version shown in the title.
  static constexpr const char* kVersion = EngineTexts::kVersion;

  // Tests make several engines, each on its own platform; the program uses instance().
  explicit CentralCore(Platform& platform);
  ~CentralCore() override;
  CentralCore(const CentralCore&) = delete;
  CentralCore& operator=(const CentralCore&) = delete;

  // The process's engine: made, given its parts and started on the first call
  // (platform and parts are needed then and ignored afterwards); null when none
  // exists and platform is null.
  static CentralCore* instance(Platform* platform, const EngineComponents& parts = {});
  // Ends the process's engine: restores the system's foreground settings (closing
  // every game first when close_all_on_exit is on) and destroys it.
  static void shutdown();

  // Installs the parts that have a maker (before start).
  void install(const EngineComponents& parts);
  // The start-up sequence; false when it stopped at the single-instance check (a
  // message box was shown and a quit posted).
  virtual bool start();
  // Broadcasting on: plays the open sound, starts the command thread.
  virtual void activate();
  // Broadcasting off: the command and input threads end; the peers are told when asked.
  virtual void deactivate(bool notify_peers);
  // Gives the system back the foreground settings that the first tick changed
  // (closing every game first when close_all_on_exit is on). shutdown() calls it.
  void restoreSystemSettings();

  // ---- the engine's parts
  Platform& platform() { return platform_; }
  Settings& settings() { return settings_; }
  KeymapCache& keymapCache() { return keymapCache_; }
  EngineModes& modes() { return modes_; }
  EngineTexts& texts() { return texts_; }
  LocalAddress& address() { return address_; }
  CloneList& clones() { return *clones_; }
  CloneRegistry& cloneRegistry() { return *registry_; }
  RoundRobinMembers& roundRobinMembers() { return *rrMembers_; }
  RoundRobin& roundRobin() { return *roundRobin_; }
  ModeSwitches& modeSwitches() { return *switches_; }
  DeliveryLanes& deliveryLanes() { return *lanes_; }
  HeldKeys& heldKeys() { return delivery_->heldKeys(); }
  PeerPresses& peerPresses() { return delivery_->peerPresses(); }
  KeyRelease& keyRelease() { return delivery_->release(); }
  HookWatchdog& hookWatchdog() { return *watchdog_; }
  KeyCapture& keyCapture() { return *capture_; }
  KeyPipeline& keyPipeline() { return *pipeline_; }
  KeyBroadcast& keyBroadcast() { return delivery_->broadcast(); }
  InputThread& inputThread() { return *inputThread_; }
  CommandLoop& commandLoop() { return *commandLoop_; }
  Housekeeping& housekeeping() { return *housekeeping_; }
  GRDeque<Command, MutexGate>& commandQueue() { return commandQueue_; }
  // The monitors found at start.
  std::vector<MonitorInfo> monitors;

  // ---- the parts from outside the engine
  Component<IPeers>& peers() { return peers_; }
  Component<IMouse>& mouse() { return mouse_; }
  Component<IRegions>& regions() { return regions_; }
  Component<ILauncher>& launcher() { return launcher_; }
  Component<IOverlay>& overlay() { return overlay_; }
  Component<ICursors>& cursors() { return cursors_; }
  void setPeers(std::unique_ptr<IPeers> peers) { peers_.install(std::move(peers)); }
  // The main window is not the engine's: null detaches it.
  void setMainWindow(IMainWindow* window) { mainWindow_.attach(window); }
  Component<IMainWindow>& mainWindow() { return mainWindow_; }

  // ---- what the texts show
  void rebuildTitle();
  // A window command (or, for identifier 0 and code 110, a command line) from a peer.
  int runRemoteWindowCommand(uint32_t id, int32_t code, int32_t a, int32_t b, const char* text);

  // ---- the engine control (user interface)
  void setOverride(bool on, bool notifyPeers) override;
  void setDnpSuspended(bool on, bool notifyPeers) override;
  void setKeymapsSuspended(bool on, bool notifyPeers) override;
  void setRrSuspended(bool on, bool notifyPeers) override;
  void setClickPassing(bool on, bool notifyPeers) override;
  void setSetupOpen(bool open) override;
  int addWindowClone(WindowHandle window, bool excludeRoundRobin, const char* name, bool alwaysOnTop,
                     bool lockInFg, bool receiveOnly, bool updateExisting, const Key& bringToTop) override;
  void removeClone(uint32_t id) override;
  int cloneCommand(uint32_t id, CloneCommand command) override;
  int renameClone(uint32_t id, const std::string& name) override;
  int runCommandOnPeer(uint32_t id, const std::string& text) override;
  int setCloneKeymap(uint32_t id, const std::string& path) override;
  void setModeQuietly(int mode, bool on) override;
  void reloadAllKeymaps() override;
  int giveKeymapToWindow(WindowHandle window, const char* path) override;
  void queueCommand(const Command& command) override;
  int connectPeer(const std::string& text) override;
  int answerPeerRequest(uint32_t id, PeerAnswer answer) override;
  int setPort(int32_t port) override;
  bool applySettings() override;
  void setPerformanceBoost(bool on) override { settings_.setPerformanceBoost(on); }
  int setRegions(const std::vector<RegionSpec>& regions) override { return regions_->setRegions(regions); }
  void onWindowMoved(int32_t x, int32_t y, int32_t z) override;
  void setPlacementTracking(bool on) override;
  void updateMouseHook() override { mouse_->updateHook(); }
  bool regionSwap(WindowHandle window, uint32_t code, int32_t modifiers, uint32_t second) override {
    return regions_->swap(window, code, modifiers, second);
  }
  void clickInAllWindows(WindowHandle source, int32_t x, int32_t y, int32_t width, int32_t height,
                         int32_t button) override {
    mouse_->clickInAllWindows(source, x, y, width, height, button);
  }
  std::string regionOf(WindowHandle window) override { return regions_->regionOf(window); }
  std::vector<std::string> freeRegions() override { return regions_->freeRegions(); }
  int maximizeWindow(WindowHandle window, const std::string& region) override {
    return regions_->maximize(window, region);
  }
  int unmaximizeWindow(WindowHandle window) override { return regions_->unmaximize(window); }

 private:
  void loadSettings();
  void searchPort();
  void startHousekeeping();
  int onTick(MsgArgs* args);
  int onCloneRemoved(MsgArgs* args);

  Platform& platform_;
  Settings settings_;
  KeymapCache keymapCache_;
  EngineModes modes_;
  EngineTexts texts_;
  LocalAddress address_;
  SingleInstance instance_;
  Component<IPeers> peers_;
  Component<IMouse> mouse_;
  Component<IRegions> regions_;
  Component<ILauncher> launcher_;
  Component<IOverlay> overlay_;
  Component<ICursors> cursors_;
  Component<IMainWindow> mainWindow_;
  GRDeque<Command, MutexGate> commandQueue_;
  std::unique_ptr<CloneList> clones_;
  std::unique_ptr<DeliveryLanes> lanes_;
  std::unique_ptr<RoundRobinMembers> rrMembers_;
  std::unique_ptr<RoundRobin> roundRobin_;
  std::unique_ptr<KeyDelivery> delivery_;
  std::unique_ptr<CloneRegistry> registry_;
  std::unique_ptr<ModeSwitches> switches_;
  std::unique_ptr<KeyCapture> capture_;
  std::unique_ptr<KeyPipeline> pipeline_;
  std::unique_ptr<InputThread> inputThread_;
  std::unique_ptr<HookWatchdog> watchdog_;
  std::unique_ptr<CommandLoop> commandLoop_;
  std::unique_ptr<Housekeeping> housekeeping_;
  KaTimer timer_{"engine timer"};
  int32_t tickId_ = -1;
  bool inputStarted_ = false;
};
