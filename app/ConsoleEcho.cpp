#include "ConsoleEcho.h"

#include "CentralCore.h"
#include "Clone.h"
#include "CloneList.h"
#include "KaString.h"

ConsoleEcho::ConsoleEcho(std::FILE* out) : out_(out) {}

ConsoleEcho::~ConsoleEcho() { stop(); }

void ConsoleEcho::follow(CentralCore& core) {
  core_ = &core;
  core.titleText.changes().add_node(this, &ConsoleEcho::onTitle);
  core.statusText.changes().add_node(this, &ConsoleEcho::onStatus);
  followClones(core);
  // Whatever start-up wrote before we were listening.
  echoText("title", core.titleText);
  if (!core.statusText.empty()) echoText("status", core.statusText);
}

void ConsoleEcho::stop() {
  if (!core_) return;
  delete core_->titleText.changes().remove_by_target(this);
  delete core_->statusText.changes().remove_by_target(this);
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
  if (echo->core_) echo->echoText("title", echo->core_->titleText);
  return 0;
}

int ConsoleEcho::onStatus(void*, void* self, MsgArgs*) {
  auto* echo = static_cast<ConsoleEcho*>(self);
  if (echo->core_) echo->echoText("status", echo->core_->statusText);
  return 0;
}

void ConsoleEcho::echoText(const char* label, KaString& text) {
  char buffer[1100];
  text.get(sizeof buffer, buffer);
  line(std::string(label) + ": " + buffer);
}

void ConsoleEcho::followClones(CentralCore& core) {
  core.clones().added().add_node(this, &ConsoleEcho::onCloneAdded);
  core.clones().removing().add_node(this, &ConsoleEcho::onCloneRemoving);
}

void ConsoleEcho::unfollowClones() {
  delete core_->clones().added().remove_by_target(this);
  delete core_->clones().removing().remove_by_target(this);
}

int ConsoleEcho::onCloneAdded(void*, void* self, MsgArgs*) {
  static_cast<ConsoleEcho*>(self)->echoClone("added");
  return 0;
}

int ConsoleEcho::onCloneRemoving(void*, void* self, MsgArgs*) {
  static_cast<ConsoleEcho*>(self)->echoClone("removed");
  return 0;
}

void ConsoleEcho::echoClone(const char* what) {
  if (!core_) return;
  // The list announces inside its gate, so the clone is alive while we read it.
  const Clone* clone = core_->clones().announced();
  if (!clone) return;
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "clone %s: id=%lu hwnd=%llx", what, static_cast<unsigned long>(clone->id()),
                static_cast<unsigned long long>(clone->window()));
  line(buffer);
}
