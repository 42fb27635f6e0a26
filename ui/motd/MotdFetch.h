#pragma once
// The message of the day's fetch, as its worker runs it: a fresh cached page is used
// as it is; otherwise the page is downloaded from the service into the cache,
// through the proxy of the settings when one is on (a ".pac" address is looked up
// first). The outcome names the page file to show, or says in words why there is
// none. An error page of the server is a page like any other and is shown.

#include <cstdint>
#include <functional>
#include <string>

class TransferCancel;

struct MotdSource {
  std::string url;        // the page's address (the user's setting)
  std::string cachePath;  // the cached page file
  bool proxyEnabled = false;
  std::string proxy;             // host:port, or the address of a ".pac" file
  std::string proxyCredentials;  // "user:password", empty for none
};

struct MotdOutcome {
  bool ok = false;
  bool fromCache = false;
  long httpStatus = 0;  // of the download (0 when served from the cache)
  std::string pagePath;
  std::string problem;  // why there is no page, for the user
};

class MotdFetch {
 public:
  static constexpr const char* kFailureText = "unable to retrieve URL";

  // now: seconds since 1970, as the file system dates files.
  MotdFetch(MotdSource source, TransferCancel& cancel, std::function<int64_t()> now = {});

  MotdOutcome run();
  // The proxy the download goes through ("" for none).
  std::string proxyToUse();

 private:
  MotdSource source_;
  TransferCancel& cancel_;
  std::function<int64_t()> now_;
};
