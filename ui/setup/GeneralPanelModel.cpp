#include "ui/setup/GeneralPanelModel.h"

#include <cinttypes>
#include <cstdio>

#include "engine/EngineModes.h"
#include "engine/IEngineControl.h"
#include "engine/settings/Settings.h"
#include "foundation/TextCase.h"
#include "platform/ISystem.h"
#include "resources/setup.h"

namespace {

constexpr SetupPanelModel::FlagField kFlags[] = {
    {IDC_GEN_SEND_ONLY, &Settings::sendOnly},         {IDC_GEN_ONE_CLICK, &Settings::mousePassOneClick},
    {IDC_GEN_DISTINGUISH_LR, &Settings::distinguishLR}, {IDC_GEN_MOUSE_FOCUS, &Settings::mouseFocus},
    {IDC_GEN_ON_TOP, &Settings::alwaysOnTop},         {IDC_GEN_CLOSE_ALL, &Settings::closeAllOnExit},
    {IDC_GEN_NO_MOUSE, &Settings::noMouseSupport},    {IDC_GEN_ANY_PEER, &Settings::acceptAnyPeer},
    {IDC_GEN_HAS_STARTUP, &Settings::hasStartupCmd},
};
constexpr SetupPanelModel::KeyField kKeys[] = {
    {IDC_GEN_FRONT, IDC_GEN_FRONT_CLEAR, &Settings::hotkeyBringToFront},
    {IDC_GEN_PASS_CLICKS, IDC_GEN_PASS_CLICKS_CLEAR, &Settings::passClicksHotkey},
};

constexpr const char* kPortError = "error binding to port";
constexpr const char* kPortText = "Unable to bind to port.  Please try another";

std::string number(int64_t n) { return std::to_string(n); }

}  // namespace

GeneralPanelModel::GeneralPanelModel(const Parts& parts) : p_(parts) {
  const Settings& s = p_.settings;
  form_.setText(IDC_GEN_PORT, number(s.port));
  form_.setChecked(IDC_GEN_BOOST, s.performanceBoost());
  form_.setChecked(IDC_GEN_AUTO_ADD, s.autoAdd);
  form_.setChecked(IDC_GEN_EXACT, s.autoAddExact);
  form_.setText(IDC_GEN_TITLE, s.autoAddTitle.c_str());
  form_.setChecked(IDC_GEN_KEYMAP_ON, s.autoAddKeymapOn);
  form_.setText(IDC_GEN_KEYMAP, s.autoAddKeymap.c_str());
  form_.setChecked(IDC_GEN_AUTO_CONNECT, s.autoConnectOn && !s.autoConnect.empty());
  form_.setText(IDC_GEN_ADDRESS, s.autoConnect.c_str());
  form_.setText(IDC_GEN_NAME, s.name.c_str());
  shownDelay_ = number(s.startupCmdDelay);
  form_.setText(IDC_GEN_STARTUP_DELAY, shownDelay_);
  std::vector<std::string> history;
  p_.settings.commandHistory.with([&](auto& items) {
    for (const KaString& h : items) history.push_back(h.c_str());
  });
  form_.setItems(IDC_GEN_STARTUP, history);
  form_.setText(IDC_GEN_STARTUP, s.startupCmd.c_str());
  form_.setText(IDC_GEN_GROUP_KEY, "");
  form_.setText(IDC_GEN_MOTD_URL, s.motdUrl.c_str());
  showFlags(s, kFlags);
  showKeys(s, kKeys);
  showGroupKeyState();
}

void GeneralPanelModel::showGroupKeyState() {
  const char* state = clearGroupKey_ ? "cleared on apply" : p_.settings.groupKey.empty() ? "no key" : "key stored";
  form_.setText(IDC_GEN_GROUP_KEY_STATE, state);
}

void GeneralPanelModel::onCommand(int id, int code) {
  SetupPanelModel::onCommand(id, code);
  if (code != 0) return;
  if (id == IDC_GEN_KEYMAP_CHOOSE) askFile(id, false, kKeymapFilter, "kcl");
  if (id == IDC_GEN_GROUP_KEY_CLEAR) {
    clearGroupKey_ = true;
    form_.setText(IDC_GEN_GROUP_KEY, "");
    showGroupKeyState();
  }
}

void GeneralPanelModel::onFileChosen(int id, const std::string& path) {
  if (id == IDC_GEN_KEYMAP_CHOOSE) form_.setText(IDC_GEN_KEYMAP, path);
}

