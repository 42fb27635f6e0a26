#pragma once
// What the main dialog's command line does with a text: split at ';', each piece
// is a named command (queued), a dotted address with a port (a peer to connect
// to), or anything else with a colon (a program to launch, or "peer:command" for
// the command thread). The plan is made first and carried out only whole: a piece
// longer than 128 characters means nothing runs at all.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/settings/Command.h"

class CommandLine {
 public:
  static constexpr size_t kMaxPiece = Command::kMaxNameLength;
  // The longest text the combo box gives.
  static constexpr size_t kMaxText = 255;
  static constexpr int32_t kDefaultPort = 1320;

  struct Step {
    enum class Kind { kQueueCommand, kConnect, kLaunch };
    Kind kind;
    std::string text;  // the command's name, the program, or "address:port"

    bool operator==(const Step& other) const = default;
  };

  struct Plan {
    std::vector<Step> steps;
    // A piece was too long: nothing runs and the status stays as it is.
    bool aborted = false;
    // No piece was recognised: the status says "unknown command" and the whole
    // text is offered to the engine's connect (a bare dotted address connects on
    // the default port).
    bool unknown = false;
    std::string lowered;
  };

  // isCommand(name): whether the engine has a named command of that (lower-case) name.
  static Plan plan(const std::string& text, const std::function<bool(const std::string&)>& isCommand);
};
