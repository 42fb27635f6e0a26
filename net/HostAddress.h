#pragma once
// The address this PC goes by among its peers: the first IPv4 address of the host.
// The router names datagrams from a peer on this PC by it, and the dispatch names
// a link it opens to this PC the same way, so that the answers find the link.

#include <string>

class HostAddress {
 public:
  // The first IPv4 address of this host, "0.0.0.0" when there is none.
  static std::string local();
};
