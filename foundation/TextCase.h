#pragma once
// Comparing single-byte text without regard to case, the same on every platform
// (ASCII letters only, as stricmp does in the "C" locale).

#include <string>
#include <string_view>

inline int ka_tolower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// The text in lower case ("" for null).
inline std::string lower_text(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out) c = static_cast<char>(ka_tolower(static_cast<unsigned char>(c)));
  return out;
}

// <0, 0 or >0 as strnicmp over at most n characters; null orders before any text,
// two nulls are equal.
inline int ka_strnicmp(const char* a, const char* b, size_t n) {
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
  for (size_t i = 0; i < n; ++i, ++p, ++q) {
    const int d = ka_tolower(*p) - ka_tolower(*q);
    if (d != 0 || *p == 0) return d;
  }
  return 0;
}

// <0, 0 or >0 as stricmp; null orders before any text, two nulls are equal.
inline int ka_stricmp(const char* a, const char* b) { return ka_strnicmp(a, b, static_cast<size_t>(-1)); }

// Whether text begins with prefix, without regard to case.
inline bool ka_starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (ka_tolower(static_cast<unsigned char>(text[i])) != ka_tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}
