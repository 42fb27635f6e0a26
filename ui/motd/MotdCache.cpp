#include "ui/motd/MotdCache.h"

#include <fstream>

#include "foundation/FileTimes.h"

namespace {

// An address longer than this was not written by us.
constexpr size_t kMaxAddress = 4096;

}  // namespace

bool MotdCache::fresh(int64_t now) const {
  const auto created = file_created_seconds(path_);
  return created && fresh(now, *created);
}

bool MotdCache::freshFor(int64_t now, const std::string& url) const {
  if (!fresh(now)) return false;
  std::ifstream in(addressPath(), std::ios::binary);
  if (!in) return false;
  std::string stored(kMaxAddress + 1, '\0');
  in.read(stored.data(), static_cast<std::streamsize>(stored.size()));
  stored.resize(static_cast<size_t>(in.gcount()));
  return stored.size() <= kMaxAddress && stored == url;
}

bool MotdCache::remember(const std::string& url) const {
  std::ofstream out(addressPath(), std::ios::binary | std::ios::trunc);
  out << url;
  return static_cast<bool>(out.flush());
}
