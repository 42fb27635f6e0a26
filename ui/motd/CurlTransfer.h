#pragma once
// What the message of the day's two downloads share: one libcurl easy handle with
// our options, the bounds every download keeps (size and time, so that a huge or a
// slow answer is abandoned and reported), an optional proxy, a transfer that a
// TransferCancel stops at once, and the outcome in words for the user.

#include <cstdint>
#include <string>

class TransferCancel;

class CurlTransfer {
 public:
  struct Limits {
    uint64_t maxBytes;
    uint32_t maxSeconds;      // the whole transfer
    uint32_t connectSeconds;  // reaching the server (or the proxy)
  };
  static constexpr Limits kPageLimits{4u << 20, 60, 20};
  static constexpr int kFailedInit = 2;          // CURLE_FAILED_INIT
  static constexpr int kAbortedByCallback = 42;  // CURLE_ABORTED_BY_CALLBACK
  static constexpr const char* kUserAgent = "libcurl-agent/1.0";

  CurlTransfer();
  virtual ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  void setLimits(const Limits& limits) { limits_ = limits; }
  void setCancel(TransferCancel* cancel) { cancel_ = cancel; }

  // The last libcurl result: 0 success, kFailedInit when no handle could be made.
  int result() const { return result_; }
  // The server's status of the last answer (0 before one arrived).
  long httpStatus() const { return httpStatus_; }
  bool tooLarge() const { return tooLarge_; }
  // Why the last transfer failed, for the user; empty after a success.
  std::string problem() const;

 protected:
  // Makes the handle with the common options; false (result kFailedInit) when it
  // cannot be made. Says so on standard output, as the program always has.
  bool makeHandle(const std::string& url, bool followRedirects);
  // The proxy (host:port); credentials "user:password" (NTLM) or empty for none.
  // An empty proxy means a direct connection, whatever the environment says.
  void applyProxy(const std::string& proxy, const std::string& credentials);
  // Runs the transfer to its end, its failure, its bounds or a cancel.
  int runTransfer();
  void releaseHandle();
  void* handle() const { return handle_; }
  // The bytes received so far, as libcurl counts them.
  uint64_t received() const { return received_; }

  // A chunk of the body; false stops the transfer (a write failure).
  virtual bool take(const char* data, size_t n) = 0;

 private:
  static size_t writeCallback(char* data, size_t size, size_t count, void* self);
  static int progressCallback(void* self, int64_t total, int64_t now, int64_t, int64_t);
  bool cancelled() const;

  void* handle_ = nullptr;
  TransferCancel* cancel_ = nullptr;
  Limits limits_ = kPageLimits;
  int result_ = 0;
  long httpStatus_ = 0;
  bool tooLarge_ = false;
  uint64_t received_ = 0;
};
