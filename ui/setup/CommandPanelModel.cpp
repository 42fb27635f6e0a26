#include "ui/setup/CommandPanelModel.h"

#include <algorithm>

#include "engine/settings/Settings.h"
#include "foundation/TextCase.h"
#include "resources/setup.h"
#include "ui/setup/CpuAffinityModel.h"

namespace {

constexpr int kWowControls[] = {IDC_CMD_WOW_LABEL, IDC_CMD_EMAIL_LABEL, IDC_CMD_SUB_LABEL, IDC_CMD_HIGH_LABEL,
                                IDC_CMD_LOW_LABEL, IDC_CMD_EMAIL,       IDC_CMD_SUB,       IDC_CMD_HIGH,
                                IDC_CMD_LOW};
constexpr int kTexts[] = {IDC_CMD_NAME, IDC_CMD_PROGRAM, IDC_CMD_KEYMAP, IDC_CMD_REGION,
                          IDC_CMD_EMAIL, IDC_CMD_SUB,    IDC_CMD_HIGH,   IDC_CMD_LOW};

struct CommandFlag {
  int id;
  uint8_t Command::*flag;
};
constexpr CommandFlag kFlags[] = {
    {IDC_CMD_ON_TOP, &Command::alwaysOnTop},
    {IDC_CMD_RECEIVE_ONLY, &Command::receiveOnly},
    {IDC_CMD_LOCK_FG, &Command::lockInForeground},
    {IDC_CMD_EXCLUDE_RR, &Command::excludeRR},
};

std::vector<std::string> nameText(const std::string& name, const Command&) { return {name}; }

bool sameCommand(const Command& a, const Command& b) {
  auto same = [](const KaString& x, const KaString& y) { return std::string(x.c_str()) == y.c_str(); };
  return same(a.name, b.name) && same(a.action, b.action) && same(a.keymapFile, b.keymapFile) &&
         a.useAccount == b.useAccount && same(a.email, b.email) && same(a.subAccount, b.subAccount) &&
         a.cpuMask == b.cpuMask && a.fpsForeground == b.fpsForeground && a.fpsBackground == b.fpsBackground &&
         a.excludeRR == b.excludeRR && a.alwaysOnTop == b.alwaysOnTop && a.receiveOnly == b.receiveOnly &&
         a.lockInForeground == b.lockInForeground && same(a.region, b.region) &&
         a.bringToTop.code() == b.bringToTop.code() && a.bringToTop.second() == b.bringToTop.second() &&
         a.bringToTop.modifiers() == b.bringToTop.modifiers();
}

// A frame-rate field: empty is 0 (leave alone), others clamped to -1..999.
bool fpsValue(const std::string& text, int32_t& out) {
  int64_t v = 0;
  if (!text.empty() && !field_rules::wholeNumber(text, v)) return false;
  out = static_cast<int32_t>(field_rules::clamp(v, CommandPanelModel::kMinFps, CommandPanelModel::kMaxFps));
  return true;
}

std::string fpsText(int32_t fps) { return fps >= 1 ? std::to_string(fps) : std::string(); }

}  // namespace

CommandPanelModel::CommandPanelModel(Settings& settings, uint64_t allowedCpus)
    : settings_(settings), list_({"command"}, nameText), allowed_(CpuAffinityModel::allowedOr(allowedCpus)) {
  list_.assign(engineCommands());
  addHotkey(IDC_CMD_HOTKEY, IDC_CMD_HOTKEY_CLEAR, Key());
  form_.setItems(IDC_CMD_REGION, {});
  startNew();
}

std::vector<std::pair<std::string, Command>> CommandPanelModel::engineCommands() {
  return settings_.commands.with([](auto& items) {
    std::vector<std::pair<std::string, Command>> out;
    for (const auto& [name, command] : items) out.emplace_back(name.c_str(), command);
    return out;
  });
}

bool CommandPanelModel::wowProgram(const std::string& path) {
  const std::string lower = lower_text(path.c_str());
  return lower.find("wow.exe") != std::string::npos || lower.find("wowclassic.exe") != std::string::npos;
}

