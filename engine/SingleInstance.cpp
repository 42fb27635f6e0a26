#include "engine/SingleInstance.h"

#include "foundation/TextCase.h"
#include "platform/ISystem.h"
#include "platform/Platform.h"
#include "platform/WinValues.h"

SingleInstance::SingleInstance(Platform& platform) : platform_(platform) {}

SingleInstance::~SingleInstance() { release(); }

std::string SingleInstance::mutexName(Platform& platform) {
  // One name per installation: the program's folder, without the characters a
  // mutex name may not hold.
  std::string name = "vantrell_instance_" + lower_text(platform.system->executable_folder().c_str());
  for (char& c : name) {
    if (c == '\\' || c == '/' || c == ':') c = '_';
  }
  return name.substr(0, 240);
}

bool SingleInstance::acquire() {
  ISystem& system = *platform_.system;
  mutex_ = system.create_instance_mutex(mutexName(platform_));
  if (mutex_) return true;
  system.message_box("An instance of vantrell is already running.",
                     "vantrell - single instance setting", winval::MB_OK | winval::MB_ICONINFORMATION);
  system.post_quit_message(0);
  return false;
}

void SingleInstance::release() {
  if (mutex_) platform_.system->release_instance_mutex(mutex_);
  mutex_ = 0;
}
