#include "foundation/DAR.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "foundation/os/Os.h"

namespace {

// A NUL byte read from the file is data, never a member of a C-string set.
bool in_set(const char* set, int c) {
  return set && c > 0 && std::strchr(set, c) != nullptr;
}

bool exists(const char* name) {
  std::error_code ec;
  return std::filesystem::exists(name, ec) || ec;  // unsure counts as taken
}

}  // namespace

DAR::DAR(const char* path, const char* mode) {
  if (path && *path) open(path, mode);
}

DAR::~DAR() { close(); }

bool DAR::open(const char* path, const char* mode) {
  close();
  if (!path || !*path || !mode || !*mode) {
    error_ = EINVAL;
    return false;
  }
  errno = 0;
  stream_ = std::fopen(path, mode);
  if (!stream_) {
    error_ = errno ? errno : EINVAL;
    return false;
  }
  path_ = path;
  mode_ = mode;
  return true;
}

bool DAR::open2(const char* path, const char* mode) { return open(path, mode); }

bool DAR::open_temp() {
  KaString name = temp_name();
  return !name.absent() && open(name.c_str(), "w+b");
}

KaString DAR::temp_name() {
  KaString name;
  for (int tries = 0; tries < 1000; ++tries) {
    const long long now = static_cast<long long>(std::time(nullptr));
    name.format("vtmp%06lld%03d.tmp", now, std::rand() % 1000);
    if (!exists(name.c_str())) return name;
  }
  name.clear();
  return name;
}

bool DAR::open_wb(const char* path) { return open(path, "w+b"); }

bool DAR::close() {
  bool ok = true;
  if (stream_) ok = std::fclose(stream_) == 0;
  stream_ = nullptr;
  path_.clear();
  mode_.clear();
  error_ = 0;
  size_ = -1;
  return ok;
}

bool DAR::remove() {
  KaString kept(path_);
  close();
  if (kept.empty()) return false;
  return std::remove(kept.c_str()) == 0;
}

bool DAR::need_open() {
  if (stream_) return true;
  error_ = kBadFile;
  return false;
}

bool DAR::read_byte(void* buffer) { return read(1, buffer); }

bool DAR::read(size_t n, void* buffer) {
  count_ = 0;
  if (!need_open() || (!buffer && n)) return false;
  unsigned char* out = static_cast<unsigned char*>(buffer);
  while (count_ < n) {
    const size_t want = n - count_ < kPiece ? n - count_ : kPiece;
    const size_t got = std::fread(out + count_, 1, want, stream_);
    count_ += got;
    if (got < want) break;  // end of file or an error
  }
  if (count_ < n && std::ferror(stream_)) error_ = errno;
  return count_ == n;
}

bool DAR::skip_to(const char* delimiters) { return read_until(delimiters, nullptr, 0); }

bool DAR::skip_set(const char* characters) {
  for (;;) {
    const int c = read_char();
    if (c < 0) return false;
    if (!in_set(characters, c)) return unread(c);
  }
}

bool DAR::read_until(const char* delimiters, char* buffer, size_t limit) {
  count_ = 0;
  if (buffer && limit) buffer[0] = '\0';
  for (;;) {
    const int c = read_char();
    if (c < 0) return false;
    if (in_set(delimiters, c)) return true;
    if (buffer && count_ + 1 < limit) {
      buffer[count_++] = static_cast<char>(c);
      buffer[count_] = '\0';
    }
  }
}

int DAR::read_char() {
  if (!need_open()) return -1;
  const int c = std::fgetc(stream_);
  if (c == EOF && std::ferror(stream_)) error_ = errno;
  return c == EOF ? -1 : c;
}

bool DAR::unread(int c) {
  return stream_ && c >= 0 && std::ungetc(c, stream_) != EOF;
}

bool DAR::write_byte(unsigned char byte) { return write(1, &byte); }

bool DAR::write(size_t n, const void* data) {
  count_ = 0;
  if (!need_open() || (!data && n)) return false;
  const unsigned char* in = static_cast<const unsigned char*>(data);
  while (count_ < n) {
    const size_t want = n - count_ < kPiece ? n - count_ : kPiece;
    const size_t put = std::fwrite(in + count_, 1, want, stream_);
    count_ += put;
    if (put < want) break;
  }
  if (count_ < n) error_ = errno ? errno : EIO;
  if (size_ >= 0) {
    const long end = std::ftell(stream_);
    if (end > size_) size_ = end;
  }
  return count_ == n;
}

bool DAR::seek(long offset, int origin) {
  if (!need_open() || (offset == -1 && origin == SEEK_SET)) return false;
  if (std::fseek(stream_, offset, origin) != 0) {
    error_ = errno;
    return false;
  }
  return true;
}

bool DAR::flush() {
  if (!need_open()) return false;
  if (std::fflush(stream_) != 0) {
    error_ = errno;
    return false;
  }
  return true;
}

bool DAR::rewind() { return seek(0, SEEK_SET); }

long DAR::tell() {
  if (!need_open()) return -1;
  return std::ftell(stream_);
}

long DAR::size() {
  if (size_ >= 0) return size_;
  const long here = tell();
  if (here < 0 || !seek(0, SEEK_END)) return -1;
  const long end = tell();
  seek(here, SEEK_SET);
  if (end >= 0) size_ = end;
  return end;
}

bool DAR::eof() { return !stream_ || std::feof(stream_) != 0; }

bool DAR::lock(long offset, long n) {
  return seek(offset, SEEK_SET) && kaos::file_lock(stream_, n, true);
}

bool DAR::unlock(long offset, long n) {
  return seek(offset, SEEK_SET) && kaos::file_lock(stream_, n, false);
}

bool DAR::commit() { return flush() && kaos::file_commit(stream_); }
