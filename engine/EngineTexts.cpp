#include "engine/EngineTexts.h"

#include <cstdio>

namespace {

constexpr int kHeartbeatLength = 10;

}  // namespace

EngineTexts::EngineTexts() { heartbeat = "............"; }

void EngineTexts::showVersion() { titleText = (std::string("vantrell ") + kVersion).c_str(); }

void EngineTexts::rebuildTitle(const std::string& address, int32_t port, const std::string& stationName) {
  char text[512];
  if (stationName.empty()) {
    std::snprintf(text, sizeof text, "vantrell %s    ( %s : %d )", kVersion, address.c_str(),
                  static_cast<int>(port));
  } else {
    std::snprintf(text, sizeof text, "vantrell %s    ( %s : %d ) [ %s ]", kVersion, address.c_str(),
                  static_cast<int>(port), stationName.c_str());
  }
  titleText = text;
}

std::string EngineTexts::heartbeatText(uint32_t n) {
  std::string text(kHeartbeatLength, '.');
  const uint32_t step = n % kHeartbeatLength;
  const bool back = (n / kHeartbeatLength) % 2 != 0;
  text[back ? kHeartbeatLength - 1 - step : step] = 'O';
  return text;
}

void EngineTexts::tickHeartbeat() {
  const uint32_t n = heartbeatCounter_.fetch_add(1) + 1;
  heartbeat = heartbeatText(n).c_str();
}
