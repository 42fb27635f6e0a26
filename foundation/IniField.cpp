#include "foundation/IniField.h"

#include <cstring>
#include <string>

#include "foundation/DAR.h"

namespace {

// Text read from the file is cut at a NUL byte (a string ends there); what is left
// empty is stored as absent.
void store(KaString& s, const char* text) {
  if (text && *text) s = text; else s.clear();
}

bool is_line_end(int c) { return c == '\r' || c == '\n'; }

bool write_text(DAR& out, const char* text) { return out.write(std::strlen(text), text); }

}  // namespace

IniField::IniField(const char* key, const char* value) : key_(key), value_(value) {}

IniField::IniField(const IniField& other) : key_(other.key_), value_(other.value_) {}

bool IniField::load(DAR& in) {
  std::string key;
  for (;;) {
    const int c = in.read_char();
    if (c < 0) return false;
    if (c == '=') break;
    if (is_line_end(c)) {
      key.clear();  // a line without "=" is not a field
    } else if (c == '[' || c == ']') {
      in.unread(c);
      return false;
    } else {
      key.push_back(static_cast<char>(c));
    }
  }
  std::string value;
  for (int c = in.read_char(); c >= 0 && !is_line_end(c); c = in.read_char()) {
    value.push_back(static_cast<char>(c));
  }
  store(key_, key.c_str());
  store(value_, value.c_str());
  return true;
}

bool IniField::save(DAR& out) const {
  if (key_.absent()) return true;
  if (!write_text(out, key_.c_str())) return false;
  if (value_.absent()) return write_text(out, "\n");
  return write_text(out, "=") && write_text(out, value_.c_str()) && write_text(out, "\n");
}

bool IniField::has_key(const char* key) const {
  return key && !key_.absent() && key_ == key;
}
