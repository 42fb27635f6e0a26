#pragma once
// The broadcast engine: one object per process. It owns the settings, the clone
// list, the keyboard hook with its ring and input thread, the command queue and
// thread, the housekeeping tick, the mode flags that the hotkeys switch, and the
// title, status and heartbeat texts that the main window shows.
//
// Threads: start() runs on the thread that will run the message loop, because the
// keyboard hook procedure runs there. The hook only queues; every decision runs on
// the input thread. The housekeeping tick runs on the engine's timer thread.
//
// Lock order, when more than one is needed: the peers' lock, then the clone list's
// gate, then the region list's gate.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/IMainWindow.h"
#include "engine/IPeers.h"
#include "engine/keyboard/KeyRingEntry.h"
#include "engine/keys/Key.h"
#include "engine/keys/KeymapCache.h"
#include "engine/settings/Command.h"
#include "engine/settings/Settings.h"
#include "foundation/GRDeque.h"
#include "foundation/KaMap.h"
#include "foundation/KaString.h"
#include "foundation/KaTimer.h"
#include "foundation/MsgCB.h"
#include "foundation/MutexGate.h"
#include "foundation/Thread.h"
#include "platform/IWindows.h"
#include "platform/MonitorInfo.h"
#include "platform/Platform.h"

class Clone;
class CloneList;
class CommandLoop;
class Housekeeping;
class IMainWindow;
class IPeers;
class InputThread;
class KeyBroadcast;
class KeyCapture;
class KeyPipeline;
struct KeyHookRecord;

class CentralCore {
 public:
  // The version shown in the title.
  static constexpr const char* kVersion = "v1.9x";
  // Mode numbers of the peers' mode message.
  static constexpr int kModeOverride = 0, kModeDnp = 1, kModeRoundRobin = 2, kModeKeymaps = 3,
                       kModeClickPassing = 4;

  // Tests make several engines, each on its own platform; the program uses instance().
  explicit CentralCore(Platform& platform);
  virtual ~CentralCore();
  CentralCore(const CentralCore&) = delete;
  CentralCore& operator=(const CentralCore&) = delete;

  // Makes the peers an engine talks to (the network layer lives above the engine).
  using PeersMaker = std::function<std::unique_ptr<IPeers>(CentralCore&)>;

  // The process's engine: made and started on the first call (platform and
  // makePeers are needed then and ignored afterwards; without makePeers the engine
  // has no peers); null when none exists and platform is null.
  static CentralCore* instance(Platform* platform, const PeersMaker& makePeers = {});
  // Ends the process's engine: restores the system's foreground settings (closing
  // every game first when close_all_on_exit is on) and destroys it.
  static void shutdown();

  // The start-up sequence; false when it stopped at the single-instance check (a
  // message box was shown and a quit posted).
  virtual bool start();
  // Broadcasting on: plays the open sound, starts the command thread.
  virtual void activate();
  // Broadcasting off: the command and input threads end; the peers are told when asked.
  virtual void deactivate(bool notify_peers);

  // ---- texts the main window shows; each change list fires on change
  KaString titleText;
  KaString statusText;
  KaString heartbeat;

  Settings& settings() { return settings_; }
  Platform& platform() { return platform_; }
  KeymapCache& keymapCache() { return keymapCache_; }

  // ---- seams of the parts that come later (each has a do-nothing default)
  // The peer router and its messages; the engine owns it.
  void setPeers(std::unique_ptr<IPeers> peers);
  IPeers& peers() { return *peers_; }
  // The main window: brought forward by the bring-to-front hotkey, and it runs the
  // start-up command line. Not owned; null for none.
  void setMainWindow(IMainWindow* window) { mainWindow_ = window; }
  IMainWindow* mainWindow() const { return mainWindow_; }

