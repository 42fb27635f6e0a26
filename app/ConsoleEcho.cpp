#include "app/ConsoleEcho.h"

#include "engine/CentralCore.h"
#include "engine/clones/Clone.h"
#include "engine/clones/CloneList.h"
#include "foundation/KaString.h"

ConsoleEcho::ConsoleEcho(std::FILE* out) : out_(out) {}

ConsoleEcho::~ConsoleEcho() { stop(); }

void ConsoleEcho::follow(CentralCore& core) {
  core_ = &core;
  core.texts().titleText.changes().add_node(this, &ConsoleEcho::onTitle);
  core.texts().statusText.changes().add_node(this, &ConsoleEcho::onStatus);
  // Whatever start-up wrote before we were listening.
  echoText("title", core.texts().titleText);
  if (!core.texts().statusText.empty()) echoText("status", core.texts().statusText);
  followClones(core);
}

void ConsoleEcho::stop() {
  if (!core_) return;
  delete core_->texts().titleText.changes().remove_by_target(this);
  delete core_->texts().statusText.changes().remove_by_target(this);
  unfollowClones();
  core_ = nullptr;
}

void ConsoleEcho::line(const std::string& text) {
  GateLock lock(gate_);
  std::fputs(text.c_str(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

int ConsoleEcho::onTitle(void*, void* self, MsgArgs*) {
  auto* echo = static_cast<ConsoleEcho*>(self);
  if (echo->core_) echo->echoText("title", echo->core_->texts().titleText);
  return 0;
}

int ConsoleEcho::onStatus(void*, void* self, MsgArgs*) {
  auto* echo = static_cast<ConsoleEcho*>(self);
  if (echo->core_) echo->echoText("status", echo->core_->texts().statusText);
  return 0;
}

void ConsoleEcho::echoText(const char* label, KaString& text) {
  char buffer[1100];
  text.get(sizeof buffer, buffer);
  line(std::string(label) + ": " + buffer);
}

void ConsoleEcho::followClones(CentralCore& core) {
  // The start may already have added clones (the peer it connects to): they are
  // written as added too. The list's gate keeps any clone from being missed or
  // written twice while we subscribe.
  CloneList& clones = core.clones();
  GateLock lock(clones.gate());
  clones.added().add_node(this, &ConsoleEcho::onCloneAdded);
  clones.removing().add_node(this, &ConsoleEcho::onCloneRemoving);
  clones.forEach([this](const Clone& clone) { echoClone("added", clone); });
}

void ConsoleEcho::unfollowClones() {
  delete core_->clones().added().remove_by_target(this);
  delete core_->clones().removing().remove_by_target(this);
}

int ConsoleEcho::onCloneAdded(void*, void* self, MsgArgs*) {
  static_cast<ConsoleEcho*>(self)->echoAnnounced("added");
  return 0;
}

int ConsoleEcho::onCloneRemoving(void*, void* self, MsgArgs*) {
  static_cast<ConsoleEcho*>(self)->echoAnnounced("removed");
  return 0;
}

void ConsoleEcho::echoAnnounced(const char* what) {
  if (!core_) return;
  // The list announces inside its gate, so the clone is alive while we read it.
  if (const Clone* clone = core_->clones().announced()) echoClone(what, *clone);
}

void ConsoleEcho::echoClone(const char* what, const Clone& clone) {
  // The kind tells a window of this PC (1) from a peer PC (2) and a peer's window (4).
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "clone %s: id=%lu hwnd=%llx kind=%d", what,
                static_cast<unsigned long>(clone.id()), static_cast<unsigned long long>(clone.window()),
                static_cast<int>(clone.kind()));
  line(buffer);
}
