#include "ui/main/EngineRequests.h"

#include "engine/IEngineControl.h"
#include "engine/mouse/InternalCommand.h"

bool EngineRequests::run(IEngineControl& engine, const std::string& text) {
  InternalCommand c;
  if (InternalCommand::parse(text, c) != InternalCommand::kParsed) return false;
  const auto& n = c.numbers;
  switch (c.kind) {
    case InternalCommand::Kind::kSwap:
      engine.regionSwap(c.window, static_cast<uint32_t>(n[0]), n[1], static_cast<uint32_t>(n[2]));
      return true;
    case InternalCommand::Kind::kGClick:
      engine.clickInAllWindows(c.window, n[0], n[1], n[2], n[3], n[4]);
      return true;
    default:
      return false;
  }
}