void CommandPanelModel::enableWow(bool on) {
  for (int id : kWowControls) form_.enable(id, on);
}

void CommandPanelModel::setCpuSelection(uint64_t mask) {
  cpus_ = mask & allowed_;
  form_.setText(IDC_CMD_CPU, CpuAffinityModel::rangeText(cpus_, allowed_));
}

void CommandPanelModel::startNew() {
  for (int id : kTexts) form_.setText(id, "");
  for (const CommandFlag& f : kFlags) form_.setChecked(f.id, false);
  setHotkey(IDC_CMD_HOTKEY, Key());
  enableWow(false);
  setCpuSelection(0);
}

void CommandPanelModel::setRegionNames(const std::vector<std::string>& names) {
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end(),
            [](const std::string& a, const std::string& b) { return ka_stricmp(a.c_str(), b.c_str()) < 0; });
  sorted.erase(std::unique(sorted.begin(), sorted.end(),
                           [](const std::string& a, const std::string& b) { return ka_stricmp(a.c_str(), b.c_str()) == 0; }),
               sorted.end());
  const std::string region = form_.text(IDC_CMD_REGION);
  form_.setItems(IDC_CMD_REGION, sorted);
  form_.setText(IDC_CMD_REGION, "");
  for (const std::string& n : sorted) {
    if (!region.empty() && ka_stricmp(n.c_str(), region.c_str()) == 0) form_.setText(IDC_CMD_REGION, n);
  }
}

FieldProblem CommandPanelModel::formProblem() {
  using field_rules::Kind;
  const std::string name = form_.text(IDC_CMD_NAME);
  if (name.empty() || form_.text(IDC_CMD_PROGRAM).empty()) return {};
  if (name.find(';') != std::string::npos || name.size() > Command::kMaxNameLength) {
    return {IDC_CMD_NAME, "command: a name is run from the command line, where ';' separates commands; it cannot "
                          "hold a ';' or be longer than 128 characters."};
  }
  const struct {
    int id;
    const char* label;
    Kind kind;
  } kChecks[] = {
      {IDC_CMD_NAME, "command", Kind::kPlain},         {IDC_CMD_PROGRAM, "program", Kind::kPlain},
      {IDC_CMD_KEYMAP, "keymap", Kind::kPlain},        {IDC_CMD_EMAIL, "battle.net email", Kind::kEmail},
      {IDC_CMD_SUB, "sub account", Kind::kSubAccount},
  };
  for (const auto& c : kChecks) {
    if (FieldProblem p = field_rules::check(c.id, c.label, form_.text(c.id), c.kind)) return p;
  }
  int32_t fps = 0;
  if (!fpsValue(form_.text(IDC_CMD_HIGH), fps)) return {IDC_CMD_HIGH, "frame rate: high: please give a number."};
  if (!fpsValue(form_.text(IDC_CMD_LOW), fps)) return {IDC_CMD_LOW, "frame rate: low: please give a number."};
  return {};
}

bool CommandPanelModel::storeForm() {
  const std::string name = lower_text(form_.text(IDC_CMD_NAME).c_str());
  const std::string program = form_.text(IDC_CMD_PROGRAM);
  if (name.empty() || program.empty() || formProblem()) return false;
  Command c;
  c.name = name.c_str();
  c.action = program.c_str();
  c.keymapFile = form_.text(IDC_CMD_KEYMAP).c_str();
  c.region = lower_text(form_.text(IDC_CMD_REGION).c_str()).c_str();
  for (const CommandFlag& f : kFlags) c.*f.flag = form_.checked(f.id) ? 1 : 0;
  c.bringToTop = hotkey(IDC_CMD_HOTKEY);
  c.email = form_.text(IDC_CMD_EMAIL).c_str();
  c.subAccount = form_.text(IDC_CMD_SUB).c_str();
  c.useAccount = c.email.empty() ? 0 : 1;
  fpsValue(form_.text(IDC_CMD_HIGH), c.fpsForeground);
  fpsValue(form_.text(IDC_CMD_LOW), c.fpsBackground);
  c.cpuMask = cpus_ & allowed_;
  list_.map().erase(name);
  list_.map().insert(name, c);
  list_.selectLater(name);
  return true;
}

