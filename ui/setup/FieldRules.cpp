#include "ui/setup/FieldRules.h"

#include <cstring>

namespace field_rules {

namespace {

// Beyond every value a field takes; longer numbers stop growing here.
constexpr int64_t kCap = int64_t{1} << 40;

// What the file's reader takes for white space between words (line breaks apart).
constexpr const char* kWhiteSpace = " \t\v\f";

bool word(Kind kind) { return kind == Kind::kWord || kind == Kind::kEmail; }
bool account(Kind kind) { return kind == Kind::kEmail || kind == Kind::kSubAccount; }

}  // namespace

const char* refusal(const std::string& text, Kind kind) {
  if (text.find_first_of("\r\n") != std::string::npos) return "a line break";
  if (kind != Kind::kPlain && text.find('\'') != std::string::npos) return "a single quote (')";
  if (word(kind) && text.find_first_of(kWhiteSpace) != std::string::npos) return "a blank or tab";
  if (kind == Kind::kSubAccount && !text.empty() && std::strchr(kWhiteSpace, text[0])) {
    return "a blank or tab at the start";
  }
  if (account(kind) && text == "0") return "\"0\" alone (it stands for none)";
  return nullptr;
}

FieldProblem check(int id, const char* label, const std::string& text, Kind kind) {
  const char* what = refusal(text, kind);
  if (!what) return {};
  return {id, std::string(label) + ": the settings file cannot hold " + what + " here. Please take it out."};
}

bool wholeNumber(const std::string& text, int64_t& out) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    if (v < kCap) v = v * 10 + (text[i] - '0');
  }
  out = negative ? -v : v;
  return true;
}

int64_t leadingNumber(const std::string& text) {
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    if (v < kCap) v = v * 10 + (c - '0');
  }
  return v;
}

int64_t clamp(int64_t value, int64_t low, int64_t high) { return value < low ? low : value > high ? high : value; }

}  // namespace field_rules
