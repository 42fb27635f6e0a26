#include "platform/win32/Win32Secrets.h"

#include <windows.h>

#include <wincrypt.h>

namespace {

DATA_BLOB blob_of(const void* data, size_t size) {
  DATA_BLOB b;
  b.cbData = static_cast<DWORD>(size);
  b.pbData = static_cast<BYTE*>(const_cast<void*>(data));
  return b;
}

}  // namespace

bool Win32Secrets::protect(const std::string& clear, std::vector<uint8_t>& out) {
  DATA_BLOB in = blob_of(clear.data(), clear.size());
  DATA_BLOB result{};
  if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                        &result))
    return false;
  out.assign(result.pbData, result.pbData + result.cbData);
  LocalFree(result.pbData);
  return true;
}

bool Win32Secrets::unprotect(const std::vector<uint8_t>& data, std::string& out) {
  DATA_BLOB in = blob_of(data.data(), data.size());
  DATA_BLOB result{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &result)) {
    return false;
  }
  out.assign(reinterpret_cast<const char*>(result.pbData), result.cbData);
  // The clear text does not linger in memory the system handed out.
  SecureZeroMemory(result.pbData, result.cbData);
  LocalFree(result.pbData);
  return true;
}
