#include "ui/setup/SetupPanelModel.h"

#include <cstring>
#include <utility>

#include "engine/settings/Settings.h"

void SetupPanelModel::onKey(const RawKeyEvent& event, int focus) {
  // A key is taken when it goes down: the modifiers may be let go before it is.
  if (!event.keyDown() || event.modifierKey() || !isHotkeyField(focus)) return;
  setHotkey(focus, event.key());
}

void SetupPanelModel::onCommand(int id, int code) {
  auto it = clears_.find(id);
  if (code == 0 && it != clears_.end()) setHotkey(it->second, Key());
}

std::optional<SetupPanelModel::FileRequest> SetupPanelModel::takeFileRequest() {
  return std::exchange(fileRequest_, std::nullopt);
}

std::string SetupPanelModel::shownName(const Key& key) { return key.unset() ? std::string() : key.name(); }

void SetupPanelModel::addHotkey(int edit, int clear, const Key& key) {
  if (clear) clears_[clear] = edit;
  setHotkey(edit, key);
}

void SetupPanelModel::setHotkey(int edit, const Key& key) {
  hotkeys_[edit] = key;
  form_.setText(edit, shownName(key));
}

const Key& SetupPanelModel::hotkey(int edit) const {
  static const Key kUnset;
  auto it = hotkeys_.find(edit);
  return it == hotkeys_.end() ? kUnset : it->second;
}

void SetupPanelModel::askFile(int id, bool save, const char* filter, const char* extension) {
  fileRequest_ = FileRequest{id, save, filter, extension};
}

bool SetupPanelModel::update(uint8_t& field, bool value) {
  if ((field != 0) == value) return false;
  field = value ? 1 : 0;
  return true;
}

bool SetupPanelModel::update(int32_t& field, int32_t value) {
  if (field == value) return false;
  field = value;
  return true;
}

bool SetupPanelModel::update(KaString& field, const std::string& value) {
  const char* now = field.c_str();
  if (now && value == now) return false;
  field = value.c_str();
  return true;
}

bool SetupPanelModel::sameKey(const Key& a, const Key& b) {
  const char* ta = a.text().c_str();
  const char* tb = b.text().c_str();
  return a.code() == b.code() && a.second() == b.second() && a.modifiers() == b.modifiers() &&
         std::strcmp(ta ? ta : "", tb ? tb : "") == 0;
}

bool SetupPanelModel::update(Key& field, const Key& value) {
  if (sameKey(field, value)) return false;
  field = value;
  return true;
}
