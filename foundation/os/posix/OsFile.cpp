#include "foundation/os/Os.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kaos {

bool replace_file(const char* from, const char* to) {
  if (!from || !to) return false;
  // The new file takes the old one's permissions: a settings file kept private
  // stays private after a save.
  struct stat st{};
  if (::stat(to, &st) == 0 && S_ISREG(st.st_mode)) ::chmod(from, st.st_mode & 07777);
  return std::rename(from, to) == 0;
}

bool file_commit(FILE* f) { return f && ::fsync(::fileno(f)) == 0; }

bool file_lock(FILE* f, long n, bool lock) {
  if (!f || n < 0) return false;
  const int fd = ::fileno(f);
  if (!lock) return ::lockf(fd, F_ULOCK, n) == 0;
  for (int tries = 0; tries < 10; ++tries) {
    if (::lockf(fd, F_TLOCK, n) == 0) return true;
    if (errno != EACCES && errno != EAGAIN) return false;
    ::sleep(1);
  }
  return false;
}

bool file_created(const char* path, int64_t* seconds) {
  if (!path || !seconds) return false;
  struct statx sx{};
  if (::statx(AT_FDCWD, path, 0, STATX_BTIME | STATX_MTIME, &sx) != 0) return false;
  *seconds = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_mtime.tv_sec;
  return true;
}

bool file_reborn(const char* path) { return path && ::access(path, F_OK) == 0; }

}  // namespace kaos
