#include "ui/setup/KeymapPanelModel.h"

#include <map>

#include "engine/IEngineControl.h"
#include "engine/keys/KeymapCache.h"
#include "foundation/DAR.h"
#include "foundation/FileReplace.h"
#include "resources/setup.h"

namespace {

// The file request of the Save chooser that apply opens (not the "save" button's).
constexpr int kApplySave = -IDC_KM_SAVE;

std::vector<std::string> pairTexts(const Key& key, const Key& hotstring) {
  return {key.name(), hotstring.text().c_str()};
}

}  // namespace

KeymapPanelModel::KeymapPanelModel(IEngineControl& engine)
    : engine_(engine), list_({"key", "hotstring"}, pairTexts) {
  form_.setText(IDC_KM_FILE, "");
  form_.setText(IDC_KM_DESCRIPTION, "");
  clearFields();
}

std::string KeymapPanelModel::hotstringText(const std::string& typed) {
  std::string text = typed.substr(0, kMaxHotstring);
  for (char& c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < ' ' || u > '~' || c == ')') c = '.';
  }
  return text;
}

void KeymapPanelModel::clearFields() {
  captured_.reset();
  form_.setText(IDC_KM_KEY, kKeyPrompt);
  form_.setText(IDC_KM_HOTSTRING, "");
}

void KeymapPanelModel::onKey(const RawKeyEvent& event, int focus) {
  if (!event.keyDown() || event.modifierKey()) return;
  if (focus == IDC_KM_KEY) {
    captured_ = event.key();
    form_.setText(IDC_KM_KEY, captured_->name());
    if (auto hotstring = list_.valueOf(*captured_)) form_.setText(IDC_KM_HOTSTRING, hotstring->text().c_str());
  } else if (deleteInGrid(event, focus)) {
    auto key = list_.keyOfRow(selectedRow());
    if (!key || !list_.map().erase(*key)) return;
    clearFields();
    // A removed entry is an edit like an added one: the file must lose it too.
    modified_ = changed_ = true;
  }
}

void KeymapPanelModel::onRowSelected(uint32_t row) {
  auto key = list_.keyOfRow(row);
  auto hotstring = key ? list_.valueOf(*key) : std::nullopt;
  if (!hotstring) return;
  captured_ = *key;
  form_.setText(IDC_KM_KEY, key->name());
  form_.setText(IDC_KM_HOTSTRING, hotstring->text().c_str());
}

void KeymapPanelModel::add() {
  if (!captured_) {
    form_.tell("keymap editor", "Click into the key box and press the key first.");
    form_.focus(IDC_KM_KEY);
    return;
  }
  const Key hotstring(hotstringText(form_.text(IDC_KM_HOTSTRING)).c_str());
  if (hotstring.text().empty()) {
    // A label of blanks would stand for every key without one.
    form_.tell("keymap editor", "Please type the hotstring the key stands for.");
    form_.focus(IDC_KM_HOTSTRING);
    return;
  }
  list_.map().erase(*captured_);
  list_.map().insert(*captured_, hotstring);
  list_.selectLater(*captured_);
  clearFields();
  modified_ = changed_ = true;
}

void KeymapPanelModel::startNew() {
  form_.setText(IDC_KM_FILE, "");
  form_.setText(IDC_KM_DESCRIPTION, "");
  list_.clear();
  clearFields();
}

void KeymapPanelModel::onCommand(int id, int code) {
  if (code != 0) return;
  switch (id) {
    case IDC_KM_ADD: add(); break;
    case IDC_KM_CLEAR: clearFields(); break;
    case IDC_KM_NEW:
      startNew();
      modified_ = false;
      break;
    case IDC_KM_LOAD:
      startNew();
      askFile(id, false, kFilter, "kcl");
      break;
    case IDC_KM_SAVE:
      if (list_.entries().empty() || !modified_) break;
      if (form_.text(IDC_KM_FILE).empty()) askFile(id, true, kFilter, "kcl");
      else save(form_.text(IDC_KM_FILE));
      break;
    default: break;
  }
}

void KeymapPanelModel::onFileChosen(int id, const std::string& path) {
  if (id == IDC_KM_LOAD) load(path);
  if ((id == IDC_KM_SAVE || id == kApplySave) && save(path)) {
    form_.setText(IDC_KM_FILE, path);
    // Only apply reaches the engine: "save" alone writes the file.
    if (id == kApplySave) reloadIfChanged();
  }
}

void KeymapPanelModel::load(const std::string& path) {
  std::string name;
  std::map<Key, Key> entries;
  if (!KeymapCache::readFile(path.c_str(), name, entries)) {
    form_.tell("keymap editor", "Unable to open the keymap file " + path + ".");
    return;
  }
  form_.setText(IDC_KM_DESCRIPTION, name == "^" ? "" : name);
  form_.setText(IDC_KM_FILE, path);
  for (const auto& [from, to] : entries) list_.map().insert(from, to);
  form_.focus(IDC_KM_FILE);
}

bool KeymapPanelModel::save(const std::string& path) {
  const std::string description = form_.text(IDC_KM_DESCRIPTION);
  // A file's first line is its name; "^" stands for none.
  std::string text = (description.empty() ? std::string(1, '^') : description) + "\n";
  for (const auto& [from, to] : list_.entries()) text += KeymapCache::entryLine(from, to) + "\n";
  const bool written = write_file_replacing(path, "w", [&](DAR& out) { return out.write(text.size(), text.data()); });
  if (!written) {
    form_.tell("keymap editor", "Unable to write the keymap file " + path + ".");
    return false;
  }
  form_.focus(IDC_KM_FILE);
  modified_ = false;
  return true;
}

FieldProblem KeymapPanelModel::validate() {
  if (FieldProblem p = field_rules::check(IDC_KM_DESCRIPTION, "description", form_.text(IDC_KM_DESCRIPTION),
                                          field_rules::Kind::kPlain)) {
    return p;
  }
  return {};
}

void KeymapPanelModel::apply() {
  if (modified_ && !list_.entries().empty()) {
    // As "save": with no file yet, the Save chooser asks for one (the clones read
    // their keymaps again once it is written).
    if (form_.text(IDC_KM_FILE).empty()) {
      askFile(kApplySave, true, kFilter, "kcl");
      return;
    }
    save(form_.text(IDC_KM_FILE));
  }
  reloadIfChanged();
}

void KeymapPanelModel::reloadIfChanged() {
  if (!changed_) return;
  changed_ = false;
  // The engine's keymap cache is read afresh: every clone sees the file as saved.
  engine_.reloadAllKeymaps();
}
