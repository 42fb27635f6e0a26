#include "engine/CentralCore.h"

#include <cstdlib>

#include "engine/Housekeeping.h"
#include "engine/ModeSwitches.h"
#include "engine/clones/Clone.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/CloneRegistry.h"
#include "engine/clones/DeliveryLanes.h"
#include "engine/clones/RoundRobinMembers.h"
#include "engine/keyboard/HookWatchdog.h"
#include "engine/keyboard/InputThread.h"
#include "engine/keyboard/KeyCapture.h"
#include "engine/keyboard/KeyPipeline.h"
#include "engine/keyboard/KeyRelease.h"
#include "engine/keyboard/RoundRobin.h"
#include "engine/launch/CommandLoop.h"
#include "engine/settings/SoundIds.h"
#include "foundation/Observers.h"
#include "platform/ISystem.h"

namespace {

constexpr uint32_t kTickMs = 1000;

MutexGate& singletonGate() {
  static MutexGate gate;
  return gate;
}
CentralCore* g_engine = nullptr;

}  // namespace

CentralCore::CentralCore(Platform& platform)
    : platform_(platform),
      settings_(platform),
      instance_(platform),
      clones_(std::make_unique<CloneList>(*platform.windows)),
      lanes_(std::make_unique<DeliveryLanes>()),
      rrMembers_(std::make_unique<RoundRobinMembers>(peers_)),
      roundRobin_(std::make_unique<RoundRobin>(modes_, settings_, *clones_, *rrMembers_, peers_, *lanes_)),
      delivery_(std::make_unique<KeyDelivery>(modes_, settings_, *platform.system, *clones_, *roundRobin_, peers_,
                                                  *lanes_)),
      registry_(std::make_unique<CloneRegistry>(platform, settings_, keymapCache_, modes_, *clones_,
                                                *rrMembers_, peers_, delivery_->heldKeys(), cursors_)),
      switches_(std::make_unique<ModeSwitches>(modes_, settings_, *platform.system, overlay_, peers_, *roundRobin_,
                                               delivery_->release(), mouse_)),
      capture_(std::make_unique<KeyCapture>(platform, modes_.setupOpen)),
      pipeline_(std::make_unique<KeyPipeline>(KeyPipeline::Parts{
          modes_, settings_, *platform.system, *platform.windows, texts_, *clones_, *registry_, *switches_,
          delivery_->broadcast(), delivery_->release(), commandQueue_, mainWindow_, regions_, mouse_})),
      inputThread_(std::make_unique<InputThread>(modes_, *capture_, *pipeline_, mouse_)),
      watchdog_(std::make_unique<HookWatchdog>(HookWatchdog::Parts{
          modes_, *platform.system, *platform.input, *capture_, delivery_->release(), mouse_, texts_})),
      commandLoop_(std::make_unique<CommandLoop>(CommandLoop::Parts{
          modes_, settings_, texts_, commandQueue_, peers_, mouse_, regions_, launcher_})),
      housekeeping_(std::make_unique<Housekeeping>(Housekeeping::Parts{
          platform, settings_, modes_, *clones_, *registry_, mainWindow_, regions_, mouse_})) {
  modes_.toggleDebounceUntil = platform.system->time_ms();
}

CentralCore::~CentralCore() {
  peers_->stopReception();
  deactivate(true);
  timer_.cancel(tickId_);
  timer_.stop();
  clones_->removeAll();
  lanes_->stop();
  instance_.release();
  capture_->removeHook();
  mouse_->removeHook();
  cursors_->stopMessageThread();
}

// ---------------------------------------------------------------- the process's engine