  // ---- lifecycle helpers
  void rebuildTitle();
  // Advances the O of the heartbeat text; called for every broadcast event.
  void tickHeartbeat();
  // Binds the peers' socket to port: 0, or the router's failure code (the port
  // member is then 0). The title is rebuilt on success.
  int setPort(int32_t port);
  int32_t port() const { return port_.load(); }
  void setLocalAddress(const std::string& dotted);
  std::string localAddress() const;
  void setPerformanceBoost(bool on) { settings_.setPerformanceBoost(on); }
  // Installs or removes the mouse hook as the mouse settings need (mouse part: seam).
  void updateMouseHook();
  // A mouse message from a peer PC, for the local game windows (mouse part: seam).
  // Peers call it only while click passing or mouse cloning is on.
  virtual void applyRemoteMouse(WindowHandle source, uint32_t message, uint32_t wparam, uint32_t point,
                                int32_t sourceWidth, int32_t sourceHeight, int32_t button);
  // The main window moved: remembered and saved soon after, once placement tracking is on.
  void onWindowMoved(int32_t x, int32_t y, int32_t z);
  void setPlacementTracking(bool on) { placementTracking_ = on; }
  // One pass of the 1000 ms housekeeping tick (the timer calls it; tests may too).
  void housekeepingTick();
  // Plays a sound event as every caller in the program does: play(id, -1, -1, fallback).
  int playSound(int32_t id);
  // The name of the single-instance mutex.
  static std::string instanceMutexName(Platform& platform);
  // The heartbeat text for counter n: ten dots and an O that runs back and forth.
  static std::string heartbeatText(uint32_t n);
  // Gives the system back the foreground settings that the first tick changed
  // (closing every game first when close_all_on_exit is on). shutdown() calls it.
  void restoreSystemSettings();
  Housekeeping& housekeeping() { return *housekeeping_; }

  // ---- keyboard pipeline
  // The keyboard hook procedure (context is the engine): queues the event and returns.
  static void keyboardHook(void* context, int code, uint32_t message, const KeyHookRecord& record);
  // Every decision on one key event (input thread).
  void processKeyEvent(const KeyRingEntry& entry);
  // 1 when round robin consumed the event, otherwise 0.
  int broadcastKey(WindowHandle foreground, uint32_t message, const Key& key);
  // The local fan-out (also for keys received from peers, with no foreground window).
  void deliverLocal(WindowHandle foreground, uint32_t message, const Key& key);
  // 0 when consumed; -1 unset key, -2 no members, -3 not a round-robin key, -4 suspended.
  int roundRobin(uint32_t message, const Key& key, uint32_t time);
  // A peer asks this PC to type a round-robin key into the clone with that id: 0
  // when the clone exists.
  int typeRoundRobinKey(uint32_t id, uint32_t message, const Key& key);
  void resetRoundRobin();
  std::vector<uint32_t> roundRobinMembers();
  void addRoundRobinMember(uint32_t id, bool notifyPeers);
  void removeRoundRobinMember(uint32_t id, bool notifyPeers);
  KaMap<uint32_t, uint8_t>& roundRobinMemberSet() { return rrMembers_; }

  // The mode setters (hotkeys, user interface and peers' mode messages).
  void setOverride(bool on, bool notifyPeers);
  void setDnpSuspended(bool on, bool notifyPeers);
  void setKeymapsSuspended(bool on, bool notifyPeers);
  void setRrSuspended(bool on, bool notifyPeers);
  void setClickPassing(bool on, bool notifyPeers);
  // The stamp handed with every key message to the peers.
  static uint32_t messageStamp(ISystem& system);

  // Raw key notification: [hook record copy, 0, modifierState, foreground, L, message].
  MsgCB& rawKeyNotification() { return rawKeys_; }
  // Installs the keyboard hook on the calling thread (start does this); false when
  // the system refused.
  bool installKeyboardHook();
  void removeKeyboardHook();
  // Processes the oldest queued key event; false when the ring is empty.
  bool processQueuedKey();
  // Processes every event queued in the key ring now; how many. (The input thread
  // does this on its own; tests call it to stay deterministic.)
  size_t drainKeyRing();
  KeyCapture& keyCapture() { return *capture_; }
  // On (default): the hook wakes the waiting input thread when it queues into an
  // empty ring. Off: the input thread finds the key only when its back-off ends.
  void setWakeOnKey(bool on);

  // ---- clones
  // 0, or -1 for a null window.
  int addWindowClone(WindowHandle window, bool excludeRoundRobin, const char* name,
                     bool alwaysOnTop, bool lockInFg, bool receiveOnly, bool updateExisting,
                     const Key& bringToTop);
  // The clone whose window or top-level window is window or one of its ancestors.
  Clone* findClone(WindowHandle window);
  void removeCloneById(uint32_t id, bool notifyPeers);
  bool bringToFront(WindowHandle window);
  void lockInForeground(WindowHandle window, bool on);
  int runRemoteWindowCommand(uint32_t id, int32_t code, int32_t a, int32_t b, const char* text);
  void closeAllApplications();
  int applyCloneUpdate(uint32_t id, int32_t code, int32_t a, int32_t b, const char* text);
  CloneList& clones() { return *clones_; }
  // A fresh clone identifier, unique among the clones made by this process.
  uint32_t newCloneId();

