#pragma once
// Sound for tests: records every play and beep instead of making a noise.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ISound.h"

class SimSound : public ISound {
 public:
  struct Played {
    std::string file;
    uint32_t flags;
  };

  bool play(const std::string& file, uint32_t flags) override {
    played.push_back({file, flags});
    return true;
  }
  void beep(uint32_t type) override { beeps.push_back(type); }

  std::vector<Played> played;
  std::vector<uint32_t> beeps;
};
