#include "engine/launch/CommandLoop.h"

#include "engine/EngineModes.h"
#include "engine/EngineTexts.h"
#include "engine/settings/Settings.h"
#include "foundation/Observers.h"
#include "foundation/TextCase.h"
#include "foundation/TextScan.h"

CommandLoop::CommandLoop(const Parts& parts)
    : p_(parts), thread_(new Observer<CommandLoop>(this, &CommandLoop::run)) {
  thread_.set_name("command");
}

CommandLoop::~CommandLoop() { stop(); }

void CommandLoop::start() {
  if (!thread_.running()) thread_.start();
}

void CommandLoop::stop() {
  idle_.signal();
  thread_.join();
}

int CommandLoop::run(MsgArgs*) {
  while (!p_.modes.stopping) {
    Command command;
    if (!p_.queue.try_pop_front(command)) {
      idle_.wait(kIdleWait);
      continue;
    }
    runCommand(command);
  }
  return 0;
}


void CommandLoop::queue(const Command& command) {
  p_.queue.push_back(command);
  idle_.signal();
}

void CommandLoop::runCommand(const Command& command) {
  const std::string text = command.name.c_str();
  if (!text.empty() && text[0] == '@') {
    // An internal command nobody handles is dropped: it is never a program.
    p_.mouse->runInternalCommand(text.substr(1));
    return;
  }
  if (remoteCommand(text)) return;
  if (!p_.regions->hasFreeSlot()) {
    p_.texts.statusText = "no region available";
    return;
  }
  p_.launcher->launch(command);
}

void CommandLoop::queueCommandLine(const char* text) {
  const std::string line = text;
  size_t from = 0;
  while (from <= line.size()) {
    size_t end = line.find(';', from);
    if (end == std::string::npos) end = line.size();
    const std::string piece = line.substr(from, end - from);
    if (piece.size() > kMaxCommandPiece) break;
    Command command;
    if (!piece.empty() && p_.settings.commands.get(KaString(lower_text(piece.c_str()).c_str()), command)) {
      if (p_.queue.size() < kMaxQueuedFromPeers) queue(command);
      else ++refusedFromPeers_;
    }
    from = end + 1;
  }
}

bool CommandLoop::remoteCommand(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  // A program's path with its drive letter ("c:\games\wow.exe") names no peer.
  if (colon == 1 && text.size() > 2 && (text[2] == '\\' || text[2] == '/')) return false;
  const std::string peer = text.substr(0, colon);
  if (ka_dotted_ipv4(peer)) return false;
  const std::string rest = text.substr(colon + 1);
  if (!rest.empty()) p_.peers->sendCommandLine(peer, rest);
  return true;
}