  // ---- commands
  // Appends a copy to the command queue (the command thread takes it).
  void queueCommand(const Command& command);
  GRDeque<Command, MutexGate>& commandQueue() { return commandQueue_; }

  // ---- state flags: plain values written by one thread, read by others
  std::atomic<bool> stopping{false};
  std::atomic<bool> active{false};
  std::atomic<bool> setupOpen{false};
  std::atomic<bool> overrideOn{false};
  std::atomic<bool> dnpSuspended{false};
  std::atomic<bool> keymapsSuspended{false};
  std::atomic<bool> rrSuspended{false};
  std::atomic<bool> clickPassing{false};
  std::atomic<bool> mouseCloning{false};
  std::atomic<bool> mouseEcho{false};
  std::atomic<bool> focusFollowsMouse{false};
  std::atomic<uint32_t> modifierState{0};
  std::atomic<uint32_t> mouseButtonState{0};
  std::atomic<bool> keyHeld{false};
  std::atomic<uint32_t> toggleDebounceUntil{0};
  std::atomic<uint32_t> nextReminder{0};
  std::atomic<WindowHandle> lastForeground{0};
  // The monitors found at start.
  std::vector<MonitorInfo> monitors;

 private:
  friend class AutoAddScan;
  friend class CommandLoop;
  friend class Housekeeping;
  friend class KeyPipeline;
  friend class KeyBroadcast;

  void loadSettings();
  bool checkSingleInstance();
  void searchPort();
  void startHousekeeping();
  int onTick(MsgArgs* args);
  int onCloneRemoved(MsgArgs* args);
  void setMode(std::atomic<bool>& flag, bool on, int mode, bool notifyPeers, int32_t soundOn,
               int32_t soundOff);
  void updateExistingClone(Clone& clone, bool excludeRoundRobin, const char* name,
                           bool alwaysOnTop, bool lockInFg, bool receiveOnly,
                           const Key& bringToTop);
  void makeTopmost(WindowHandle window);
  int runCommandLine(const char* text);
  bool cloneIdTaken(uint32_t id);

  // ---- seams of later parts: named here, doing nothing yet
  // The overlay that shows the attention modes.
  void createOverlay();
  void updateOverlay();
  // The window-message thread that serves the fake cursor windows.
  void startWindowMessageThread();
  // Regions: the PiP hotkey of the region whose current window is the foreground
  // (findByPipKey / findByCurrent); true when a swap should be queued.
  bool findRegionSwap(const Key& key, WindowHandle foreground);
  // Regions: slots that show a clone's windows forget them (dead-clone sweep).
  void forgetRegionWindows(Clone& clone);
  // Regions: slots whose current window has gone are cleared.
  void clearDeadRegionWindows();
  // Regions: whether a launch has a free slot to go into.
  bool hasFreeRegionSlot();
  // Mouse: the clicker association of a window that has gone.
  void dropClickerWindow(WindowHandle window);
  // Mouse: the internal "@" commands (push focus, cursor, click passing, swap,
  // clicks and moves); true when handled.
  bool runInternalCommand(const std::string& text);
  // Launching: starts a named command's program and adds its window.
  void launch(const Command& command);

  Platform& platform_;
  Settings settings_;
  KeymapCache keymapCache_;
  std::unique_ptr<IPeers> peers_;
  IMainWindow* mainWindow_ = nullptr;
  std::unique_ptr<CloneList> clones_;
  KaMap<uint32_t, uint8_t> rrMembers_;
  std::unique_ptr<KeyCapture> capture_;
  std::unique_ptr<KeyPipeline> pipeline_;
  std::unique_ptr<KeyBroadcast> broadcast_;
  std::unique_ptr<InputThread> inputThread_;
  std::unique_ptr<CommandLoop> commandLoop_;
  std::unique_ptr<Housekeeping> housekeeping_;
  GRDeque<Command, MutexGate> commandQueue_;
  KaTimer timer_;
  int32_t tickId_ = -1;
  MsgCB rawKeys_{this};

  std::atomic<int32_t> port_{0};
  std::string localAddress_ = "0.0.0.0";
  mutable MutexGate addressGate_;
  std::atomic<uint32_t> heartbeatCounter_{0xFFFFFFFFu};
  std::atomic<bool> placementTracking_{false};
  // Identifiers handed out lately, so two clones made in one millisecond differ
  // (under the clone list's gate).
  uint32_t recentIds_[64] = {};
  size_t recentNext_ = 0;
  uintptr_t instanceMutex_ = 0;
  uintptr_t keyboardHook_ = 0;
  uintptr_t mouseHook_ = 0;
  bool inputStarted_ = false;
};
