#include "engine/CentralCore.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Housekeeping.h"
#include "engine/clones/Clone.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/WinClone.h"
#include "engine/keyboard/InputThread.h"
#include "engine/keyboard/KeyBroadcast.h"
#include "engine/keyboard/KeyCapture.h"
#include "engine/keyboard/KeyPipeline.h"
#include "engine/launch/CommandLoop.h"
#include "engine/settings/SettingsValues.h"
#include "engine/settings/SoundIds.h"
#include "foundation/Observers.h"
#include "platform/IInput.h"
#include "platform/ISystem.h"
#include "platform/WinValues.h"

namespace {

constexpr uint32_t kTickMs = 1000;
constexpr int32_t kHighestPort = 65535;
constexpr int32_t kCmdCommandLine = 110;
// A piece of a peer's command line longer than this ends the line.
constexpr size_t kMaxCommandPiece = 128;
constexpr int kHeartbeatLength = 10;

MutexGate& singletonGate() {
  static MutexGate gate;
  return gate;
}
CentralCore* g_engine = nullptr;

}  // namespace

CentralCore::CentralCore(Platform& platform)
    : platform_(platform),
      settings_(platform),
      peers_(std::make_unique<IPeers>()),
      clones_(std::make_unique<CloneList>(*platform.windows)),
      capture_(std::make_unique<KeyCapture>(platform, setupOpen)),
      pipeline_(std::make_unique<KeyPipeline>(*this)),
      broadcast_(std::make_unique<KeyBroadcast>(*this)),
      inputThread_(std::make_unique<InputThread>(*this, *capture_)),
      commandLoop_(std::make_unique<CommandLoop>(*this)),
      housekeeping_(std::make_unique<Housekeeping>(*this)) {
  heartbeat = "............";
  toggleDebounceUntil = platform.system->time_ms();
}

CentralCore::~CentralCore() {
  peers_->stopReception();
  deactivate(true);
  timer_.cancel(tickId_);
  timer_.stop();
  clones_->removeAll();
  if (instanceMutex_) platform_.system->release_instance_mutex(instanceMutex_);
  instanceMutex_ = 0;
  removeKeyboardHook();
  if (mouseHook_) platform_.input->remove_hook(mouseHook_);
  mouseHook_ = 0;
}

// ---------------------------------------------------------------- the process's engine

CentralCore* CentralCore::instance(Platform* platform, const PeersMaker& makePeers) {
  GateLock lock(singletonGate());
  if (!g_engine && platform) {
    g_engine = new CentralCore(*platform);
    if (makePeers) g_engine->setPeers(makePeers(*g_engine));
    g_engine->start();
  }
  return g_engine;
}

void CentralCore::shutdown() {
  GateLock lock(singletonGate());
  if (!g_engine) return;
  g_engine->restoreSystemSettings();
  delete g_engine;
  g_engine = nullptr;
}

void CentralCore::restoreSystemSettings() { housekeeping_->restoreForegroundSettings(); }

// ---------------------------------------------------------------- start, activate, deactivate

bool CentralCore::start() {
  ISystem& system = *platform_.system;
  std::srand(static_cast<unsigned>(system.calendar_seconds()));
  peers_->startNetwork();
  titleText = (std::string("vantrell ") + kVersion).c_str();
  setLocalAddress(peers_->hostAddress());
  monitors = system.monitors();
  peers_->initRouter();
  loadSettings();
  startWindowMessageThread();
  inputThread_->start();
  inputStarted_ = true;
  if (!settings_.multipleInstances && !checkSingleInstance()) return false;
  clones_->removing().add(new Observer<CentralCore>(this, &CentralCore::onCloneRemoved));
  searchPort();
  rebuildTitle();
  tickHeartbeat();
  installKeyboardHook();
  updateMouseHook();
  startHousekeeping();
  peers_->startRouter();
  activate();
  return true;
}

void CentralCore::loadSettings() {
  try {
    settings_.loadSettings();
  } catch (...) {
    // A file that breaks the loader is replaced by the defaults at once.
    settings_.applyDefaults();
    settings_.saveSettings();
  }
  focusFollowsMouse = settings_.mouseFocus != 0;
  mouseCloning = settings_.mouseCloning != 0;
}

