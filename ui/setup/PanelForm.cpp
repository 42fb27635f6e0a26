#include "ui/setup/PanelForm.h"

#include <utility>

namespace {

template <typename Map, typename V>
bool store(Map& map, int id, const V& value) {
  auto it = map.find(id);
  if (it != map.end() && it->second == value) return false;
  map[id] = value;
  return true;
}

template <typename Map>
std::vector<int> ids_of(const Map& map) {
  std::vector<int> out;
  for (const auto& entry : map) out.push_back(entry.first);
  return out;
}

}  // namespace

void PanelForm::setText(int id, const std::string& text) {
  if (store(texts_, id, text)) changed_.insert(id);
}

std::string PanelForm::text(int id) const {
  auto it = texts_.find(id);
  return it == texts_.end() ? std::string() : it->second;
}

void PanelForm::setChecked(int id, bool on) {
  if (store(checks_, id, on)) changed_.insert(id);
}

bool PanelForm::checked(int id) const {
  auto it = checks_.find(id);
  return it != checks_.end() && it->second;
}

void PanelForm::setItems(int id, const std::vector<std::string>& items) {
  if (!store(items_, id, items)) return;
  changed_.insert(id);
  if (selections_.count(id)) selections_[id] = -1;
}

const std::vector<std::string>& PanelForm::items(int id) const {
  static const std::vector<std::string> kNone;
  auto it = items_.find(id);
  return it == items_.end() ? kNone : it->second;
}

void PanelForm::select(int id, int index) {
  if (store(selections_, id, index)) changed_.insert(id);
}

int PanelForm::selection(int id) const {
  auto it = selections_.find(id);
  return it == selections_.end() ? -1 : it->second;
}

void PanelForm::enable(int id, bool on) {
  if (store(enabled_, id, on)) changed_.insert(id);
}

bool PanelForm::enabled(int id) const {
  auto it = enabled_.find(id);
  return it == enabled_.end() || it->second;
}

std::vector<int> PanelForm::takeChanged() {
  std::vector<int> out(changed_.begin(), changed_.end());
  changed_.clear();
  return out;
}

int PanelForm::takeFocus() { return std::exchange(focus_, 0); }

std::vector<PanelForm::Notice> PanelForm::takeNotices() { return std::exchange(notices_, {}); }

std::vector<int> PanelForm::textIds() const { return ids_of(texts_); }
std::vector<int> PanelForm::checkIds() const { return ids_of(checks_); }
std::vector<int> PanelForm::selectionIds() const { return ids_of(selections_); }
