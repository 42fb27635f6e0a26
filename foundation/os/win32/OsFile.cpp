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

}  // namespace kaos