std::string CentralCore::instanceMutexName(Platform& platform) {
  // One name per installation: the program's folder, without the characters a
  // mutex name may not hold.
  std::string name = "vantrell_instance_" + lower_text(platform.system->executable_folder().c_str());
  for (char& c : name) {
    if (c == '\\' || c == '/' || c == ':') c = '_';
  }
  return name.substr(0, 240);
}

bool CentralCore::checkSingleInstance() {
  ISystem& system = *platform_.system;
  instanceMutex_ = system.create_instance_mutex(instanceMutexName(platform_));
  if (instanceMutex_) return true;
  system.message_box("An instance of vantrell is already running.",
                     "vantrell - single instance setting", winval::MB_OK | winval::MB_ICONINFORMATION);
  system.post_quit_message(0);
  return false;
}

void CentralCore::searchPort() {
  for (int32_t p = settings_.port; p > 0 && p <= kHighestPort; ++p) {
    if (peers_->bindPort(p) == 0) {
      port_ = p;
      settings_.port = p;
      return;
    }
  }
  // No port at all (no socket can be made): say so rather than search for ever.
  port_ = 0;
  statusText = "Unable to bind to port.  Please try another";
}

void CentralCore::startHousekeeping() {
  tickId_ = timer_.add(static_cast<int32_t>(kTickMs), new Observer<CentralCore>(this, &CentralCore::onTick),
                       false);
  timer_.start();
}

int CentralCore::onTick(MsgArgs*) {
  housekeepingTick();
  return 0;
}

void CentralCore::housekeepingTick() { housekeeping_->tick(); }

void CentralCore::activate() {
  playSound(sound_id::kOpen);
  active = true;
  stopping = false;
  createOverlay();
  // A deactivation ended the input thread too; broadcasting again needs it back.
  if (inputStarted_) inputThread_->start();
  commandLoop_->start();
  startWindowMessageThread();
}

void CentralCore::deactivate(bool notify_peers) {
  active = false;
  stopping = true;
  commandLoop_->stop();
  inputThread_->stop();
  if (notify_peers && peers_->hasPeers()) peers_->closeAll();
}

// ---------------------------------------------------------------- texts

void CentralCore::setLocalAddress(const std::string& dotted) {
  GateLock lock(addressGate_);
  localAddress_ = dotted.empty() ? "0.0.0.0" : dotted;
}

std::string CentralCore::localAddress() const {
  GateLock lock(addressGate_);
  return localAddress_;
}

void CentralCore::rebuildTitle() {
  char text[512];
  const std::string address = localAddress();
  const std::string name = settings_.name.c_str();
  if (name.empty()) {
    std::snprintf(text, sizeof text, "vantrell %s    ( %s : %d )", kVersion, address.c_str(),
                  static_cast<int>(port_.load()));
  } else {
    std::snprintf(text, sizeof text, "vantrell %s    ( %s : %d ) [ %s ]", kVersion, address.c_str(),
                  static_cast<int>(port_.load()), name.c_str());
  }
  titleText = text;
}

std::string CentralCore::heartbeatText(uint32_t n) {
  std::string text(kHeartbeatLength, '.');
  const uint32_t step = n % kHeartbeatLength;
  const bool back = (n / kHeartbeatLength) % 2 != 0;
  text[back ? kHeartbeatLength - 1 - step : step] = 'O';
  return text;
}

void CentralCore::tickHeartbeat() {
  const uint32_t n = heartbeatCounter_.fetch_add(1) + 1;
  heartbeat = heartbeatText(n).c_str();
}

int CentralCore::setPort(int32_t port) {
  const int result = peers_->bindPort(port);
  if (result != 0) {
    port_ = 0;
    return result;
  }
  port_ = port;
  settings_.port = port;
  rebuildTitle();
  return 0;
}

void CentralCore::onWindowMoved(int32_t x, int32_t y, int32_t z) {
  housekeeping_->windowMoved(x, y, z, placementTracking_);
}

