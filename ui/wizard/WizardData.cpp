#include "ui/wizard/WizardData.h"

#include <algorithm>

#include "engine/settings/GamePath.h"
#include "engine/settings/Settings.h"
#include "ui/setup/FieldRules.h"

namespace {

constexpr const char* kGap = "  ";

}  // namespace

WizardData WizardData::initial(Settings& settings, const std::vector<MonitorInfo>& monitors, ISystem* system) {
  WizardData data;
  data.program = GamePath::installed(system, false);
  settings.commands.with([&](auto& items) {
    for (const auto& entry : items) {
      const Command& c = entry.second;
      if (c.email.c_str()[0] == '\0') continue;
      const std::string text = accountText(c.email.c_str(), c.subAccount.c_str());
      // Two commands of one account (a second set-up for it) list it once.
      if (std::find(data.accounts.begin(), data.accounts.end(), text) == data.accounts.end()) data.accounts.push_back(text);
    }
  });
  for (const MonitorInfo& m : monitors) data.layouts.emplace_back(m);
  return data;
}

std::string WizardData::accountText(const std::string& email, const std::string& account) {
  return email + kGap + account;
}

std::pair<std::string, std::string> WizardData::splitAccount(const std::string& text) {
  const size_t gap = text.find(kGap);
  if (gap == std::string::npos) return {text, ""};
  return {text.substr(0, gap), text.substr(gap + 2)};
}

bool WizardData::listable(const std::string& part) {
  // The settings file keeps the two parted by a blank inside quotes, and reads the
  // e-mail back as one word: both are held as the e-mail is.
  return !part.empty() && !field_rules::refusal(part, field_rules::Kind::kEmail);
}
