#include "platform/sim/SimSecrets.h"

#include <cstring>

namespace {

constexpr char kMarker[] = "SIMDPAPI";
constexpr size_t kMarkerSize = sizeof kMarker - 1;

}  // namespace

uint8_t SimSecrets::pad(size_t i) const {
  const uint8_t u = user_.empty() ? 0x5a : static_cast<uint8_t>(user_[i % user_.size()]);
  return static_cast<uint8_t>(u ^ (0xa7 + i * 31));
}

bool SimSecrets::protect(const std::string& clear, std::vector<uint8_t>& out) {
  if (fail_protect) return false;
  out.assign(kMarker, kMarker + kMarkerSize);
  // The user's name rides along scrambled, so another user's data is recognised.
  const std::string body = user_ + '\0' + clear;
  for (size_t i = 0; i < body.size(); ++i) out.push_back(static_cast<uint8_t>(body[i]) ^ pad(i));
  return true;
}

bool SimSecrets::unprotect(const std::vector<uint8_t>& data, std::string& out) {
  if (data.size() < kMarkerSize + user_.size() + 1 ||
      std::memcmp(data.data(), kMarker, kMarkerSize) != 0) {
    return false;
  }
  std::string body;
  for (size_t i = kMarkerSize; i < data.size(); ++i) {
    body.push_back(static_cast<char>(data[i] ^ pad(i - kMarkerSize)));
  }
  if (body.compare(0, user_.size() + 1, user_ + '\0') != 0) return false;
  out = body.substr(user_.size() + 1);
  return true;
}