CentralCore* CentralCore::instance(Platform* platform, const EngineComponents& parts) {
  GateLock lock(singletonGate());
  if (!g_engine && platform) {
    g_engine = new CentralCore(*platform);
    g_engine->install(parts);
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

void CentralCore::install(const EngineComponents& parts) {
  if (parts.peers) peers_.install(parts.peers(*this));
  if (parts.mouse) mouse_.install(parts.mouse(*this));
  if (parts.regions) regions_.install(parts.regions(*this));
  if (parts.launcher) launcher_.install(parts.launcher(*this));
  if (parts.overlay) overlay_.install(parts.overlay(*this));
  if (parts.cursors) cursors_.install(parts.cursors(*this));
}

void CentralCore::restoreSystemSettings() { housekeeping_->restoreForegroundSettings(); }

// ---------------------------------------------------------------- start, activate, deactivate

bool CentralCore::start() {
  ISystem& system = *platform_.system;
  std::srand(static_cast<unsigned>(system.calendar_seconds()));
  peers_->startNetwork();
  texts_.showVersion();
  address_.setDotted(peers_->hostAddress());
  monitors = system.monitors();
  peers_->initRouter();
  loadSettings();
  cursors_->startMessageThread();
  lanes_->start();
  delivery_->prepareLanes();
  inputThread_->start();
  inputStarted_ = true;
  if (!settings_.multipleInstances && !instance_.acquire()) return false;
  clones_->removing().add(new Observer<CentralCore>(this, &CentralCore::onCloneRemoved));
  searchPort();
  rebuildTitle();
  texts_.tickHeartbeat();
  capture_->installHook();
  mouse_->updateHook();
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
  regions_->setRegions(settings_.regions);
  switches_->takeMouseModes();
}

void CentralCore::searchPort() {
  const int32_t port = address_.search(*peers_, settings_.port);
  if (port != 0) {
    settings_.port = port;
    return;
  }
  // No port at all (no socket can be made): say so rather than search for ever.
  texts_.statusText = "Unable to bind to port.  Please try another";
}

void CentralCore::startHousekeeping() {
  tickId_ = timer_.add(static_cast<int32_t>(kTickMs), new Observer<CentralCore>(this, &CentralCore::onTick),
                       false);
  timer_.start();
}

int CentralCore::onTick(MsgArgs*) {
  housekeeping_->tick();
  watchdog_->check();
  return 0;
}

int CentralCore::onCloneRemoved(MsgArgs*) {
  settings_.sounds.play(sound_id::kRemovalAlert);
  return 0;
}

void CentralCore::activate() {
  settings_.sounds.play(sound_id::kOpen);
  modes_.active = true;
  modes_.stopping = false;
  overlay_->create();
  // A deactivation ended the input thread too; broadcasting again needs it back.
  if (inputStarted_) inputThread_->start();
  commandLoop_->start();
  cursors_->startMessageThread();
}

void CentralCore::deactivate(bool notify_peers) {
  modes_.active = false;
  modes_.stopping = true;
  commandLoop_->stop();
  inputThread_->stop();
  // Nothing more is typed: whatever the windows and the peers hold goes up.
  delivery_->release().letGoAll();
  if (notify_peers && peers_->hasPeers()) peers_->closeAll();
}

// ---------------------------------------------------------------- texts and peers

void CentralCore::rebuildTitle() {
  texts_.rebuildTitle(address_.dotted(), address_.port(), settings_.name.c_str());
}

int CentralCore::setPort(int32_t port) {
  const int result = address_.bind(*peers_, port);
  if (result != 0) return result;
  settings_.port = port;
  rebuildTitle();
  return 0;
}

int CentralCore::connectPeer(const std::string& text) { return peers_->connectPeer(text); }

int CentralCore::answerPeerRequest(uint32_t id, PeerAnswer answer) { return peers_->answerPeerRequest(id, answer); }

int CentralCore::runRemoteWindowCommand(uint32_t id, int32_t code, int32_t a, int32_t b, const char* text) {
  if (id == 0 && code == Clone::kCmdCommandLine && text) {
    commandLoop_->queueCommandLine(text);
    return 0;
  }
  return registry_->windowCommand(id, code, a, b, text);
}

// ---------------------------------------------------------------- the engine control

void CentralCore::setOverride(bool on, bool notifyPeers) { switches_->setOverride(on, notifyPeers); }
void CentralCore::setDnpSuspended(bool on, bool notifyPeers) { switches_->setDnpSuspended(on, notifyPeers); }
void CentralCore::setKeymapsSuspended(bool on, bool notifyPeers) {
  switches_->setKeymapsSuspended(on, notifyPeers);
}
void CentralCore::setRrSuspended(bool on, bool notifyPeers) { switches_->setRrSuspended(on, notifyPeers); }
void CentralCore::setClickPassing(bool on, bool notifyPeers) { switches_->setClickPassing(on, notifyPeers); }

void CentralCore::setSetupOpen(bool open) {
  modes_.setupOpen = open;
  // While a dialog captures buttons the mouse hook is needed.
  mouse_->updateHook();
}

int CentralCore::addWindowClone(WindowHandle window, bool excludeRoundRobin, const char* name, bool alwaysOnTop,
                                bool lockInFg, bool receiveOnly, bool updateExisting, const Key& bringToTop) {
  return registry_->addWindowClone(window, excludeRoundRobin, name, alwaysOnTop, lockInFg, receiveOnly,
                                   updateExisting, bringToTop);
}

void CentralCore::removeClone(uint32_t id) { registry_->removeByUser(id); }

int CentralCore::cloneCommand(uint32_t id, CloneCommand command) { return registry_->cloneCommand(id, command); }

int CentralCore::renameClone(uint32_t id, const std::string& name) { return registry_->renameClone(id, name); }

int CentralCore::runCommandOnPeer(uint32_t id, const std::string& text) { return registry_->runCommandOnPeer(id, text); }

int CentralCore::setCloneKeymap(uint32_t id, const std::string& path) {
  return registry_->setCloneKeymap(id, path);
}

void CentralCore::setModeQuietly(int mode, bool on) { switches_->setQuietly(mode, on); }

void CentralCore::reloadAllKeymaps() { registry_->reloadAllKeymaps(); }

int CentralCore::giveKeymapToWindow(WindowHandle window, const char* path) {
  return registry_->giveKeymapToWindow(window, path);
}

void CentralCore::queueCommand(const Command& command) { commandLoop_->queue(command); }

bool CentralCore::applySettings() {
  // A renamed station shows its new name; the mouse modes act at once, and may
  // want the hook now.
  rebuildTitle();
  switches_->takeMouseModes();
  mouse_->updateHook();
  return settings_.saveSettings();
}

void CentralCore::onWindowMoved(int32_t x, int32_t y, int32_t z) { housekeeping_->windowMoved(x, y, z); }

void CentralCore::setPlacementTracking(bool on) { housekeeping_->setPlacementTracking(on); }
