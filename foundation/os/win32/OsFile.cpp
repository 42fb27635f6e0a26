#include "foundation/os/Os.h"

#include <windows.h>
#include <io.h>
#include <sys/locking.h>

namespace kaos {

bool replace_file(const char* from, const char* to) {
  if (!from || !to) return false;
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool file_commit(FILE* f) { return f && _commit(_fileno(f)) == 0; }

bool file_lock(FILE* f, long n, bool lock) {
  if (!f || n < 0) return false;
  return _locking(_fileno(f), lock ? _LK_LOCK : _LK_UNLCK, n) == 0;
}

namespace {
// 100 ns ticks between 1601 and 1970.
constexpr int64_t kEpochTicks = 116444736000000000LL;
}  // namespace

bool file_created(const char* path, int64_t* seconds) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!path || !seconds || !GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
  const int64_t ticks = (static_cast<int64_t>(data.ftCreationTime.dwHighDateTime) << 32) | data.ftCreationTime.dwLowDateTime;
  *seconds = (ticks - kEpochTicks) / 10000000;
  return true;
}

bool file_reborn(const char* path) {
  if (!path) return false;
  HANDLE h = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const bool ok = SetFileTime(h, &now, nullptr, nullptr) != 0;
  CloseHandle(h);
  return ok;
}

}  // namespace kaos
