#pragma once
// Sound output: wave files played by name, and the system's beep.

#include <cstdint>
#include <string>

class ISound {
 public:
  virtual ~ISound() = default;
  // PlaySoundA(file, no module, flags) with winval::SND_* flags; false when the
  // system refused. With SND_ASYNC it returns at once and a new sound cuts off the
  // one still playing; SND_PURGE stops it.
  virtual bool play(const std::string& file, uint32_t flags) = 0;
  // MessageBeep(type).
  virtual void beep(uint32_t type) = 0;
};
