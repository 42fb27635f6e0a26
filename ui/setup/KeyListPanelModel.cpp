#include "ui/setup/KeyListPanelModel.h"

#include "engine/settings/Settings.h"
#include "resources/setup.h"

namespace {

constexpr SetupPanelModel::FlagField kDnpFlags[] = {
    {IDC_DNP_STRICT, &Settings::dnpStrict},
    {IDC_DNP_WHITELIST, &Settings::dnpWhitelist},
};

std::vector<std::string> keyName(const Key& key, const Key&) { return {key.name()}; }

}  // namespace

KeyListPanelModel::KeyListPanelModel(Settings& settings, Kind kind)
    : settings_(settings),
      kind_(kind),
      edit_(kind == Kind::kDoNotPass ? IDC_DNP_KEY : IDC_RR_KEY),
      list_({"key"}, keyName) {
  form_.setText(edit_, kPrompt);
  for (const Key& key : engineKeys()) list_.map().insert(key, key);
  if (kind_ == Kind::kDoNotPass) showFlags(settings_, kDnpFlags);
}

std::vector<Key> KeyListPanelModel::engineKeys() {
  std::vector<Key> keys;
  if (kind_ == Kind::kDoNotPass) {
    settings_.doNotPass.with([&](auto& items) {
      for (const auto& entry : items) keys.push_back(entry.first);
    });
  } else {
    settings_.roundRobinKeys.with([&](auto& items) {
      for (const auto& entry : items) keys.push_back(entry.first);
    });
  }
  return keys;
}

void KeyListPanelModel::onKey(const RawKeyEvent& event, int focus) {
  if (!event.keyDown() || event.modifierKey()) return;
  if (focus == edit_) {
    const Key key = event.key();
    list_.map().insert(key, key);  // a key already listed stays once
    list_.selectLater(key);
  } else if (deleteInGrid(event, focus)) {
    if (auto key = list_.keyOfRow(selectedRow())) list_.map().erase(*key);
  }
}

void KeyListPanelModel::onCommand(int id, int code) {
  if (id == IDC_LIST_CLEAR && code == 0) list_.clear();
}

void KeyListPanelModel::apply() {
  std::vector<Key> working;
  for (const auto& entry : list_.entries()) working.push_back(entry.first);
  // An unchanged list keeps the engine's own (round robin keeps its place in the turn).
  const bool same = [&] {
    const std::vector<Key> now = engineKeys();
    if (now.size() != working.size()) return false;
    for (size_t i = 0; i < now.size(); ++i) {
      if (!sameKey(now[i], working[i])) return false;
    }
    return true;
  }();
  if (kind_ == Kind::kDoNotPass) {
    if (!same) {
      settings_.doNotPass.with([](auto& items) { items.clear(); });
      for (const Key& key : working) settings_.doNotPass.insert(key, key);
    }
    applyFlags(settings_, kDnpFlags);
  } else if (!same) {
    settings_.roundRobinKeys.with([](auto& items) { items.clear(); });
    for (const Key& key : working) settings_.roundRobinKeys.insert(key, 0);
  }
}