void CommandPanelModel::show(const Command& c) {
  form_.setText(IDC_CMD_NAME, c.name.c_str());
  form_.setText(IDC_CMD_PROGRAM, c.action.c_str());
  form_.setText(IDC_CMD_KEYMAP, c.keymapFile.c_str());
  // The first region whose name the entry's region starts; none for an empty one.
  form_.setText(IDC_CMD_REGION, "");
  const std::string region = c.region.c_str();
  for (const std::string& n : form_.items(IDC_CMD_REGION)) {
    if (!region.empty() && ka_strnicmp(n.c_str(), region.c_str(), region.size()) == 0) {
      form_.setText(IDC_CMD_REGION, n);
      break;
    }
  }
  form_.setText(IDC_CMD_EMAIL, c.email.c_str());
  form_.setText(IDC_CMD_SUB, c.subAccount.c_str());
  for (const CommandFlag& f : kFlags) form_.setChecked(f.id, c.*f.flag != 0);
  setHotkey(IDC_CMD_HOTKEY, c.bringToTop);
  enableWow(wowProgram(c.action.c_str()));
  form_.setText(IDC_CMD_HIGH, fpsText(c.fpsForeground));
  form_.setText(IDC_CMD_LOW, fpsText(c.fpsBackground));
  setCpuSelection(c.cpuMask);
}

void CommandPanelModel::onRowSelected(uint32_t row) {
  const std::optional<std::string> name = list_.keyOfRow(row);
  // The form goes into the copy first; one without name or program is dropped.
  storeForm();
  if (!name) return;
  list_.selectLater(*name);
  if (auto command = list_.valueOf(*name)) show(*command);
}

void CommandPanelModel::onKey(const RawKeyEvent& event, int focus) {
  SetupPanelModel::onKey(event, focus);
  if (!deleteInGrid(event, focus)) return;
  if (auto name = list_.keyOfRow(selectedRow())) list_.map().erase(*name);
  startNew();
}

void CommandPanelModel::onCommand(int id, int code) {
  SetupPanelModel::onCommand(id, code);
  if (code != 0) return;
  switch (id) {
    case IDC_CMD_NEW: startNew(); break;
    case IDC_CMD_ADD:
      if (FieldProblem p = formProblem()) {
        form_.tell("command editor", p.message);
        form_.focus(p.id);
        break;
      }
      if (storeForm()) startNew();
      break;
    case IDC_CMD_REGION_CLEAR: form_.setText(IDC_CMD_REGION, ""); break;
    case IDC_CMD_PROGRAM_CHOOSE: askFile(id, false, kProgramFilter, "exe"); break;
    case IDC_CMD_KEYMAP_CHOOSE: askFile(id, false, kKeymapFilter, "kcl"); break;
    default: break;
  }
}

void CommandPanelModel::onFileChosen(int id, const std::string& path) {
  if (id == IDC_CMD_PROGRAM_CHOOSE) {
    form_.setText(IDC_CMD_PROGRAM, path);
    enableWow(wowProgram(path));
  }
  if (id == IDC_CMD_KEYMAP_CHOOSE) form_.setText(IDC_CMD_KEYMAP, path);
}

FieldProblem CommandPanelModel::validate() { return formProblem(); }

void CommandPanelModel::apply() {
  storeForm();
  const auto working = list_.entries(), now = engineCommands();
  bool same = working.size() == now.size();
  for (size_t i = 0; same && i < now.size(); ++i) same = sameCommand(working[i].second, now[i].second);
  if (same) return;
  settings_.commands.with([](auto& items) { items.clear(); });
  for (const auto& [name, command] : working) settings_.commands.insert(KaString(name.c_str()), command);
}