int CentralCore::playSound(int32_t id) { return settings_.sounds.play(id, -1, -1, true); }

// ---------------------------------------------------------------- keyboard pipeline

void CentralCore::keyboardHook(void* context, int code, uint32_t message,
                               const KeyHookRecord& record) {
  static_cast<CentralCore*>(context)->capture_->queue(code, message, record);
}

bool CentralCore::installKeyboardHook() {
  if (keyboardHook_) return true;
  keyboardHook_ = platform_.input->install_keyboard_hook(&CentralCore::keyboardHook, this);
  return keyboardHook_ != 0;
}

void CentralCore::removeKeyboardHook() {
  if (keyboardHook_) platform_.input->remove_hook(keyboardHook_);
  keyboardHook_ = 0;
}

bool CentralCore::processQueuedKey() {
  const KeyRingEntry* entry = capture_->front();
  if (!entry) return false;
  processKeyEvent(*entry);
  capture_->pop();
  return true;
}

size_t CentralCore::drainKeyRing() {
  size_t n = 0;
  while (processQueuedKey()) ++n;
  return n;
}

void CentralCore::setWakeOnKey(bool on) { capture_->setWakeOnKey(on); }

void CentralCore::processKeyEvent(const KeyRingEntry& entry) { pipeline_->processKeyEvent(entry); }

int CentralCore::broadcastKey(WindowHandle foreground, uint32_t message, const Key& key) {
  return broadcast_->broadcastKey(foreground, message, key);
}

void CentralCore::deliverLocal(WindowHandle foreground, uint32_t message, const Key& key) {
  broadcast_->deliverLocal(foreground, message, key);
}

int CentralCore::roundRobin(uint32_t message, const Key& key, uint32_t time) {
  return broadcast_->roundRobin(message, key, time);
}

int CentralCore::typeRoundRobinKey(uint32_t id, uint32_t message, const Key& key) {
  return broadcast_->typeRoundRobinKey(id, message, key);
}

void CentralCore::resetRoundRobin() { broadcast_->resetRoundRobin(); }

std::vector<uint32_t> CentralCore::roundRobinMembers() { return broadcast_->roundRobinMembers(); }

void CentralCore::addRoundRobinMember(uint32_t id, bool notifyPeers) {
  rrMembers_.insert(id, 1);
  if (notifyPeers) peers_->sendRoundRobinMember(id, true);
}

void CentralCore::removeRoundRobinMember(uint32_t id, bool notifyPeers) {
  rrMembers_.erase(id);
  if (notifyPeers) peers_->sendRoundRobinMember(id, false);
}

void CentralCore::setMode(std::atomic<bool>& flag, bool on, int mode, bool notifyPeers,
                          int32_t soundOn, int32_t soundOff) {
  flag = on;
  updateOverlay();
  playSound(on ? soundOn : soundOff);
  if (notifyPeers) peers_->sendMode(mode, on);
}

void CentralCore::setOverride(bool on, bool notifyPeers) {
  setMode(overrideOn, on, kModeOverride, notifyPeers, sound_id::kOverrideOn, sound_id::kOverrideOff);
}

void CentralCore::setDnpSuspended(bool on, bool notifyPeers) {
  setMode(dnpSuspended, on, kModeDnp, notifyPeers, sound_id::kOverrideOn, sound_id::kOverrideOff);
}

void CentralCore::setKeymapsSuspended(bool on, bool notifyPeers) {
  setMode(keymapsSuspended, on, kModeKeymaps, notifyPeers, sound_id::kOverrideOn, sound_id::kOverrideOff);
}

void CentralCore::setRrSuspended(bool on, bool notifyPeers) {
  setMode(rrSuspended, on, kModeRoundRobin, notifyPeers, sound_id::kOverrideOn, sound_id::kOverrideOff);
  // Round robin back on: every rotation starts again at the smallest identifier.
  if (!on) resetRoundRobin();
}

void CentralCore::setClickPassing(bool on, bool notifyPeers) {
  setMode(clickPassing, on, kModeClickPassing, notifyPeers, sound_id::kClickPassingOn, sound_id::kClickPassingOff);
}

