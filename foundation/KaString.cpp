#include "foundation/KaString.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

#include "foundation/MsgArgs.h"
#include "foundation/TextCase.h"

namespace {

// Holds two gates in address order, so two threads comparing the same pair of
// strings the other way round never wait on each other.
class PairLock {
 public:
  PairLock(MutexGate& a, MutexGate& b)
      : first_(before(a, b) ? a : b), second_(before(a, b) ? b : a) {
    first_.lock();
    if (&second_ != &first_) second_.lock();
  }
  ~PairLock() {
    if (&second_ != &first_) second_.unlock();
    first_.unlock();
  }
  PairLock(const PairLock&) = delete;
  PairLock& operator=(const PairLock&) = delete;

 private:
  static bool before(MutexGate& a, MutexGate& b) { return std::less<MutexGate*>()(&a, &b); }

  MutexGate& first_;
  MutexGate& second_;
};

// A printf result larger than this is refused rather than grown into.
constexpr size_t kMaxPrinted = 64u * 1024 * 1024;

}  // namespace

KaString::KaString(const char* text) {
  if (text) assign(text, std::strlen(text));
}

KaString::KaString(const KaString& other) : KaObject() {
  GateLock lock(other.gate_);
  hex_ = other.hex_;
  if (other.text_) assign(other.text_, other.length_);
}

KaString::~KaString() { release_text(); }

KaString::KaString(int v) { *this = v; }
KaString::KaString(short v) { *this = v; }
KaString::KaString(unsigned short v) { *this = v; }
KaString::KaString(unsigned int v) { *this = v; }
KaString::KaString(long v) { *this = v; }
KaString::KaString(unsigned long v) { *this = v; }
KaString::KaString(long long v) { *this = v; }
KaString::KaString(unsigned long long v) { *this = v; }
KaString::KaString(float v) { *this = v; }
KaString::KaString(double v) { *this = v; }
KaString::KaString(bool v) { *this = v; }

KaString& KaString::operator=(const KaString& other) {
  if (this == &other) return *this;
  KaString copy(other);  // read the other string under its own gate only
  if (copy.absent()) clear();
  else change([&] { return assign(copy.text_, copy.length_); });
  return *this;
}

KaString& KaString::operator=(const char* text) {
  if (text) set(text); else clear();
  return *this;
}

KaString& KaString::operator=(int v) {
  format(hex_ ? "%x" : "%d", v);
  return *this;
}
KaString& KaString::operator=(short v) { return *this = static_cast<int>(v); }
KaString& KaString::operator=(unsigned short v) {
  format(hex_ ? "%x" : "%u", static_cast<unsigned>(v));
  return *this;
}
KaString& KaString::operator=(unsigned int v) {
  format(hex_ ? "%lx" : "%lu", static_cast<unsigned long>(v));
  return *this;
}
// A 32-bit long prints as unsigned ("%lu"); where long is 64 bits wide it takes
// the 64-bit row instead of being cut.
KaString& KaString::operator=(long v) {
  if constexpr (sizeof(long) == 4) return *this = static_cast<unsigned int>(v);
  assign_u64(static_cast<unsigned long long>(v));
  return *this;
}
KaString& KaString::operator=(unsigned long v) {
  if constexpr (sizeof(long) == 4) return *this = static_cast<unsigned int>(v);
  assign_u64(v);
  return *this;
}
KaString& KaString::operator=(long long v) {
  assign_u64(static_cast<unsigned long long>(v));
  return *this;
}
KaString& KaString::operator=(unsigned long long v) {
  assign_u64(v);
  return *this;
}
KaString& KaString::operator=(float v) {
  format("%5.2f", static_cast<double>(v));
  return *this;
}
KaString& KaString::operator=(double v) {
  format("%5.4lf", v);
  return *this;
}
KaString& KaString::operator=(bool v) {
  set(v ? "T" : "F");
  return *this;
}

void KaString::assign_u64(unsigned long long v) {
  format(hex_ ? "%" PRIx64 : "%" PRIu64, static_cast<uint64_t>(v));
}

bool KaString::set(const char* text) {
  if (!text) return false;
  return change([&] { return assign(text, std::strlen(text)); });
}

std::string KaString::copy() const {
  GateLock lock(gate_);
  return text_ ? std::string(text_, length_) : std::string();
}

bool KaString::get(size_t size, char* buffer) const {
  if (!buffer || size == 0) return false;
  GateLock lock(gate_);
  const size_t n = length_ < size - 1 ? length_ : size - 1;
  if (n) std::memcpy(buffer, text_, n);
  buffer[n] = '\0';
  return true;
}

const char* KaString::format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  vformat(fmt, args);
  va_end(args);
  return text_;
}

char* KaString::print(const char* fmt, va_list args, int& n) {
  size_t cap = 256;
  for (;;) {
    std::unique_ptr<char[]> buf(new (std::nothrow) char[cap]);
    if (!buf) return nullptr;
    va_list copy;
    va_copy(copy, args);
    n = std::vsnprintf(buf.get(), cap, fmt, copy);
    va_end(copy);
    if (n >= 0 && static_cast<size_t>(n) < cap) return buf.release();
    // A printer that does not report the size it needs gets more room each time.
    cap = n >= 0 ? static_cast<size_t>(n) + 1 : cap + (cap < 256 ? 256 : cap);
    if (cap > kMaxPrinted) return nullptr;
  }
}

