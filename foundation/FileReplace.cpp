#include "foundation/FileReplace.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "foundation/DAR.h"
#include "foundation/KaString.h"
#include "foundation/os/Os.h"

namespace {

// A name beside path that no file has: path + ".tmp" + a number this process has
// not used yet. Absent when none was found.
KaString temp_beside(const std::string& path) {
  static std::atomic<unsigned> serial{0};
  KaString name;
  for (int tries = 0; tries < 100; ++tries) {
    name.format("%s.tmp%u.%u", path.c_str(), kaos::time_ms(), serial.fetch_add(1));
    std::error_code ec;
    if (!std::filesystem::exists(name.c_str(), ec) && !ec) return name;
  }
  name.clear();
  return name;
}

}  // namespace

bool write_file_replacing(const std::string& path, const char* mode,
                          const std::function<bool(DAR&)>& write) {
  KaString temp = temp_beside(path);
  if (temp.absent()) return false;
  DAR out;
  if (!out.open(temp.c_str(), mode)) return false;
  bool ok = write(out) && out.commit();
  ok = out.close() && ok;
  ok = ok && kaos::replace_file(temp.c_str(), path.c_str());
  if (!ok) std::remove(temp.c_str());
  return ok;
}
