#pragma once
// This PC's IPv4 address and the UDP port the peers' socket is bound to, as the
// title shows them, and the search for a free port at start.

#include <atomic>
#include <cstdint>
#include <string>

#include "foundation/MutexGate.h"

class IPeers;

class LocalAddress {
 public:
  static constexpr int32_t kHighestPort = 65535;

  LocalAddress() = default;
  LocalAddress(const LocalAddress&) = delete;
  LocalAddress& operator=(const LocalAddress&) = delete;

  // "0.0.0.0" for an empty text.
  void setDotted(const std::string& dotted);
  std::string dotted() const;
  int32_t port() const { return port_.load(); }

  // Binds port: 0, or the peers' failure code (the port is then 0).
  int bind(IPeers& peers, int32_t port);
  // Binds the first port from `from` upward that binds: that port, or 0 when none
  // does (no socket can be made at all), so that the search always ends.
  int32_t search(IPeers& peers, int32_t from);

 private:
  std::atomic<int32_t> port_{0};
  std::string dotted_ = "0.0.0.0";
  mutable MutexGate gate_;
};
