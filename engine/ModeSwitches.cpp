#include "engine/ModeSwitches.h"

#include <iterator>

#include "engine/keyboard/KeyRelease.h"
#include "engine/keyboard/RoundRobin.h"
#include "engine/settings/Settings.h"
#include "engine/settings/SoundIds.h"
#include "platform/ISystem.h"

ModeSwitches::ModeSwitches(EngineModes& modes, Settings& settings, ISystem& system, Component<IOverlay>& overlay,
                           Component<IPeers>& peers, RoundRobin& roundRobin, KeyRelease& release,
                           Component<IMouse>& mouse)
    : modes_(modes),
      settings_(settings),
      system_(system),
      overlay_(overlay),
      peers_(peers),
      roundRobin_(roundRobin),
      release_(release),
      mouse_(mouse) {}

void ModeSwitches::set(std::atomic<bool>& flag, bool on, EngineModes::Mode mode, bool notifyPeers,
                       int32_t soundOn, int32_t soundOff) {
  flag = on;
  letGoHeldKeys(mode, on);
  overlay_->update();
  settings_.sounds.play(on ? soundOn : soundOff);
  if (notifyPeers) peers_->sendMode(mode, on);
  switched_.poke();
}

void ModeSwitches::setOverride(bool on, bool notifyPeers) {
  set(modes_.overrideOn, on, EngineModes::kOverride, notifyPeers, sound_id::kOverrideOn,
      sound_id::kOverrideOff);
  const uint32_t delay = static_cast<uint32_t>(settings_.reminderDelay) * 1000u;
  modes_.nextReminder = system_.time_ms() + delay;
}

void ModeSwitches::setDnpSuspended(bool on, bool notifyPeers) {
  set(modes_.dnpSuspended, on, EngineModes::kDnp, notifyPeers, sound_id::kOverrideOn, sound_id::kOverrideOff);
}

void ModeSwitches::setKeymapsSuspended(bool on, bool notifyPeers) {
  set(modes_.keymapsSuspended, on, EngineModes::kKeymaps, notifyPeers, sound_id::kOverrideOn,
      sound_id::kOverrideOff);
}

void ModeSwitches::setRrSuspended(bool on, bool notifyPeers) {
  set(modes_.rrSuspended, on, EngineModes::kRoundRobin, notifyPeers, sound_id::kOverrideOn,
      sound_id::kOverrideOff);
  if (!on) roundRobin_.reset();
}

void ModeSwitches::setClickPassing(bool on, bool notifyPeers) {
  set(modes_.clickPassing, on, EngineModes::kClickPassing, notifyPeers, sound_id::kClickPassingOn,
      sound_id::kClickPassingOff);
  mouse_->clickPassingChanged(on);
}

void ModeSwitches::setQuietly(int mode, bool on) {
  std::atomic<bool>* flags[] = {&modes_.overrideOn, &modes_.dnpSuspended, &modes_.rrSuspended,
                                &modes_.keymapsSuspended, &modes_.clickPassing};
  if (mode < 0 || mode >= static_cast<int>(std::size(flags))) return;
  *flags[mode] = on;
  letGoHeldKeys(mode, on);
  overlay_->update();
  switched_.poke();
}

void ModeSwitches::letGoHeldKeys(int mode, bool on) {
  switch (mode) {
    case EngineModes::kOverride:
      if (on) release_.letGoAll();
      break;
    case EngineModes::kDnp: release_.letGoBlocked(); break;
    case EngineModes::kKeymaps: release_.letGoTranslated(); break;
    default: break;
  }
}

void ModeSwitches::takeMouseModes() {
  modes_.focusFollowsMouse = settings_.mouseFocus != 0;
  modes_.mouseCloning = settings_.mouseCloning != 0;
}
