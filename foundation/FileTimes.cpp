#include "foundation/FileTimes.h"

#include "foundation/os/Os.h"

std::optional<int64_t> file_created_seconds(const std::string& path) {
  int64_t seconds = 0;
  if (!kaos::file_created(path.c_str(), &seconds)) return std::nullopt;
  return seconds;
}

bool file_mark_made_now(const std::string& path) { return kaos::file_reborn(path.c_str()); }