FieldProblem GeneralPanelModel::validate() {
  using field_rules::Kind;
  int64_t port = 0;
  if (!field_rules::wholeNumber(form_.text(IDC_GEN_PORT), port) || port < 1 || port > 65535) {
    return {IDC_GEN_PORT, "local port: please give a number from 1 to 65535."};
  }
  const struct {
    int id;
    const char* label;
    Kind kind;
  } kTexts[] = {
      {IDC_GEN_TITLE, "auto-add windows titled", Kind::kQuoted},
      {IDC_GEN_KEYMAP, "auto-add keymap", Kind::kQuoted},
      {IDC_GEN_ADDRESS, "auto-connect", Kind::kQuoted},
      {IDC_GEN_NAME, "vantrell name", Kind::kPlain},
      {IDC_GEN_STARTUP, "startup command", Kind::kPlain},
      {IDC_GEN_MOTD_URL, "message of the day", Kind::kWord},
  };
  for (const auto& t : kTexts) {
    if (FieldProblem problem = field_rules::check(t.id, t.label, form_.text(t.id), t.kind)) return problem;
  }
  // The page is fetched over the web and nothing else.
  const std::string motd = form_.text(IDC_GEN_MOTD_URL);
  if (!motd.empty() && !ka_starts_with_nocase(motd, "http://") && !ka_starts_with_nocase(motd, "https://")) {
    return {IDC_GEN_MOTD_URL, "message of the day: please give a web address (http://...), or nothing."};
  }
  return {};
}

void GeneralPanelModel::applySwitchedText(uint8_t& on, KaString& text, bool checked, const std::string& typed) {
  if (ka_stricmp(typed.c_str(), text.c_str()) != 0) update(text, lower_text(typed.c_str()));
  update(on, checked && !typed.empty());
}

bool GeneralPanelModel::applyPort() {
  const int32_t port = static_cast<int32_t>(field_rules::leadingNumber(form_.text(IDC_GEN_PORT)));
  if (port == p_.settings.port || p_.engine.setPort(port) == 0) return true;
  form_.tell(kPortError, kPortText);
  form_.focus(IDC_GEN_PORT);
  return false;
}

void GeneralPanelModel::applyStartup() {
  const std::string delay = form_.text(IDC_GEN_STARTUP_DELAY);
  if (delay != shownDelay_) {
    const int64_t seconds = field_rules::clamp(field_rules::leadingNumber(delay), kMinDelay, kMaxDelay);
    update(p_.settings.startupCmdDelay, static_cast<int32_t>(seconds));
    shownDelay_ = number(p_.settings.startupCmdDelay);
    form_.setText(IDC_GEN_STARTUP_DELAY, shownDelay_);
  }
  update(p_.settings.startupCmd, form_.text(IDC_GEN_STARTUP));
}

void GeneralPanelModel::apply() {
  Settings& s = p_.settings;
  // A port that cannot be bound stops this panel here; the other panels still apply.
  if (!applyPort()) return;
  const bool boost = form_.checked(IDC_GEN_BOOST);
  if (boost != s.performanceBoost()) p_.engine.setPerformanceBoost(boost);
  applySwitchedText(s.autoAdd, s.autoAddTitle, form_.checked(IDC_GEN_AUTO_ADD), form_.text(IDC_GEN_TITLE));
  update(s.autoAddExact, form_.checked(IDC_GEN_EXACT));
  applySwitchedText(s.autoAddKeymapOn, s.autoAddKeymap, form_.checked(IDC_GEN_KEYMAP_ON),
                    form_.text(IDC_GEN_KEYMAP));
  applySwitchedText(s.autoConnectOn, s.autoConnect, form_.checked(IDC_GEN_AUTO_CONNECT),
                    form_.text(IDC_GEN_ADDRESS));
  form_.setChecked(IDC_GEN_AUTO_CONNECT, s.autoConnectOn);
  applyFlags(s, kFlags);
  std::string name = form_.text(IDC_GEN_NAME);
  if (name.empty()) {
    name = lower_text(p_.system ? p_.system->computer_name().c_str() : "");
    form_.setText(IDC_GEN_NAME, name);
  }
  update(s.name, name);
  applyKeys(s, kKeys);
  applyStartup();
  update(s.motdUrl, form_.text(IDC_GEN_MOTD_URL));
  const std::string key = form_.text(IDC_GEN_GROUP_KEY);
  if (!key.empty() || clearGroupKey_) update(s.groupKey, key);
  clearGroupKey_ = false;
  form_.setText(IDC_GEN_GROUP_KEY, "");
  showGroupKeyState();
  // The panel has no switch for click passing: applying it switches it off (its
  // hotkey turns it on again).
  p_.engine.setModeQuietly(EngineModes::kClickPassing, false);
}
