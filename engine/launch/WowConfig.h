#pragma once
// The game's configuration before a launch: "wtf/config.wtf" under the game's
// folder gets the window mode and resolution of the region the client is started
// into, the account to preset and the frame-rate limits. Every launch of the game
// edits it: the new lines come first, then every old line that they do not replace
// (maxFPS lines always go, so the command's limits, or the game's own when it sets
// none, hold); empty lines are dropped, the new lines end in a line feed and the
// kept ones as they did.
//
// The file is the user's own: the new text goes into a temporary file beside it,
// which then takes its place in one step. When anything fails the old file stays
// as it was, byte for byte.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/settings/Command.h"
#include "foundation/KaMap.h"
#include "foundation/KaString.h"

class WowConfig {
 public:
  // A file larger than this is not the game's configuration: it is left alone.
  static constexpr size_t kMaxBytes = 4 * 1024 * 1024;

  // What one launch writes.
  struct Edit {
    bool windowed = false;
    int32_t width = 0, height = 0;  // the window, when windowed
    bool useAccount = false;
    std::string email;
    std::string accountList;  // empty: no accountList line
    int32_t fpsForeground = 0, fpsBackground = 0;  // 0 or less: no line
    int32_t resolutionWidth = -1, resolutionHeight = -1;  // both above 0: a gxResolution line
  };

  // The configuration file under the game's folder.
  static std::string path(const std::string& folder);
  // Whether a launch with these values edits the file at all: whenever the game has
  // a folder.
  static bool wanted(const std::string& folder, const Edit& edit);
  // Whether the window lines are written: windowed, into a window of 10 x 10 pixels
  // or more (a smaller one is no region the game can be shown in).
  static bool intoWindow(const Edit& edit);
  // Edits the file under folder; false when nothing was written (not wanted, no
  // file, too large, or it could not be replaced).
  static bool edit(const std::string& folder, const Edit& edit);
  // The new text of a file that held old.
  static std::string rewrite(const std::string& old, const Edit& edit);

  // The game's list of the accounts under one e-mail: the sub accounts of every
  // command with that e-mail (without regard to case), trimmed, sorted, each
  // followed by "|", the one equal to sub marked with "!" before it. Commands
  // without a sub account add nothing.
  static std::string buildAccountList(KaMap<KaString, Command>& commands, const std::string& email,
                                      const std::string& sub);
};
