#pragma once
// One HTTP GET into memory (a proxy auto-config file). Redirects are followed and no
// proxy is used; the bytes stay in the buffer, which is bounded by the limits.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/MutexGate.h"
#include "ui/motd/CurlTransfer.h"

class MemoryDownloader : public CurlTransfer {
 public:
  static constexpr size_t kInitialCapacity = 1024;
  static constexpr size_t kMinGrowth = 5120;

  explicit MemoryDownloader(std::string url);

  // Makes the handle and sets its options; false when it cannot be made.
  bool setup();
  // Runs the transfer; 0 on success.
  int perform() { return runTransfer(); }

  // A copy of the bytes received, taken under the buffer's gate.
  std::string bytes();
  // The announced length: 0 until known, -1 when the server did not tell.
  int32_t contentLength() const { return contentLength_; }

 protected:
  bool take(const char* data, size_t n) override;

 private:
  std::string url_;
  MutexGate gate_;
  std::vector<char> buffer_;
  int32_t contentLength_ = 0;
};
