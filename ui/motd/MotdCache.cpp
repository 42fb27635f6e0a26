#include "ui/motd/MotdCache.h"

#include "foundation/FileTimes.h"

bool MotdCache::fresh(int64_t now) const {
  const auto created = file_created_seconds(path_);
  return created && fresh(now, *created);
}
