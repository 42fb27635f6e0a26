#include "engine/LocalAddress.h"

#include "engine/IPeers.h"

void LocalAddress::setDotted(const std::string& dotted) {
  GateLock lock(gate_);
  dotted_ = dotted.empty() ? "0.0.0.0" : dotted;
}

std::string LocalAddress::dotted() const {
  GateLock lock(gate_);
  return dotted_;
}

int LocalAddress::bind(IPeers& peers, int32_t port) {
  const int result = peers.bindPort(port);
  port_ = result == 0 ? port : 0;
  return result;
}

int32_t LocalAddress::search(IPeers& peers, int32_t from) {
  for (int32_t p = from; p > 0 && p <= kHighestPort; ++p) {
    if (bind(peers, p) == 0) return p;
  }
  return 0;
}
