#include "ui/motd/CurlTransfer.h"

#include <curl/curl.h>

#include <cstdio>
#include <mutex>

#include "ui/motd/TransferCancel.h"

namespace {

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The wait of a running transfer between its steps; a cancel wakes it sooner.
constexpr int kPollMs = 1000;

}  // namespace

CurlTransfer::CurlTransfer() { global_init(); }

CurlTransfer::~CurlTransfer() { releaseHandle(); }

bool CurlTransfer::makeHandle(const std::string& url, bool followRedirects) {
  releaseHandle();
  CURL* h = curl_easy_init();
  if (!h) {
    std::fputs("failed to initialize curl\n", stdout);
    result_ = kFailedInit;
    return false;
  }
  handle_ = h;
  if (!url.empty()) curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &CurlTransfer::writeCallback);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
  // Only the web: a redirect never leads to a local file or another protocol.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  if (followRedirects) {
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  }
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connectSeconds) * 1000L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.maxSeconds) * 1000L);
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBytes));
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::progressCallback);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);
  applyProxy("", "");
  return true;
}

void CurlTransfer::applyProxy(const std::string& proxy, const std::string& credentials) {
  CURL* h = static_cast<CURL*>(handle_);
  if (!h) return;
  curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str());
  if (credentials.empty()) {
    curl_easy_setopt(h, CURLOPT_PROXYUSERPWD, nullptr);
    curl_easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<unsigned long>(CURLAUTH_NONE));
  } else {
    curl_easy_setopt(h, CURLOPT_PROXYUSERPWD, credentials.c_str());
    curl_easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<unsigned long>(CURLAUTH_NTLM));
  }
}

int CurlTransfer::runTransfer() {
  CURL* h = static_cast<CURL*>(handle_);
  tooLarge_ = false;
  received_ = 0;
  httpStatus_ = 0;
  if (!h) return result_ = kFailedInit;
  // One transfer on a multi handle, so that a cancel can wake its wait at once.
  CURLM* multi = curl_multi_init();
  if (!multi || curl_multi_add_handle(multi, h) != CURLM_OK) {
    if (multi) curl_multi_cleanup(multi);
    return result_ = kFailedInit;
  }
  if (cancel_) cancel_->attach(multi);
  int running = 1;
  int result = CURLE_OK;
  bool done = false;
  while (!done && !cancelled()) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) break;
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      if (m->msg == CURLMSG_DONE) {
        result = m->data.result;
        done = true;
      }
    }
    if (!done && running) curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    if (!done && !running) {  // ended without a message: a failure of the multi handle
      result = kFailedInit;
      done = true;
    }
  }
  if (!done) result = kAbortedByCallback;
  if (cancel_) cancel_->attach(nullptr);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &httpStatus_);
  curl_multi_remove_handle(multi, h);
  curl_multi_cleanup(multi);
  if (tooLarge_) result = CURLE_FILESIZE_EXCEEDED;
  result_ = result;
  return result_;
}

void CurlTransfer::releaseHandle() {
  if (handle_) curl_easy_cleanup(static_cast<CURL*>(handle_));
  handle_ = nullptr;
}

std::string CurlTransfer::problem() const {
  if (result_ == CURLE_OK) return {};
  if (tooLarge_ || result_ == CURLE_FILESIZE_EXCEEDED) {
    return "the page is larger than " + std::to_string(limits_.maxBytes / 1024) + " KB";
  }
  if (result_ == CURLE_OPERATION_TIMEDOUT) return "no answer within " + std::to_string(limits_.maxSeconds) + " seconds";
  if (result_ == kAbortedByCallback && cancelled()) return "cancelled";
  return curl_easy_strerror(static_cast<CURLcode>(result_));
}

bool CurlTransfer::cancelled() const { return cancel_ && cancel_->cancelled(); }

size_t CurlTransfer::writeCallback(char* data, size_t size, size_t count, void* self) {
  auto* t = static_cast<CurlTransfer*>(self);
  const size_t n = size * count;
  if (!t || t->cancelled()) return 0;
  // A server that sends more than it announced (or announced nothing) is stopped
  // here; the announced length was checked by libcurl.
  if (t->received_ + n > t->limits_.maxBytes) {
    t->tooLarge_ = true;
    return 0;
  }
  if (n == 0) return 0;
  if (!t->take(data, n)) return 0;
  t->received_ += n;
  return n;
}

int CurlTransfer::progressCallback(void* self, int64_t, int64_t, int64_t, int64_t) {
  return static_cast<CurlTransfer*>(self)->cancelled() ? 1 : 0;
}
