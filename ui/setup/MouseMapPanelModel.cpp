#include "ui/setup/MouseMapPanelModel.h"

#include "engine/settings/Settings.h"
#include "resources/setup.h"

namespace {

std::vector<std::string> pairNames(const Key& mouse, const Key& key) { return {mouse.name(), key.name()}; }

}  // namespace

MouseMapPanelModel::MouseMapPanelModel(Settings& settings) : settings_(settings), list_({"mouse", "key"}, pairNames) {
  resetFields();
  list_.assign(engineMap());
}

std::vector<std::pair<Key, Key>> MouseMapPanelModel::engineMap() {
  return settings_.mouseMap.with([](auto& items) { return std::vector<std::pair<Key, Key>>(items.begin(), items.end()); });
}

void MouseMapPanelModel::resetFields() {
  mouse_.reset();
  key_.reset();
  form_.setText(IDC_MM_KEY, kKeyPrompt);
  form_.setText(IDC_MM_MOUSE, kMousePrompt);
}

void MouseMapPanelModel::onMouse(const PanelMouseEvent& event, int focus) {
  // A button is taken when it is let go: the press that put the focus here is not one.
  if (focus != IDC_MM_MOUSE || event.moveOrPress()) return;
  const Key mouse = event.mouseKey();
  if (mouse.unset()) return;
  mouse_ = mouse;
  form_.setText(IDC_MM_MOUSE, mouse.name());
}

void MouseMapPanelModel::onKey(const RawKeyEvent& event, int focus) {
  if (event.modifierKey()) return;
  // The key box takes a key when it is let go, as the mouse box takes a button.
  if (focus == IDC_MM_KEY && event.keyUp()) {
    key_ = event.key();
    form_.setText(IDC_MM_KEY, key_->name());
  } else if (deleteInGrid(event, focus)) {
    if (auto mouse = list_.keyOfRow(selectedRow())) list_.map().erase(*mouse);
    resetFields();
  }
}

void MouseMapPanelModel::onCommand(int id, int code) {
  if (id != IDC_MM_ADD || code != 0) return;
  if (!mouse_ || !key_) {
    form_.tell("mouse-map", "Click the mouse button into the mouse box and press its key into the key box first.");
    form_.focus(mouse_ ? IDC_MM_KEY : IDC_MM_MOUSE);
    return;
  }
  list_.map().erase(*mouse_);
  list_.map().insert(*mouse_, *key_);
  list_.selectLater(*mouse_);
  resetFields();
}

void MouseMapPanelModel::apply() {
  const std::vector<std::pair<Key, Key>> working = list_.entries(), now = engineMap();
  bool same = working.size() == now.size();
  for (size_t i = 0; same && i < now.size(); ++i) {
    same = sameKey(now[i].first, working[i].first) && sameKey(now[i].second, working[i].second);
  }
  if (same) return;
  for (const auto& entry : now) settings_.mouseMap.erase(entry.first);
  for (const auto& [mouse, key] : working) settings_.mouseMap.insert(mouse, key);
}
