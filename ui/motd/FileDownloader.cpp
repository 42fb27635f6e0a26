#include "ui/motd/FileDownloader.h"

#include <curl/curl.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "foundation/DAR.h"
#include "foundation/FileReplace.h"
#include "foundation/FileTimes.h"

namespace {
uint32_t ms_now() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

FileDownloader::FileDownloader() : lastTick_(ms_now()) {}

void FileDownloader::set(const std::string& url, const std::string& destination) {
  url_ = url;
  destination_ = destination;
  releaseHandle();
}

bool FileDownloader::setup() { return makeHandle(url_, false); }

void FileDownloader::setProxy(const std::string& proxy, const std::string& credentials) {
  applyProxy(proxy, credentials);
}

int FileDownloader::perform() {
  if (!handle()) return result();
  written_ = 0;
  contentLength_ = 0;
  int rc = kFailedInit;
  const bool placed = !destination_.empty() && write_file_replacing(destination_, "wb", [&](DAR& out) {
    out_ = &out;
    rc = runTransfer();
    out_ = nullptr;
    return rc == CURLE_OK;
  });
  // A new page counts as made now, whatever the file system remembers of the name.
  if (placed) file_mark_made_now(destination_);
  return rc;
}

bool FileDownloader::take(const char* data, size_t n) {
  if (!out_ || !out_->write(n, data)) return false;
  written_ += n;
  updateProgress(n);
  return true;
}

void FileDownloader::updateProgress(size_t n) {
  if (contentLength_ == 0) {
    curl_off_t length = 0;
    if (curl_easy_getinfo(static_cast<CURL*>(handle()), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
      contentLength_ = length;
  }
  const uint32_t now = ms_now();
  const uint32_t elapsed = now - lastTick_;
  if (elapsed > 1000) {
    speed_ = static_cast<double>(written_ - writtenAtLastTick_) * 1000.0 / elapsed;
    lastTick_ = now;
    writtenAtLastTick_ = written_;
    if (contentLength_ > 0 && speed_ > 0) eta_ = static_cast<int32_t>((contentLength_ - static_cast<int64_t>(written_)) / speed_);
  }
  percent_ = contentLength_ > 0 ? static_cast<int16_t>(static_cast<double>(written_) / contentLength_ * 100.0) : 0;
  std::printf("[file.write.%s]  %" PRId64 " / %" PRId64 " (%3d)  speed( %8.2lf )  rc = %ld  eta: %ld\n",
              destination_.c_str(), static_cast<int64_t>(written_), contentLength_, percent_, speed_,
              static_cast<long>(n), static_cast<long>(eta_));
}
