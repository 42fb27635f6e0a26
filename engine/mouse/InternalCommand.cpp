#include "engine/mouse/InternalCommand.h"

#include <cstdio>
#include <vector>

namespace {

// Each command: its name, whether its first field is a window (hexadecimal), and how
// many decimal fields follow.
struct Form {
  const char* name;
  InternalCommand::Kind kind;
  bool window;
  size_t numbers;
};
constexpr Form kForms[] = {
    {"pushfocus", InternalCommand::Kind::kPushFocus, false, 0},
    {"mouseclickpassing", InternalCommand::Kind::kClickPassing, false, 0},
    {"cursor", InternalCommand::Kind::kCursor, false, 1},
    {"swap", InternalCommand::Kind::kSwap, true, 3},
    {"gclick", InternalCommand::Kind::kGClick, true, 5},
    {"click", InternalCommand::Kind::kClick, true, 3},
    {"moveto", InternalCommand::Kind::kMoveTo, true, 2},
    {"mouse-echo-to", InternalCommand::Kind::kMouseEchoTo, false, 2},
};

std::vector<std::string> fieldsOf(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t dot = text.find('.', from);
    out.push_back(text.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
    if (dot == std::string::npos) return out;
    from = dot + 1;
  }
}

// 1 to 16 hexadecimal digits.
bool readWindow(const std::string& field, WindowHandle& out) {
  if (field.empty() || field.size() > 16) return false;
  uint64_t value = 0;
  for (char c : field) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return false;
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  out = static_cast<WindowHandle>(value);
  return static_cast<uint64_t>(out) == value;
}

// An optional minus and 1 to 10 digits, within 32 signed bits.
bool readNumber(const std::string& field, int32_t& out) {
  const bool negative = !field.empty() && field[0] == '-';
  const size_t start = negative ? 1 : 0;
  if (field.size() == start || field.size() - start > 10) return false;
  int64_t value = 0;
  for (size_t i = start; i < field.size(); ++i) {
    if (field[i] < '0' || field[i] > '9') return false;
    value = value * 10 + (field[i] - '0');
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int32_t>(value);
  return true;
}

}  // namespace

int InternalCommand::parse(const std::string& text, InternalCommand& out) {
  if (text.empty()) return kEmpty;
  const std::vector<std::string> fields = fieldsOf(text);
  for (const Form& form : kForms) {
    if (fields[0] != form.name) continue;
    InternalCommand command;
    command.kind = form.kind;
    const size_t first = form.window ? 2 : 1;
    if (fields.size() != first + form.numbers) return kBadArguments;
    if (form.window && !readWindow(fields[1], command.window)) return kBadArguments;
    for (size_t i = 0; i < form.numbers; ++i) {
      if (!readNumber(fields[first + i], command.numbers[i])) return kBadArguments;
    }
    out = command;
    return kParsed;
  }
  return kUnknown;
}

std::string InternalCommand::text() const {
  for (const Form& form : kForms) {
    if (form.kind != kind) continue;
    std::string out = form.name;
    char field[32];
    if (form.window) {
      std::snprintf(field, sizeof field, ".%llx", static_cast<unsigned long long>(window));
      out += field;
    }
    for (size_t i = 0; i < form.numbers; ++i) {
      std::snprintf(field, sizeof field, ".%ld", static_cast<long>(numbers[i]));
      out += field;
    }
    return out;
  }
  return {};
}
