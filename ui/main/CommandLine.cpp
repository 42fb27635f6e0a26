#include "ui/main/CommandLine.h"

#include <cstdlib>

#include "foundation/TextCase.h"
#include "foundation/TextScan.h"

namespace {

// "host:port" with a port from 1 to 65535; false when the port cannot be read.
bool split_address(const std::string& piece, std::string& host, int32_t& port) {
  const size_t colon = piece.find(':');
  host = piece.substr(0, colon);
  const std::string digits = piece.substr(colon + 1);
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  port = std::atoi(digits.c_str());
  return port > 0 && port <= 0xFFFF;
}

}  // namespace

CommandLine::Plan CommandLine::plan(const std::string& text,
                                    const std::function<bool(const std::string&)>& isCommand) {
  Plan out;
  out.lowered = lower_text(text.substr(0, kMaxText).c_str());
  bool recognised = false;
  size_t from = 0;
  while (from <= out.lowered.size()) {
    size_t end = out.lowered.find(';', from);
    if (end == std::string::npos) end = out.lowered.size();
    const std::string piece = out.lowered.substr(from, end - from);
    from = end + 1;
    if (piece.size() > kMaxPiece) {
      out = Plan{};
      out.aborted = true;
      return out;
    }
    if (!piece.empty() && isCommand(piece)) {
      out.steps.push_back({Step::Kind::kQueueCommand, piece});
      recognised = true;
      continue;
    }
    if (piece.find(':') == std::string::npos) continue;
    std::string host;
    int32_t port = 0;
    if (!ka_dotted_ipv4(piece.substr(0, piece.find(':')))) {
      out.steps.push_back({Step::Kind::kLaunch, piece});
      recognised = true;
    } else if (split_address(piece, host, port)) {
      out.steps.push_back({Step::Kind::kConnect, host + ":" + std::to_string(port)});
      recognised = true;
    }
  }
  out.unknown = !recognised;
  return out;
}
