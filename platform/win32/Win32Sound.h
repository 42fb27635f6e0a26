#pragma once
// Sound through winmm's PlaySoundA and user32's MessageBeep.

#include "platform/ISound.h"

class Win32Sound : public ISound {
 public:
  bool play(const std::string& file, uint32_t flags) override;
  void beep(uint32_t type) override;
};
