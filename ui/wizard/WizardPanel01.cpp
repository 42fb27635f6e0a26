#include "ui/wizard/WizardPanel01.h"

#include "engine/settings/GamePath.h"
#include "engine/settings/SettingsValues.h"
#include "resources/wizard.h"

namespace {

struct GameButton {
  int id;
  int game;
  const char* nickname;
};

constexpr GameButton kGames[] = {
    {IDC_WIZ_WOW, WizardData::kWow, "wow"},
    {IDC_WIZ_WOW_CLASSIC, WizardData::kWowClassic, "wow"},
    {IDC_WIZ_ROM, WizardData::kRunesOfMagic, "rom"},
    {IDC_WIZ_OTHER, WizardData::kOther, ""},
};

constexpr const char* kRunesOfMagicProgram = "runes_of_magic.exe";

}  // namespace

WizardPanel01::WizardPanel01(WizardData& data, ISystem* system) : WizardPanelCore(data), system_(system) {
  form_.setText(IDC_WIZ_PROGRAM, "");
  form_.setText(IDC_WIZ_NICKNAME, "");
}

void WizardPanel01::refresh() {
  for (const GameButton& g : kGames) form_.setChecked(g.id, data_.game == g.game);
  form_.setText(IDC_WIZ_PROGRAM, data_.program);
  form_.setText(IDC_WIZ_NICKNAME, data_.nickname);
}

void WizardPanel01::store() {
  const std::string typed = trim_right(form_.text(IDC_WIZ_NICKNAME));
  if (typed == data_.nickname) return;
  if (typed.find(';') != std::string::npos) {
    form_.tell("setup wizard", "A nickname cannot hold a \";\": the start-up line parts the commands with it.");
    return;
  }
  data_.nickname = typed;
}

void WizardPanel01::onCommand(int id, int code) {
  if (code != 0) return;
  if (id == IDC_WIZ_BROWSE) {
    data_.game = WizardData::kOther;
    data_.program.clear();
    askFile(id, false, kProgramFilter, "");
    refresh();
    return;
  }
  for (const GameButton& g : kGames) {
    if (g.id != id) continue;
    data_.game = g.game;
    data_.nickname = g.nickname;
    if (g.game == WizardData::kWow || g.game == WizardData::kWowClassic) {
      data_.program = GamePath::installed(system_, g.game == WizardData::kWowClassic);
    } else {
      data_.program = g.game == WizardData::kRunesOfMagic ? kRunesOfMagicProgram : "";
    }
    refresh();
    return;
  }
}

void WizardPanel01::onFileChosen(int id, const std::string& path) {
  if (id != IDC_WIZ_BROWSE) return;
  data_.program = path;
  refresh();
}
