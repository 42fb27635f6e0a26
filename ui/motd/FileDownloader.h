#pragma once
// One HTTP GET into a file (the message of the day's page). The body goes into a
// temporary file beside the destination, which takes the destination's place only
// when the whole body arrived: a failed or cancelled download never leaves half a
// page behind, and the old file stays as it was.
//
// Progress (bytes, length, percent, speed, time left) is kept while the body
// arrives and written as one line per chunk to standard output.

#include <cstdint>
#include <string>

#include "ui/motd/CurlTransfer.h"

class DAR;

class FileDownloader : public CurlTransfer {
 public:
  FileDownloader();

  // Stores both texts and releases any handle of an earlier transfer.
  void set(const std::string& url, const std::string& destination);
  // Makes the handle with the common options; false when it cannot be made.
  bool setup();
  // On the handle: the proxy (host:port) and its "user:password", NTLM when given.
  void setProxy(const std::string& proxy, const std::string& credentials);
  // Runs the transfer into the destination; 0 on success.
  int perform();
  // Releases the handle.
  void finish() { releaseHandle(); }

  uint64_t written() const { return written_; }
  int64_t contentLength() const { return contentLength_; }
  int percent() const { return percent_; }
  double speed() const { return speed_; }

 protected:
  bool take(const char* data, size_t n) override;

 private:
  void updateProgress(size_t n);

  std::string url_;
  std::string destination_;
  DAR* out_ = nullptr;  // the temporary file while perform runs
  uint64_t written_ = 0;
  int64_t contentLength_ = 0;
  int16_t percent_ = 0;
  double speed_ = 0;
  int32_t eta_ = 0;
  uint32_t lastTick_;
  uint64_t writtenAtLastTick_ = 0;
};
