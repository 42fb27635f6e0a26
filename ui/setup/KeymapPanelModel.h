#pragma once
// The keymap editor: a keymap file (*.kcl) in the making. Each entry pairs a key,
// pressed while the key box has the focus, with a hotstring typed beside it; the
// entries are written into the file with "save", or when the settings are applied
// (asking for a file when there is none yet), and the clones then read their
// keymaps again. The file is replaced in one step,
// so a failed save leaves the old one whole.

#include <optional>
#include <string>

#include "engine/keys/Key.h"
#include "ui/setup/SetupPanelModel.h"
#include "ui/setup/WorkingList.h"

class IEngineControl;

class KeymapPanelModel : public SetupPanelModel {
 public:
  static constexpr const char* kFilter = "Keymaps|*.kcl|All Files|*.*|||";
  static constexpr const char* kKeyPrompt = "<key>";
  static constexpr size_t kMaxHotstring = Key::kLabelChars;

  explicit KeymapPanelModel(IEngineControl& engine);

  FieldProblem validate() override;
  void apply() override;
  void onKey(const RawKeyEvent& event, int focus) override;
  void onCommand(int id, int code) override;
  void onFileChosen(int id, const std::string& path) override;
  bool followsKeys() const override { return true; }

  WorkingList<Key, Key>& list() { return list_; }
  bool modified() const { return modified_; }

  // What a typed hotstring becomes: at most 31 characters, every character a file
  // line cannot carry (control characters, those past '~' and the ')' that ends the
  // label) replaced by '.'.
  static std::string hotstringText(const std::string& typed);

 protected:
  void onRowSelected(uint32_t row) override;

 private:
  void add();
  void clearFields();
  void startNew();
  void load(const std::string& path);
  // Writes the file when there is something unsaved; false when it could not be.
  bool save(const std::string& path);
  // After entries were added or removed, the clones read their keymaps again.
  void reloadIfChanged();

  IEngineControl& engine_;
  WorkingList<Key, Key> list_;
  std::optional<Key> captured_;
  bool modified_ = false;  // entries not yet in a file
  bool changed_ = false;   // entries added or removed since the panel was built
};
