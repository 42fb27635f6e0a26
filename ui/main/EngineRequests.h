#pragma once
// The requests the engine's threads hand the main window to run on its own thread:
// the region swap ("swap.%lx.%ld.%ld.%ld") and the click in all windows
// ("gclick.%lx.%ld.%ld.%ld.%ld.%ld"), read and carried out through the engine
// control. A text that does not read is refused whole.

#include <string>

class IEngineControl;

class EngineRequests {
 public:
  // True when the text read as one of the two and was carried out.
  static bool run(IEngineControl& engine, const std::string& text);
};
