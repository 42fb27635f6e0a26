#include "widgets/LinkOpener.h"

#include <string>

namespace {

constexpr int kShellSuccessAbove = 32;
constexpr int kRunSuccessAbove = 31;

struct Reason {
  int code;
  const char* text;
};

constexpr Reason kReasons[] = {
    {0, "The operating system is out\nof memory or resources."},
    {2, "The specified file was not found."},
    {3, "The specified path was not found."},
    {5, "The operating system denied\naccess to the specified file."},
    {8, "There was not enough memory to complete the operation."},
    {11, "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image)."},
    {26, "A sharing violation occurred. "},
    {27, "The filename association is\nincomplete or invalid."},
    {28, "The DDE transaction could not\nbe completed because the request timed out."},
    {29, "The DDE transaction failed."},
    {30, "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed."},
    {31, "There is no application associated\nwith the given filename extension."},
    {32, "The specified dynamic-link library was not found."},
};

}  // namespace

std::string LinkOpener::reason(int code) {
  for (const Reason& r : kReasons) {
    if (r.code == code) return r.text;
  }
  return "Unknown Error (" + std::to_string(code) + ") occurred.";
}

std::string LinkOpener::commandFor(const std::string& association, const std::string& address) {
  std::string line = association;
  const size_t placeholder = line.find("%1");
  if (placeholder != std::string::npos) {
    const bool quoted = placeholder > 0 && line[placeholder - 1] == '"';
    line.resize(quoted ? placeholder - 1 : placeholder);
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  const bool blank = address.find(' ') != std::string::npos;
  return line + " " + (blank ? "\"" + address + "\"" : address);
}

LinkOpener::Outcome LinkOpener::open(const std::string& address, const System& system) {
  Outcome out;
  out.code = system.shellOpen ? system.shellOpen(address) : 0;
  if (out.code > kShellSuccessAbove) {
    out.opened = true;
    return out;
  }
  const std::string association = system.htmCommand ? system.htmCommand() : std::string();
  if (!association.empty() && system.run) {
    out.code = system.run(commandFor(association, address));
    if (out.code > kRunSuccessAbove) {
      out.opened = true;
      return out;
    }
  }
  out.message = std::string(kFailureHead) + reason(out.code);
  return out;
}
