#pragma once
// Protected text for tests: a reversible, per-user scrambling with a marker, so that
// data made for another user or not made here at all is refused, as the system's
// data protection refuses it. Not encryption: tests only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ISecrets.h"

class SimSecrets : public ISecrets {
 public:
  explicit SimSecrets(std::string user = "user") : user_(std::move(user)) {}

  bool protect(const std::string& clear, std::vector<uint8_t>& out) override;
  bool unprotect(const std::vector<uint8_t>& data, std::string& out) override;

  // Makes protect fail, as the system may.
  bool fail_protect = false;

 private:
  uint8_t pad(size_t i) const;

  std::string user_;
};
