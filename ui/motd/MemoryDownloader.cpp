#include "ui/motd/MemoryDownloader.h"

#include <curl/curl.h>

#include <algorithm>

MemoryDownloader::MemoryDownloader(std::string url) : url_(std::move(url)) { buffer_.reserve(kInitialCapacity); }

bool MemoryDownloader::setup() { return makeHandle(url_, true); }

std::string MemoryDownloader::bytes() {
  GateLock lock(gate_);
  return std::string(buffer_.begin(), buffer_.end());
}

bool MemoryDownloader::take(const char* data, size_t n) {
  GateLock lock(gate_);
  if (contentLength_ == 0) {
    curl_off_t length = -1;
    if (curl_easy_getinfo(static_cast<CURL*>(handle()), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
        length < 0) {
      contentLength_ = -1;
    } else {
      // The limits already refused a larger announcement.
      contentLength_ = static_cast<int32_t>(std::min<curl_off_t>(length, INT32_MAX));
      if (buffer_.capacity() < static_cast<size_t>(contentLength_)) buffer_.reserve(contentLength_);
    }
  }
  if (buffer_.size() + n > buffer_.capacity()) buffer_.reserve(buffer_.size() + std::max(kMinGrowth, 2 * n));
  buffer_.insert(buffer_.end(), data, data + n);
  return true;
}
