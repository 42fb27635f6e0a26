#pragma once
// The library's file class: a C stream with its path, mode, last error and a cached
// size, and the reads the INI reader and the bitmap writer need (bounded reads up to
// a delimiter, reads in pieces, one character back). Failures are results: false,
// -1, and the errno value kept in error().

#include <cstddef>
#include <cstdio>

#include "foundation/KaString.h"

class DAR {
 public:
  // Reads and writes larger than this go to the C library in pieces of this size.
  static constexpr size_t kPiece = 30720;
  // errno's "bad file" value, kept when an operation needs an open stream.
  static constexpr int kBadFile = 9;

  // A non-empty path is opened at once with mode.
  explicit DAR(const char* path = nullptr, const char* mode = "r+b");
  virtual ~DAR();
  DAR(const DAR&) = delete;
  DAR& operator=(const DAR&) = delete;

  // Closes any open stream first; false for a null or empty path or mode.
  virtual bool open(const char* path, const char* mode);
  virtual bool open2(const char* path, const char* mode);
  // Opens a new temporary file (temp_name) in the current folder with "w+b".
  virtual bool open_temp();
  // "vtmp" + seconds (6 digits or more) + 3 random digits + ".tmp", one that does not
  // exist yet; absent when no free name was found.
  virtual KaString temp_name();
  virtual bool open_wb(const char* path);
  // Closes the stream and forgets path, mode, error and cached size.
  virtual bool close();
  // Closes the stream and deletes the file at the path.
  virtual bool remove();

  virtual bool read_byte(void* buffer);
  // True only when all n bytes were read.
  virtual bool read(size_t n, void* buffer);
  virtual bool skip_to(const char* delimiters);
  // Skips characters of the set; the first one outside it is left unread. False at
  // the end of the file.
  virtual bool skip_set(const char* characters);
  // Reads up to one of the delimiters (consumed: true) or the end of the file (false).
  // The characters before it go NUL-terminated into buffer while they fit in limit
  // bytes (the NUL counts); the rest are read and dropped. A NUL byte is never a
  // delimiter.
  virtual bool read_until(const char* delimiters, char* buffer, size_t limit);
  // The next byte, or -1 at the end of the file or on an error.
  virtual int read_char();
  virtual bool write_byte(unsigned char byte);
  // False unless all n bytes were written.
  virtual bool write(size_t n, const void* data);
  virtual bool seek(long offset, int origin);
  virtual bool flush();
  virtual bool rewind();
  virtual long tell();
  virtual long size();
  virtual bool eof();
  virtual bool lock(long offset, long n);
  virtual bool unlock(long offset, long n);
  virtual bool is_open() const { return stream_ != nullptr; }

  // Puts the last character read back (one is always possible).
  bool unread(int c);
  // Makes the written data durable on the disk (not only in the system's cache).
  bool commit();

  const KaString& path() const { return path_; }
  const KaString& mode() const { return mode_; }
  int error() const { return error_; }
  size_t count() const { return count_; }

 private:
  bool need_open();

  KaString path_;
  KaString mode_;
  FILE* stream_ = nullptr;
  int error_ = 0;
  size_t count_ = 0;
  long size_ = -1;
};
