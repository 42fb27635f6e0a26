#include "ui/wizard/WizardPanel02.h"

#include <algorithm>

#include "engine/settings/SettingsValues.h"
#include "foundation/TextCase.h"
#include "resources/wizard.h"

namespace {

constexpr int kSelectionChanged = 1;  // LBN_SELCHANGE

// The order a sorted list box keeps: without regard to case.
bool listOrder(const std::string& a, const std::string& b) { return ka_stricmp(a.c_str(), b.c_str()) < 0; }

}  // namespace

WizardPanel02::WizardPanel02(WizardData& data) : WizardPanelCore(data) {
  form_.setText(IDC_WIZ_EMAIL, "");
  form_.setText(IDC_WIZ_ACCOUNT, "");
  form_.setItems(IDC_WIZ_ACCOUNTS, {});
  form_.select(IDC_WIZ_ACCOUNTS, -1);
}

void WizardPanel02::refresh() {
  entries_ = data_.accounts;
  std::stable_sort(entries_.begin(), entries_.end(), listOrder);
  show();
}

void WizardPanel02::show() {
  form_.setItems(IDC_WIZ_ACCOUNTS, entries_);
  form_.select(IDC_WIZ_ACCOUNTS, -1);
}

void WizardPanel02::store() {
  data_.accounts.clear();
  for (const std::string& e : entries_) {
    if (!e.empty() && e.front() != ' ') data_.accounts.push_back(e);
  }
}

void WizardPanel02::add() {
  // Blanks typed after a name are no part of it.
  const std::string email = trim_right(form_.text(IDC_WIZ_EMAIL));
  const std::string account = trim_right(form_.text(IDC_WIZ_ACCOUNT));
  if (!WizardData::listable(email) || !WizardData::listable(account)) {
    form_.tell("setup wizard",
               "Type the battle.net email address and the account name first (neither may hold a blank, a tab "
               "or a quote, or be 0 alone).");
    form_.focus(WizardData::listable(email) ? IDC_WIZ_ACCOUNT : IDC_WIZ_EMAIL);
    return;
  }
  const std::string text = WizardData::accountText(email, account);
  if (std::find(entries_.begin(), entries_.end(), text) == entries_.end()) {
    entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), text, listOrder), text);
    show();
  }
  // The next account is often one more of the same address.
  form_.setText(IDC_WIZ_ACCOUNT, "");
  form_.focus(IDC_WIZ_ACCOUNT);
}

void WizardPanel02::onCommand(int id, int code) {
  if (id == IDC_WIZ_ADD && code == 0) {
    add();
  } else if (id == IDC_WIZ_CLEAR && code == 0) {
    entries_.clear();
    show();
  } else if (id == IDC_WIZ_ACCOUNTS && code == kSelectionChanged) {
    const int index = form_.selection(IDC_WIZ_ACCOUNTS);
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    const auto [email, account] = WizardData::splitAccount(entries_[index]);
    form_.setText(IDC_WIZ_EMAIL, email);
    form_.setText(IDC_WIZ_ACCOUNT, account);
  }
}
