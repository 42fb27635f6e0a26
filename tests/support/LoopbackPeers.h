#pragma once
// An engine's peers over 127.0.0.1, as the tests and benchmarks that link engines
// on one machine make them: the router on the first free port from `from` up
// (other programs and tests on the machine hold ports too), started.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/CentralCore.h"
#include "net/peers/RouterPeers.h"

inline RouterPeers& startLoopbackPeers(CentralCore& core, int32_t from, int32_t tries = 200) {
  auto made = std::make_unique<RouterPeers>(core);
  RouterPeers& peers = *made;
  core.setPeers(std::move(made));
  core.address().setDotted("127.0.0.1");
  for (int32_t p = from; p < from + tries && core.address().port() == 0; ++p) core.setPort(p);
  peers.startRouter();
  return peers;
}

// What another engine connects to.
inline std::string loopbackAddress(CentralCore& core) {
  return "127.0.0.1:" + std::to_string(core.address().port());
}
