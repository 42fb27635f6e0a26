#include "net/PeerConsent.h"

#include <algorithm>

#include "foundation/MsClock.h"

namespace {

bool contains(const std::deque<uint32_t>& list, uint32_t ip) {
  return std::find(list.begin(), list.end(), ip) != list.end();
}

void take_out(std::deque<uint32_t>& list, uint32_t ip) { list.erase(std::remove(list.begin(), list.end(), ip), list.end()); }

// Puts ip at the young end; the oldest entry goes when the list is full.
void put_in(std::deque<uint32_t>& list, uint32_t ip, size_t most) {
  take_out(list, ip);
  if (list.size() >= most) list.pop_front();
  list.push_back(ip);
}

}  // namespace

bool PeerConsent::allowed(uint32_t ipv4_n) const {
  std::lock_guard<std::mutex> lock(gate_);
  return contains(allowed_, ipv4_n);
}

bool PeerConsent::refused(uint32_t ipv4_n) const {
  std::lock_guard<std::mutex> lock(gate_);
  return contains(refused_, ipv4_n);
}

bool PeerConsent::drop_request(uint32_t ipv4_n) {
  const auto gone = std::remove_if(requests_.begin(), requests_.end(),
                                   [&](const Request& r) { return r.from.ipv4_n == ipv4_n; });
  if (gone == requests_.end()) return false;
  requests_.erase(gone, requests_.end());
  return true;
}

void PeerConsent::allow(uint32_t ipv4_n) {
  std::lock_guard<std::mutex> lock(gate_);
  take_out(refused_, ipv4_n);
  put_in(allowed_, ipv4_n, kMaxAllowed);
  if (drop_request(ipv4_n)) changed();
}

void PeerConsent::refuse(uint32_t ipv4_n) {
  std::lock_guard<std::mutex> lock(gate_);
  take_out(allowed_, ipv4_n);
  put_in(refused_, ipv4_n, kMaxRefused);
  if (drop_request(ipv4_n)) changed();
}

bool PeerConsent::ask(const PeerAddress& from, uint32_t now) {
  std::lock_guard<std::mutex> lock(gate_);
  for (Request& r : requests_) {
    if (r.from.ipv4_n != from.ipv4_n) continue;
    r.last_ms = now;
    return true;
  }
  if (requests_.size() >= kMaxRequests) {
    ++requests_refused_;
    return false;
  }
  Request r;
  r.from = from;
  r.from.remote_id = r.from.local_id = 0;
  r.first_ms = r.last_ms = now;
  requests_.push_back(r);
  changed();
  return true;
}

void PeerConsent::expire(uint32_t now) {
  std::lock_guard<std::mutex> lock(gate_);
  const auto gone = std::remove_if(requests_.begin(), requests_.end(), [&](const Request& r) {
    return ms_after(now, r.last_ms) >= static_cast<int32_t>(kRequestKeptMs);
  });
  if (gone == requests_.end()) return;
  requests_.erase(gone, requests_.end());
  changed();
}

std::vector<PeerConsent::Request> PeerConsent::requests() const {
  std::lock_guard<std::mutex> lock(gate_);
  return requests_;
}

std::vector<uint32_t> PeerConsent::allowed_addresses() const {
  std::lock_guard<std::mutex> lock(gate_);
  return std::vector<uint32_t>(allowed_.begin(), allowed_.end());
}
