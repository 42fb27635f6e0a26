#pragma once
// Which PCs the user lets link with this one, by their IPv4 address (a PC's port may
// change when it restarts and finds its first port taken):
// - allowed: the user allowed it (once, or always: the settings keep those and hand
//   them in at start), or this PC connected to it;
// - refused: the user refused it or removed its row; it stays refused until the user
//   allows it again (connecting to it does);
// - asking: any other PC that opens a link on its own. Its datagrams make no link and
//   get no answer; it is noted as a request for the user to answer, at most
//   kMaxRequests at a time (one per address, however many ports it sends from), each
//   forgotten kRequestKeptMs after its last datagram.
// Every list is bounded: past its size the oldest entry goes, which makes that PC ask
// again and never lets one in. A request that finds the list full is counted.
//
// Any thread. Followers compare version() with the one they saw: it moves on whenever
// the requests change.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "net/PeerAddress.h"

class PeerConsent {
 public:
  static constexpr size_t kMaxRequests = 8;
  static constexpr size_t kMaxAllowed = 64;
  static constexpr size_t kMaxRefused = 64;
  static constexpr uint32_t kRequestKeptMs = 5 * 60 * 1000;

  struct Request {
    PeerAddress from;  // where its first datagram came from (address and port)
    uint32_t first_ms = 0;
    uint32_t last_ms = 0;
  };

  bool allowed(uint32_t ipv4_n) const;
  bool refused(uint32_t ipv4_n) const;
  // Allowed from now on; no longer refused, and its request is answered.
  void allow(uint32_t ipv4_n);
  // Refused from now on; no longer allowed, and its request is answered.
  void refuse(uint32_t ipv4_n);
  // A PC that may only ask sent a datagram: its request is noted, or kept alive.
  // False when the list of requests is full (the datagram is then only counted).
  bool ask(const PeerAddress& from, uint32_t now);
  // Forgets the requests that have been silent for kRequestKeptMs.
  void expire(uint32_t now);

  std::vector<Request> requests() const;
  std::vector<uint32_t> allowed_addresses() const;
  uint64_t version() const { return version_.load(); }
  // Datagrams whose request found no room in the list.
  uint64_t requests_refused() const { return requests_refused_.load(); }

 private:
  bool drop_request(uint32_t ipv4_n);  // under the gate; true when there was one
  void changed() { ++version_; }

  mutable std::mutex gate_;
  std::deque<uint32_t> allowed_;  // oldest first
  std::deque<uint32_t> refused_;  // oldest first
  std::vector<Request> requests_;
  std::atomic<uint64_t> version_{0};
  std::atomic<uint64_t> requests_refused_{0};
};
