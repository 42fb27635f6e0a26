#pragma once
// Something the user should hear without looking (override switching, a clone going
// away, ...): an event with a fixed number, a display name and an on switch. How it
// sounds is the derived class's business.

#include <cstdint>

#include "foundation/KaString.h"

class SoundEvent {
 public:
  SoundEvent(int32_t id, const char* caption);
  virtual ~SoundEvent();
  SoundEvent(const SoundEvent&) = delete;
  SoundEvent& operator=(const SoundEvent&) = delete;

  // 0 when a sound was started; negative when nothing plays.
  virtual int play(int a, int b) = 0;
  virtual int stop() = 0;

  const KaString& caption() const { return caption_; }
  int32_t id() const { return id_; }
  bool enabled() const { return enabled_ != 0; }
  void setEnabled(bool on) { enabled_ = on ? 1 : 0; }

 private:
  KaString caption_;
  int32_t id_;
  uint8_t enabled_ = 1;
};
