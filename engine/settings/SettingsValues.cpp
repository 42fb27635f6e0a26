#include "engine/settings/SettingsValues.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "foundation/TextCase.h"
#include "foundation/TextScan.h"

std::string key_text(const Key& key) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%" PRId32 ".%" PRId32, static_cast<int32_t>(key.code()),
                key.modifiers());
  return buf;
}

Key key_from_text(const char* text) {
  int32_t code = 0, bits = 0;
  ka_scan(text, "%ld.%ld", {&code, &bits});
  return Key(static_cast<uint32_t>(code), static_cast<uint32_t>(bits), bits);
}

std::string key_triple(const Key& key) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%" PRId32 ".%" PRId32 ".%" PRId32,
                static_cast<int32_t>(key.code()), static_cast<int32_t>(key.second()),
                key.modifiers());
  return buf;
}

const char* flag_text(bool on) { return on ? "1" : "0"; }

std::string number_text(int64_t n) { return std::to_string(n); }

std::string indexed_key(const char* prefix, int32_t index, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*" PRId32, digits, index);
  return std::string(prefix) + buf;
}

size_t find_nocase(const std::string& text, const char* needle) {
  return lower_text(text.c_str()).find(lower_text(needle));
}

void replace_first_nocase(std::string& text, const char* what, const char* with) {
  const size_t at = find_nocase(text, what);
  if (at != std::string::npos) text.replace(at, std::char_traits<char>::length(what), with);
}

std::string trim_right(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(0, end);
}
