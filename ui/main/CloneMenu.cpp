#include "ui/main/CloneMenu.h"

#include "engine/clones/Clone.h"

namespace {

struct Plain {
  int id;
  IEngineControl::CloneCommand command;
};

constexpr Plain kPlain[] = {
    {CloneMenu::kPassOnlyHotstrings, IEngineControl::CloneCommand::kTogglePassOnlyHotstrings},
    {CloneMenu::kRoundRobin, IEngineControl::CloneCommand::kToggleRoundRobin},
    {CloneMenu::kPassMice, IEngineControl::CloneCommand::kTogglePassMice},
    {CloneMenu::kSuspend, IEngineControl::CloneCommand::kToggleSuspended},
    {CloneMenu::kBringToFront, IEngineControl::CloneCommand::kBringToFront},
    {CloneMenu::kMinimise, IEngineControl::CloneCommand::kMinimise},
    {CloneMenu::kRestore, IEngineControl::CloneCommand::kRestore},
    {CloneMenu::kCloseApp, IEngineControl::CloneCommand::kCloseApplication},
};

}  // namespace

bool CloneMenu::isRequest(const Clone& clone) { return clone.kind() == Clone::kPeerRequest; }

int CloneMenu::menuFor(const Clone& clone) {
  if (isRequest(clone)) return kRequestMenu;
  return clone.kind() == Clone::kPeerPc ? kPeerMenu : kCloneMenu;
}

std::vector<CloneMenu::Text> CloneMenu::texts(const Clone& clone, bool passMice) {
  std::vector<Text> out;
  if (clone.suspended()) out.push_back({kSuspend, "Activate"});
  if (clone.passOnlyHotstrings()) out.push_back({kPassOnlyHotstrings, "Pass all keys"});
  out.push_back({kPassMice, passMice ? "No mice" : "Pass mice"});
  out.push_back({kRoundRobin, clone.inRoundRobin() ? "RoundRobin - Exclude" : "RoundRobin - Allow"});
  return out;
}

std::optional<PeerAnswer> CloneMenu::answerOf(int id) {
  switch (id) {
    case kAllowOnce: return PeerAnswer::kAllowOnce;
    case kAllowAlways: return PeerAnswer::kAllowAlways;
    case kRefuse: return PeerAnswer::kRefuse;
    default: return std::nullopt;
  }
}

std::optional<IEngineControl::CloneCommand> CloneMenu::commandOf(int id) {
  for (const Plain& p : kPlain) {
    if (p.id == id) return p.command;
  }
  return std::nullopt;
}