uint32_t CentralCore::messageStamp(ISystem& system) {
  static std::atomic<bool> seeded{false};
  static std::atomic<uint32_t> counter{0};
  const uint32_t now = system.time_ms();
  bool expected = false;
  if (seeded.compare_exchange_strong(expected, true)) counter = now % 1000;
  const uint32_t n = counter.fetch_add(1) + 1;
  const uint32_t seconds = static_cast<uint32_t>(system.calendar_seconds());
  return ((now % 1000) << 7) | (seconds << 17) | (n % 100);
}

// ---------------------------------------------------------------- clones

uint32_t CentralCore::newCloneId() {
  ISystem& system = *platform_.system;
  uint32_t id = system.time_ms() % 1000 + 1000u * static_cast<uint32_t>(system.calendar_seconds());
  // The recent identifiers are kept under the clone list's gate.
  GateLock listLock(clones_->gate());
  while (id == 0 || cloneIdTaken(id)) ++id;
  recentIds_[recentNext_] = id;
  recentNext_ = (recentNext_ + 1) % (sizeof recentIds_ / sizeof recentIds_[0]);
  return id;
}

bool CentralCore::cloneIdTaken(uint32_t id) {
  for (uint32_t recent : recentIds_) {
    if (recent == id) return true;
  }
  return clones_->findById(id) != nullptr;
}

Clone* CentralCore::findClone(WindowHandle window) { return clones_->findOwner(window, false); }

int CentralCore::addWindowClone(WindowHandle window, bool excludeRoundRobin, const char* name,
                                bool alwaysOnTop, bool lockInFg, bool receiveOnly,
                                bool updateExisting, const Key& bringToTop) {
  if (window == 0) return -1;
  const char* shown = (name && *name) ? name : "unknown";
  // The peers' lock before the list's: adding tells the peers.
  GateLock peerLock(peers_->peerLock());
  GateLock listLock(clones_->gate());
  if (Clone* existing = clones_->findOwner(window, true)) {
    if (updateExisting) {
      updateExistingClone(*existing, excludeRoundRobin, shown, alwaysOnTop, lockInFg, receiveOnly,
                          bringToTop);
    }
    return 0;
  }
  // findOwner has also found any window clone with the same top-level window.
  auto clone = std::make_unique<WinClone>(*this, window, true, Clone::kLocalWindow);
  clone->displayName = shown;
  WinClone* added = clone.get();
  if (!clones_->insert(added)) return 0;
  clone.release();
  addRoundRobinMember(added->id(), true);
  added->announceName();
  if (excludeRoundRobin) added->toggleRoundRobin();
  if (alwaysOnTop) makeTopmost(added->topWindow());
  added->setReceiveOnly(receiveOnly);
  added->setBringToTopKey(bringToTop);
  if (lockInFg) lockInForeground(window, true);
  return 0;
}

void CentralCore::updateExistingClone(Clone& clone, bool excludeRoundRobin, const char* name,
                                      bool alwaysOnTop, bool lockInFg, bool receiveOnly,
                                      const Key& bringToTop) {
  auto* win = dynamic_cast<WinClone*>(&clone);
  if (!win) return;
  win->setReceiveOnly(receiveOnly);
  win->setBringToTopKey(bringToTop);
  addRoundRobinMember(win->id(), true);
  win->windowText = name;
  // Only an included clone is excluded: a second update must not include it again.
  if (excludeRoundRobin && win->inRoundRobin()) win->toggleRoundRobin();
  if (alwaysOnTop) makeTopmost(win->topWindow());
  if (lockInFg) lockInForeground(win->window(), true);
  win->announceName();
}

void CentralCore::makeTopmost(WindowHandle window) {
  platform_.windows->set_window_pos(
      window, winval::HWND_TOPMOST, 0, 0, 0, 0,
      winval::SWP_ASYNCWINDOWPOS | winval::SWP_NOMOVE | winval::SWP_NOSIZE);
}