int KaString::vformat(const char* fmt, va_list args) {
  if (!fmt) return -1;
  int n = -1;
  // Printed into a fresh buffer: the arguments may point into this very text.
  std::unique_ptr<char[]> printed(print(fmt, args, n));
  if (!printed) return -1;
  if (!change([&] { return assign(printed.get(), static_cast<size_t>(n)); })) return -1;
  return n;
}

bool KaString::append(const char* text) {
  if (!text || !*text) return false;
  return insert(-1, text);
}

bool KaString::append(char c) {
  const char one[2] = {c, '\0'};
  return append(one);
}

bool KaString::insert(int position, char c) {
  const char one[2] = {c, '\0'};
  return c ? insert(position, one) : false;
}

bool KaString::insert(int position, const char* text) {
  if (!text || !*text) return false;
  const size_t add = std::strlen(text);
  return change([&] {
    if (position < -1 || (position >= 0 && static_cast<size_t>(position) > length_)) return false;
    const size_t at = position == -1 ? length_ : static_cast<size_t>(position);
    const size_t total = length_ + add;
    std::unique_ptr<char[]> joined(new (std::nothrow) char[total + 1]);
    if (!joined) return false;
    if (at) std::memcpy(joined.get(), text_, at);
    std::memcpy(joined.get() + at, text, add);  // text may lie in the old buffer
    if (length_ > at) std::memcpy(joined.get() + at + add, text_ + at, length_ - at);
    joined[total] = '\0';
    release_text();
    text_ = joined.release();
    length_ = total;
    capacity_ = total + 1;
    return true;
  });
}

bool KaString::erase(int from, int to) {
  return change([&] {
    const long len = static_cast<long>(length_);
    if (len == 0) return false;
    long f = from, t = to;
    if (from == -1 && to == -1) {
      f = len - 1;
      t = len;
    } else if (from == -1) {
      f = 0;
    } else if (to == -1) {
      t = len;
    }
    if (f < 0 || t < 0 || f > len || t > len || f >= t) return false;
    std::memmove(text_ + f, text_ + t, static_cast<size_t>(len - t) + 1);
    length_ -= static_cast<size_t>(t - f);
    return true;
  });
}

bool KaString::drop_first(int n) {
  if (n <= 0) return false;
  return change([&] {
    if (!text_) return false;
    const size_t k = static_cast<size_t>(n) < length_ ? static_cast<size_t>(n) : length_;
    std::memmove(text_, text_ + k, length_ - k + 1);
    length_ -= k;
    return true;
  });
}

void KaString::clear() {
  change([&] {
    if (!text_) return false;
    release_text();
    return true;
  });
}

KaString KaString::operator+(const char* text) const {
  KaString joined(*this);
  joined.append(text);
  return joined;
}

KaString KaString::operator+(const KaString& other) const {
  KaString tail(other);
  return *this + tail.text_;
}

bool KaString::operator==(const KaString& other) const {
  PairLock lock(gate_, other.gate_);
  if (!text_ || !other.text_) return !text_ && !other.text_;
  return ka_stricmp(text_, other.text_) == 0;
}

bool KaString::operator==(const char* text) const {
  GateLock lock(gate_);
  if (!text_ || !text) return !text_ && !text;
  return ka_stricmp(text_, text) == 0;
}

bool KaString::operator<(const KaString& other) const {
  PairLock lock(gate_, other.gate_);
  return order(text_, other.text_) < 0;
}


int KaString::order(const char* a, const char* b) {
  // strcmp compares as unsigned char, and "" is below every other text.
  return std::strcmp(a ? a : "", b ? b : "");
}

bool KaString::assign(const char* p, size_t n) {
  if (n + 1 > capacity_ || !text_) {
    std::unique_ptr<char[]> fresh(new (std::nothrow) char[n + 1]);
    if (!fresh) return false;
    std::memcpy(fresh.get(), p, n);  // p may point into the old text: copy first
    fresh[n] = '\0';
    release_text();
    text_ = fresh.release();
    capacity_ = n + 1;
  } else {
    std::memmove(text_, p, n);
    text_[n] = '\0';
  }
  length_ = n;
  return true;
}

void KaString::release_text() {
  delete[] text_;
  text_ = nullptr;
  length_ = 0;
  capacity_ = 0;
}

template <typename F>
bool KaString::change(F&& f) {
  bool changed;
  {
    GateLock lock(gate_);
    changed = f();
  }
  if (changed) notify();
  return changed;
}

void KaString::notify() {
  if (changes_.empty()) return;
  MsgArgs args;
  {
    GateLock lock(gate_);
    args.add_pointer(text_).add_pointer(text_).add_pointer(this);
  }
  changes_.fire(&args);
}
