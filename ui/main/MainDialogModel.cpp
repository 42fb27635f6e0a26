#include "ui/main/MainDialogModel.h"

#include "engine/EngineModes.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/WinClone.h"
#include "ui/main/CloneMenu.h"
#include "engine/EngineTexts.h"
#include "engine/settings/Command.h"
#include "engine/settings/Settings.h"

#include <utility>

MainDialogModel::MainDialogModel(const Parts& parts) : p_(parts) {
  status = p_.texts.statusText.copy().c_str();
  p_.texts.statusText.changes().add_node(this, &MainDialogModel::onEngineStatus);
}

MainDialogModel::~MainDialogModel() { delete p_.texts.statusText.changes().remove_by_target(this); }

int MainDialogModel::onEngineStatus(void*, void* self, MsgArgs*) {
  auto* model = static_cast<MainDialogModel*>(self);
  // The engine's text changes on any of its threads, and another may change it again
  // meanwhile: it is read under its gate.
  model->status = model->p_.texts.statusText.copy().c_str();
  return 0;
}

std::string MainDialogModel::trayTip(CloneList& clones) {
  std::vector<std::string> asking;
  clones.forEach([&](Clone& c) {
    auto* row = dynamic_cast<WinClone*>(&c);
    if (row && CloneMenu::isRequest(c)) asking.push_back(row->displayName.copy());
  });
  std::string tip = kTrayTip;
  if (asking.size() == 1) tip += ": " + asking.front();
  if (asking.size() > 1) tip += ": " + std::to_string(asking.size()) + " PCs ask to link";
  return tip.substr(0, kMaxTip);
}

// ---------------------------------------------------------------- the command line

bool MainDialogModel::isCommand(const std::string& name) {
  Command found;
  return p_.settings.commands.get(KaString(name.c_str()), found);
}

bool MainDialogModel::submit(const std::string& typed) {
  const std::string text = typed.substr(0, CommandLine::kMaxText);
  p_.settings.lastCommand = text.c_str();
  bool added = false;
  if (!text.empty()) {
    added = p_.settings.commandHistory.with([&](auto& items) {
      for (const KaString& h : items) {
        if (h.text() && text == h.text()) return false;
      }
      items.push_back(KaString(text.c_str()));
      return true;
    });
  }
  p_.engine.applySettings();
  run(text);
  return added;
}

void MainDialogModel::run(const std::string& text) {
  carryOut(CommandLine::plan(text, [this](const std::string& name) { return isCommand(name); }));
}

void MainDialogModel::carryOut(const CommandLine::Plan& plan) {
  if (plan.aborted) return;
  using Kind = CommandLine::Step::Kind;
  for (const CommandLine::Step& step : plan.steps) {
    Command command;
    switch (step.kind) {
      case Kind::kQueueCommand:
        if (p_.settings.commands.get(KaString(step.text.c_str()), command)) p_.engine.queueCommand(command);
        break;
      case Kind::kLaunch: p_.engine.queueCommand(Command(step.text.c_str())); break;
      case Kind::kConnect: p_.engine.connectPeer(step.text); break;
    }
  }
  if (!plan.unknown) {
    status = "";
    return;
  }
  complain("unknown command");
  p_.engine.connectPeer(plan.lowered);
}

std::vector<std::string> MainDialogModel::history() {
  std::vector<std::string> out;
  p_.settings.commandHistory.with([&](auto& items) {
    for (const KaString& h : items) out.push_back(h.c_str());
  });
  return out;
}

std::string MainDialogModel::lastCommand() const { return p_.settings.lastCommand.c_str(); }

// ---------------------------------------------------------------- the switches

void MainDialogModel::setOverride(bool on) { p_.engine.setOverride(on, false); }

void MainDialogModel::setDnpSuspended(bool on) { p_.engine.setModeQuietly(EngineModes::kDnp, on); }

void MainDialogModel::setRoundRobinSuspended(bool on) { p_.engine.setModeQuietly(EngineModes::kRoundRobin, on); }

bool MainDialogModel::flipOverride() {
  const bool on = !p_.modes.overrideOn;
  p_.engine.setModeQuietly(EngineModes::kOverride, on);
  return on;
}

MainDialogModel::Switches MainDialogModel::switches() const {
  return {p_.modes.overrideOn, p_.modes.dnpSuspended, p_.modes.rrSuspended};
}

// ---------------------------------------------------------------- capture mode

WindowHandle MainDialogModel::topLevel(WindowHandle window) {
  for (int depth = 0; window && depth < 64; ++depth) {
    const WindowHandle up = p_.windows.parent(window);
    if (!up) break;
    window = up;
  }
  return window;
}

void MainDialogModel::startCapture() {
  capturing_ = true;
  status = " click on target window...";
}

void MainDialogModel::hover(WindowHandle window) {
  if (!capturing_) return;
  const WindowHandle top = topLevel(window);
  status.format(" target: %s", top ? p_.windows.window_text(top).substr(0, 255).c_str() : "");
}

void MainDialogModel::finishCapture(WindowHandle window, WindowHandle self) {
  if (!capturing_) return;
  capturing_ = false;
  status = "";
  if (!window || (self && topLevel(window) == topLevel(self))) {
    complain("no window chosen");
    return;
  }
  const std::string title = p_.windows.window_text(window).substr(0, 255);
  p_.engine.addWindowClone(window, false, title.c_str(), false, false, false, false, Key());
}

// ---------------------------------------------------------------- the status line

void MainDialogModel::complain(const char* text) {
  status = text;
  beep_ = true;
}

bool MainDialogModel::takeBeep() { return std::exchange(beep_, false); }