void CentralCore::removeCloneById(uint32_t id, bool notifyPeers) {
  GateLock peerLock(peers_->peerLock());
  rrMembers_.erase(id);
  clones_->remove(id);
  if (notifyPeers) peers_->sendCloneGone(id);
}

int CentralCore::onCloneRemoved(MsgArgs*) {
  playSound(sound_id::kRemovalAlert);
  return 0;
}

bool CentralCore::bringToFront(WindowHandle window) {
  IWindows& windows = *platform_.windows;
  if (window == 0 || window == lastForeground || !windows.is_window(window) || keyHeld ||
      mouseButtonState != 0) {
    return false;
  }
  platform_.input->send_message(window, winval::WM_ACTIVATEAPP, 1, 0);
  platform_.input->send_message(window, winval::WM_ACTIVATE, 1, 0);
  if (!windows.set_foreground_window(window)) return false;
  GateLock lock(clones_->gate());
  if (Clone* old = clones_->current()) old->setCurrent(false);
  Clone* now = findClone(window);
  clones_->setCurrent(now);
  if (now) now->setCurrent(true);
  return true;
}

void CentralCore::lockInForeground(WindowHandle window, bool on) {
  if (!findClone(window)) return;
  IInput& input = *platform_.input;
  const uint32_t self = input.current_thread_id();
  const uint32_t game = platform_.windows->window_thread(window);
  const bool attached =
      platform_.windows->foreground_window() != 0 && game != 0 && input.attach_thread_input(self, game, true);
  platform_.windows->lock_set_foreground_window(on ? winval::LSFW_LOCK : winval::LSFW_UNLOCK);
  if (attached) input.attach_thread_input(self, game, false);
}

int CentralCore::runRemoteWindowCommand(uint32_t id, int32_t code, int32_t a, int32_t b,
                                        const char* text) {
  if (id == 0 && code == kCmdCommandLine && text) return runCommandLine(text);
  GateLock lock(clones_->gate());
  Clone* clone = clones_->findById(id);
  if (!clone || clone->kind() != Clone::kLocalWindow) return -1;
  clone->windowCommand(code, a, b, text);
  return 0;
}

int CentralCore::runCommandLine(const char* text) {
  const std::string line = text;
  size_t from = 0;
  while (from <= line.size()) {
    size_t end = line.find(';', from);
    if (end == std::string::npos) end = line.size();
    const std::string piece = line.substr(from, end - from);
    if (piece.size() > kMaxCommandPiece) break;
    Command command;
    if (!piece.empty() && settings_.commands.get(KaString(lower_text(piece.c_str()).c_str()), command)) {
      queueCommand(command);
    }
    from = end + 1;
  }
  return 0;
}

void CentralCore::closeAllApplications() {
  clones_->forEach([](Clone& clone) { clone.closeApplication(); });
}

int CentralCore::applyCloneUpdate(uint32_t id, int32_t code, int32_t a, int32_t b,
                                  const char* text) {
  GateLock lock(clones_->gate());
  Clone* clone = clones_->findById(id);
  if (!clone) return -1;
  clone->applyUpdate(code, a, b, text);
  return 0;
}

void CentralCore::setPeers(std::unique_ptr<IPeers> peers) {
  if (peers) peers_ = std::move(peers);
}

// ---------------------------------------------------------------- commands

void CentralCore::queueCommand(const Command& command) { commandQueue_.push_back(command); }

// ---------------------------------------------------------------- seams of later parts

void CentralCore::updateMouseHook() {}
void CentralCore::applyRemoteMouse(WindowHandle, uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t) {}
void CentralCore::createOverlay() {}
void CentralCore::updateOverlay() {}
void CentralCore::startWindowMessageThread() {}
bool CentralCore::findRegionSwap(const Key&, WindowHandle) { return false; }
void CentralCore::forgetRegionWindows(Clone&) {}
void CentralCore::clearDeadRegionWindows() {}
bool CentralCore::hasFreeRegionSlot() { return true; }
void CentralCore::dropClickerWindow(WindowHandle) {}
bool CentralCore::runInternalCommand(const std::string&) { return false; }
void CentralCore::launch(const Command&) {}
