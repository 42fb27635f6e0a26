#include "ui/motd/MotdFetch.h"

#include <ctime>

#include "ui/motd/FileDownloader.h"
#include "ui/motd/MemoryDownloader.h"
#include "ui/motd/MotdCache.h"
#include "ui/motd/PacLookup.h"

MotdFetch::MotdFetch(MotdSource source, TransferCancel& cancel, std::function<int64_t()> now)
    : source_(std::move(source)), cancel_(cancel), now_(std::move(now)) {
  if (!now_) now_ = [] { return static_cast<int64_t>(std::time(nullptr)); };
}

std::string MotdFetch::proxyToUse() {
  if (!source_.proxyEnabled || source_.proxy.empty()) return {};
  return PacLookup::resolve(source_.proxy, [this](const std::string& address) -> std::optional<std::string> {
    MemoryDownloader pac(address);
    pac.setCancel(&cancel_);
    pac.setLimits({PacLookup::kMaxFileBytes, 30, 20});
    if (!pac.setup() || pac.perform() != 0) return std::nullopt;
    return pac.bytes();
  });
}

MotdOutcome MotdFetch::run() {
  MotdOutcome out;
  out.pagePath = source_.cachePath;
  const MotdCache cache(source_.cachePath);
  if (cache.freshFor(now_(), source_.url)) {
    out.ok = out.fromCache = true;
    return out;
  }
  FileDownloader page;
  page.setCancel(&cancel_);
  page.set(source_.url, source_.cachePath);
  if (page.setup()) {
    const std::string proxy = proxyToUse();
    page.setProxy(proxy, proxy.empty() ? std::string() : source_.proxyCredentials);
    page.perform();
  }
  page.finish();
  out.httpStatus = page.httpStatus();
  out.ok = page.result() == 0;
  if (out.ok) cache.remember(source_.url);
  if (!out.ok) {
    out.problem = std::string(kFailureText) + ": " + page.problem();
    out.pagePath.clear();
  }
  return out;
}
