#include "net/GroupSeal.h"

#include <sodium.h>

#include <chrono>

#include "net/GroupKey.h"
#include "net/UDP_Packet.h"

namespace {

int64_t wall_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Counters start from the clock, shifted far enough up that a sender that restarts
// always starts above every number it used before (it would have to seal a million
// datagrams a millisecond to catch up with its own clock).
constexpr int kCounterShift = 20;

}  // namespace

int64_t GroupSeal::steady_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

GroupSeal::GroupSeal() : wall_(&wall_ms), steady_(&GroupSeal::steady_ms) {}

void GroupSeal::set_clocks(Clock wall, Clock steady) {
  wall_ = wall ? wall : &wall_ms;
  steady_ = steady ? steady : &GroupSeal::steady_ms;
  wall_at_key_ = wall_();
  steady_at_key_ = steady_();
}

void GroupSeal::set_key(std::shared_ptr<const GroupKey> key) {
  uint64_t sender = 0;
  if (key && GroupKey::library_ready()) {
    while (sender == 0) randombytes_buf(&sender, sizeof sender);
  }
  {
    std::lock_guard<std::mutex> lock(gate_);
    key_ = std::move(key);
  }
  wall_at_key_ = wall_();
  steady_at_key_ = steady_();
  counter_ = static_cast<uint64_t>(wall_at_key_.load()) << kCounterShift;
  sender_ = sender;
  replays_.clear();
}

uint64_t GroupSeal::stamp_time() const {
  return static_cast<uint64_t>(wall_at_key_.load() + (steady_() - steady_at_key_.load()));
}

std::shared_ptr<const GroupKey> GroupSeal::key() const {
  std::lock_guard<std::mutex> lock(gate_);
  return key_;
}

bool GroupSeal::keyed() const { return key() != nullptr; }

uint32_t GroupSeal::refused_total() const {
  uint32_t n = 0;
  for (const auto& r : refused_) n += r.load();
  return n;
}

const uint8_t* GroupSeal::outgoing(const uint8_t* data, size_t n, std::vector<uint8_t>& buffer, size_t* wire_n) {
  const std::shared_ptr<const GroupKey> k = key();
  if (!k) {
    *wire_n = n;
    return data;
  }
  const LinkSeal::Stamp stamp{stamp_time(), counter_.fetch_add(1) + 1, sender_.load()};
  if (n > kMaxSealed || !LinkSeal::seal(*k, stamp, data, n, buffer)) return nullptr;
  *wire_n = buffer.size();
  return buffer.data();
}

bool GroupSeal::refuse(Refusal why, Refusal* out) {
  ++refused_[static_cast<size_t>(why)];
  if (out) *out = why;
  return false;
}

bool GroupSeal::incoming(UDP_Packet& packet, Refusal* why) {
  const std::shared_ptr<const GroupKey> k = key();
  const size_t n = packet.length > 0 ? static_cast<size_t>(packet.length) : 0;
  const bool sealed = LinkSeal::looks_sealed(packet.data(), n);
  if (!k) return sealed ? refuse(Refusal::NoKeyHere, why) : true;
  if (!sealed) return refuse(Refusal::NotSealed, why);
  LinkSeal::Stamp stamp;
  const int opened = LinkSeal::open(*k, packet.data(), n, &stamp);
  if (opened < 0) return refuse(Refusal::DoesNotOpen, why);
  if (stamp.sender != 0 && stamp.sender == sender_.load()) return refuse(Refusal::Reflected, why);
  switch (replays_.check(ReplayGuard::Sender{stamp.sender, packet.address}, stamp.time_ms, stamp.counter,
                         packet.arrived_ms)) {
    case ReplayGuard::Verdict::Replayed: return refuse(Refusal::Replayed, why);
    case ReplayGuard::Verdict::Late: return refuse(Refusal::Late, why);
    case ReplayGuard::Verdict::Crowded: return refuse(Refusal::Crowded, why);
    case ReplayGuard::Verdict::Fresh: break;
  }
  packet.length = static_cast<int16_t>(opened);
  packet.sealed = true;
  return true;
}
