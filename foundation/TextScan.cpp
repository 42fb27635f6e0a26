#include "foundation/TextScan.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void skip_blanks(const char*& p) {
  while (is_blank(*p)) ++p;
}

int digit_value(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  return v < base ? v : -1;
}

// Reads an optional sign and digits of base; false when there is no digit. The
// magnitude saturates at limit.
bool read_number(const char*& p, int base, uint64_t limit, bool& negative, uint64_t& magnitude) {
  skip_blanks(p);
  const char* q = p;
  negative = false;
  if (*q == '+' || *q == '-') negative = (*q++ == '-');
  if (base == 16 && q[0] == '0' && (q[1] == 'x' || q[1] == 'X') && digit_value(q[2], 16) >= 0)
    q += 2;
  if (digit_value(*q, base) < 0) return false;
  magnitude = 0;
  for (int d; (d = digit_value(*q, base)) >= 0; ++q) {
    const uint64_t b = static_cast<uint64_t>(base);
    magnitude = magnitude > (limit - static_cast<uint64_t>(d)) / b
                    ? limit
                    : magnitude * b + static_cast<uint64_t>(d);
  }
  p = q;
  return true;
}

bool store_signed(const char*& p, const ScanTarget& t) {
  bool negative;
  uint64_t m;
  const uint64_t max = std::numeric_limits<int32_t>::max();
  if (!read_number(p, 10, max + 1, negative, m)) return false;
  int64_t v = negative ? -static_cast<int64_t>(m) : static_cast<int64_t>(m > max ? max : m);
  *static_cast<int32_t*>(t.target()) = static_cast<int32_t>(v);
  return true;
}

// Unsigned conversions take a minus sign as the C library does: the value negated
// modulo the type's range.
bool store_unsigned(const char*& p, const ScanTarget& t, int base) {
  bool negative;
  uint64_t m;
  const bool wide = t.kind() == ScanTarget::Kind::UInt64;
  const uint64_t max =
      wide ? std::numeric_limits<uint64_t>::max() : std::numeric_limits<uint32_t>::max();
  if (!read_number(p, base, max, negative, m)) return false;
  const uint64_t v = negative ? (0 - m) & max : m;
  if (wide)
    *static_cast<uint64_t*>(t.target()) = v;
  else
    *static_cast<uint32_t*>(t.target()) = static_cast<uint32_t>(v);
  return true;
}

// The set of a %[...] directive; f points after the "[". False when it has no end.
bool read_set(const char*& f, bool& negated, std::vector<bool>& in_set) {
  in_set.assign(256, false);
  negated = (*f == '^');
  if (negated) ++f;
  if (*f == ']') in_set[static_cast<unsigned char>(*f++)] = true;
  for (; *f && *f != ']'; ++f) {
    if (f[1] == '-' && f[2] && f[2] != ']') {
      for (int c = static_cast<unsigned char>(f[0]); c <= static_cast<unsigned char>(f[2]); ++c)
        in_set[c] = true;
      f += 2;
    } else {
      in_set[static_cast<unsigned char>(*f)] = true;
    }
  }
  if (*f != ']') return false;
  ++f;
  return true;
}

class Scanner {
 public:
  Scanner(const char* text, const char* format, std::initializer_list<ScanTarget> targets)
      : p_(text ? text : ""),
        f_(format ? format : ""),
        next_(targets.begin()),
        end_(targets.end()) {}

  ScanResult run() {
    ScanResult r;
    while (*f_) {
      if (!step()) return r.fields = fields_, r;
    }
    r.fields = fields_;
    r.complete = true;
    return r;
  }

 private:
  bool step() {
    if (is_blank(*f_)) {
      skip_blanks(p_);
      skip_blanks(f_);
      return true;
    }
    if (*f_ != '%' || f_[1] == '%') {
      const char want = *f_;
      f_ += (want == '%') ? 2 : 1;
      if (want == '%') skip_blanks(p_);
      if (*p_ != want) return false;
      ++p_;
      return true;
    }
    ++f_;
    return conversion();
  }

  bool conversion() {
    size_t width = 0;
    while (*f_ >= '0' && *f_ <= '9') {
      width = width < 100000000 ? width * 10 + static_cast<size_t>(*f_ - '0') : width;
      ++f_;
    }
    bool wide = false;
    if (f_[0] == 'I' && f_[1] == '6' && f_[2] == '4') f_ += 3, wide = true;
    while (*f_ == 'l' || *f_ == 'h') wide = wide || (f_[0] == 'l' && f_[1] == 'l'), ++f_;
    const char c = *f_;
    if (!c) return false;
    ++f_;
    if (next_ == end_) return false;
    const ScanTarget t = *next_++;
    using K = ScanTarget::Kind;
    bool ok = false;
    if (c == 'd' || c == 'i')
      ok = t.kind() == K::Int32 && store_signed(p_, t);
    else if (c == 'u')
      ok = t.kind() == K::UInt32 && store_unsigned(p_, t, 10);
    else if (c == 'x' || c == 'X')
      ok = t.kind() == (wide ? K::UInt64 : K::UInt32) && store_unsigned(p_, t, 16);
    else if (c == 's')
      ok = t.kind() == K::Text && word(t, width);
    else if (c == '[')
      ok = t.kind() == K::Text && bracket(t, width);
    if (ok) ++fields_;
    return ok;
  }

  bool word(const ScanTarget& t, size_t width) {
    skip_blanks(p_);
    const char* start = p_;
    while (*p_ && !is_blank(*p_) && (width == 0 || static_cast<size_t>(p_ - start) < width)) ++p_;
    if (p_ == start) return false;
    static_cast<std::string*>(t.target())->assign(start, static_cast<size_t>(p_ - start));
    return true;
  }

  bool bracket(const ScanTarget& t, size_t width) {
    bool negated;
    std::vector<bool> in_set;
    if (!read_set(f_, negated, in_set)) return false;
    const char* start = p_;
    while (*p_ && in_set[static_cast<unsigned char>(*p_)] != negated &&
           (width == 0 || static_cast<size_t>(p_ - start) < width)) {
      ++p_;
    }
    if (p_ == start) return false;
    // A text the format closes (a quote) must be closed in the text as well.
    if (*p_ == '\0' && *f_ && *f_ != '%' && !is_blank(*f_)) return false;
    static_cast<std::string*>(t.target())->assign(start, static_cast<size_t>(p_ - start));
    return true;
  }

  const char* p_;
  const char* f_;
  const ScanTarget* next_;
  const ScanTarget* end_;
  int fields_ = 0;
};

}  // namespace

ScanResult ka_scan_full(const char* text, const char* format,
                        std::initializer_list<ScanTarget> targets) {
  return Scanner(text, format, targets).run();
}

int32_t ka_atoi(const char* text) {
  int32_t v = 0;
  return ka_scan(text, "%d", {&v}) == 1 ? v : 0;
}

bool ka_dotted_ipv4(const std::string& text) {
  int parts = 0;
  size_t i = 0;
  while (parts < 4) {
    size_t digits = 0;
    int value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 3) {
      value = value * 10 + (text[i++] - '0');
      ++digits;
    }
    if (digits == 0 || value > 255) return false;
    ++parts;
    if (parts == 4) break;
    if (i >= text.size() || text[i] != '.') return false;
    ++i;
  }
  return i == text.size();
}
