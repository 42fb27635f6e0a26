#include "engine/launch/CommandLoop.h"

#include "engine/CentralCore.h"
#include "engine/IPeers.h"
#include "engine/settings/Command.h"
#include "foundation/Observers.h"

CommandLoop::CommandLoop(CentralCore& core)
    : core_(core), thread_(new Observer<CommandLoop>(this, &CommandLoop::run)) {}

CommandLoop::~CommandLoop() { stop(); }

void CommandLoop::start() {
  if (!thread_.running()) thread_.start();
}

void CommandLoop::stop() {
  idle_.signal();
  thread_.join();
}

int CommandLoop::run(MsgArgs*) {
  while (!core_.stopping) {
    Command command;
    if (!core_.commandQueue().try_pop_front(command)) {
      idle_.wait(kIdleWait);
      continue;
    }
    runCommand(command);
  }
  return 0;
}

bool CommandLoop::dottedAddress(const std::string& text) {
  int parts = 0;
  size_t i = 0;
  while (parts < 4) {
    size_t digits = 0;
    int value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 3) {
      value = value * 10 + (text[i++] - '0');
      ++digits;
    }
    if (digits == 0 || value > 255) return false;
    ++parts;
    if (parts == 4) break;
    if (i >= text.size() || text[i] != '.') return false;
    ++i;
  }
  return i == text.size();
}

void CommandLoop::runCommand(const Command& command) {
  const std::string text = command.name.c_str();
  if (!text.empty() && text[0] == '@') {
    // An internal command nobody handles is dropped: it is never a program.
    core_.runInternalCommand(text.substr(1));
    return;
  }
  if (remoteCommand(text)) return;
  if (!core_.hasFreeRegionSlot()) {
    core_.statusText = "no region available";
    return;
  }
  core_.launch(command);
}

bool CommandLoop::remoteCommand(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  const std::string peer = text.substr(0, colon);
  if (dottedAddress(peer)) return false;
  const std::string rest = text.substr(colon + 1);
  if (!rest.empty()) core_.peers().sendCommandLine(peer, rest);
  return true;
}
