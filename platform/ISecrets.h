#pragma once
// Secrets kept for the current user only (CryptProtectData on Windows), so that a
// settings file never holds credentials in clear.

#include <cstdint>
#include <string>
#include <vector>

class ISecrets {
 public:
  virtual ~ISecrets() = default;
  // Protects clear text for the current user; false on failure.
  virtual bool protect(const std::string& clear, std::vector<uint8_t>& out) = 0;
  // Turns protected bytes back into clear text; false when they are not ours or damaged.
  virtual bool unprotect(const std::vector<uint8_t>& data, std::string& out) = 0;
};
