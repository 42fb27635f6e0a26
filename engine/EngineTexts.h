#pragma once
// The texts the main window shows: the title (version, this PC's address and port,
// station name), the status line and the heartbeat, whose O runs back and forth
// once per broadcast event. Each text's change list fires on change.

#include <atomic>
#include <cstdint>
#include <string>

#include "foundation/KaString.h"

class EngineTexts {
 public:
  // The version shown in the title.
  static constexpr const char* kVersion = "v1.9x";

  EngineTexts();
  EngineTexts(const EngineTexts&) = delete;
  EngineTexts& operator=(const EngineTexts&) = delete;

  KaString titleText;
  KaString statusText;
  KaString heartbeat;

  // The title before the port is known: "vantrell v1.9x".
  void showVersion();
  void rebuildTitle(const std::string& address, int32_t port, const std::string& stationName);
  // Advances the O of the heartbeat text.
  void tickHeartbeat();
  // The heartbeat text for counter n: ten dots and an O that runs back and forth.
  static std::string heartbeatText(uint32_t n);

 private:
  std::atomic<uint32_t> heartbeatCounter_{0xFFFFFFFFu};
};
