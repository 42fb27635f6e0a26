#pragma once
// Secrets protected for the current Windows user with the system's data protection
// (CryptProtectData), so only this user on this machine can read them back.

#include "platform/ISecrets.h"

class Win32Secrets : public ISecrets {
 public:
  bool protect(const std::string& clear, std::vector<uint8_t>& out) override;
  bool unprotect(const std::vector<uint8_t>& data, std::string& out) override;
};
