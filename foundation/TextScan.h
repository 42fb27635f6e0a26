#pragma once
// Reading values out of a line of text by a scanf-style format, safely and the same
// on every platform:
// - text fields go into std::string, so no value is too long for its buffer;
// - numbers saturate at the range of their type instead of overflowing, and "%ld"
//   is 32 bits everywhere (as on Windows, where the files this reads are written);
// - a text field that the format closes with a character (the closing quote of
//   "'%[^']'") counts only when that character follows it: a quote without an end
//   gives no field.
//
// Conversions: %d %ld %i (int32_t), %u %lu (uint32_t), %x %lx (uint32_t), %I64x %llx
// (uint64_t), %s (a run of non-blanks), %[set] and %[^set] (a non-empty run of
// characters in, or outside, the set), %% (a percent sign). A width before s or [ caps
// the characters taken. A blank in the format skips any blanks of the text; any other
// character must match itself. The result is the number of fields stored, counted as
// sscanf counts them (0 where sscanf would return EOF); scanning stops at the first
// mismatch, and a field whose target has the wrong type ends the scan too.

#include <cstdint>
#include <initializer_list>
#include <string>

class ScanTarget {
 public:
  enum class Kind { Int32, UInt32, UInt64, Text };

  ScanTarget(int32_t* p) : kind_(Kind::Int32), target_(p) {}
  ScanTarget(uint32_t* p) : kind_(Kind::UInt32), target_(p) {}
  ScanTarget(uint64_t* p) : kind_(Kind::UInt64), target_(p) {}
  ScanTarget(std::string* p) : kind_(Kind::Text), target_(p) {}

  Kind kind() const { return kind_; }
  void* target() const { return target_; }

 private:
  Kind kind_;
  void* target_;
};

struct ScanResult {
  int fields = 0;         // fields stored
  bool complete = false;  // the whole format matched
};

ScanResult ka_scan_full(const char* text, const char* format,
                        std::initializer_list<ScanTarget> targets);

// The number of fields stored.
inline int ka_scan(const char* text, const char* format,
                   std::initializer_list<ScanTarget> targets) {
  return ka_scan_full(text, format, targets).fields;
}

// atoi with saturation: leading blanks, an optional sign, digits; 0 when none.
int32_t ka_atoi(const char* text);

// Four decimal numbers from 0 to 255 with dots between (an IPv4 address as typed).
bool ka_dotted_ipv4(const std::string& text);
