#pragma once
// The clone list's context menu: which menu a clone gets, what its items read for
// the clone's state, and which engine command each item is.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/IEngineControl.h"

class Clone;

class CloneMenu {
 public:
  // Menu resources and their commands.
  static constexpr int kCloneMenu = 130, kPeerMenu = 131, kRequestMenu = 132;
  static constexpr int kLoadKeymap = 32781, kRemoveKeymap = 32783, kPassOnlyHotstrings = 32793,
                       kRoundRobin = 32803, kPassMice = 32795, kSuspend = 32775, kBringToFront = 32774,
                       kMinimise = 32772, kRestore = 32777, kCloseApp = 32778, kRemove = 32773, kRun = 32779;
  // The request menu of a PC that asks to link.
  static constexpr int kAllowOnce = 32830, kAllowAlways = 32831, kRefuse = 32832;

  struct Text {
    int id;
    std::string text;
    bool operator==(const Text& other) const = default;
  };

  // The peer menu for a peer PC, the request menu for a PC that asks to link, the
  // clone menu for every other clone.
  static int menuFor(const Clone& clone);
  // A row of a PC that asks to link.
  static bool isRequest(const Clone& clone);
  // The items whose text follows the clone's state (each such item is enabled).
  static std::vector<Text> texts(const Clone& clone, bool passMice);
  // The engine command of a plain item; none for the items the dialog handles itself.
  static std::optional<IEngineControl::CloneCommand> commandOf(int id);
  // The answer an item of the request menu gives; none for other items.
  static std::optional<PeerAnswer> answerOf(int id);
};
