#pragma once
// The model of one panel of the settings dialog: what the panel shows (its form),
// what its buttons do, how it takes keys and mouse buttons the engine saw while the
// panel was shown, whether its values may be applied, and applying them.
//
// The panel protocol: the model copies the engine's values in when it is made, the
// user edits the form (and any working copy of a list the panel keeps), and nothing
// reaches the engine before apply(), which writes only what the user changed. Every
// call runs on the user-interface thread; the view hands engine notifications over
// from the engine's threads.
//
// Hotkey fields: a read-only edit box that shows a key's name (nothing when unset),
// set by pressing the key while the box has the focus, with an optional "clear" button.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/keys/Key.h"
#include "foundation/KaString.h"
#include "ui/setup/FieldRules.h"
#include "ui/setup/PanelForm.h"
#include "ui/setup/RawKeyEvent.h"
#include "ui/setup/PanelMouseEvent.h"

class Settings;

class SetupPanelModel {
 public:
  // A file the user is to choose for a button (the filter's last character separates
  // its parts, "Keymaps|*.kcl|All Files|*.*|||").
  struct FileRequest {
    int id = 0;
    bool save = false;
    std::string filter;
    std::string extension;
  };

  // A check box bound to a flag of the settings.
  struct FlagField {
    int id;
    uint8_t Settings::*flag;
  };
  // A hotkey field bound to a key of the settings.
  struct KeyField {
    int edit;
    int clear;  // 0: no clear button
    Key Settings::*key;
  };

  // The control id of a panel's grid.
  static constexpr int kGridId = 100;

  virtual ~SetupPanelModel() = default;

  PanelForm& form() { return form_; }

  // The first value the panel cannot apply (the settings file cannot hold it, or it
  // is out of range and not to be clamped); none when every value may be applied.
  virtual FieldProblem validate() { return {}; }
  // Writes the panel's values into the engine: only those the user changed.
  virtual void apply() = 0;

  // The panel is shown (after the view's collect) or hidden.
  virtual void onShow() {}
  // A key the engine saw while the panel was shown; focus: the panel's control with
  // the keyboard focus (0: none of them).
  virtual void onKey(const RawKeyEvent& event, int focus);
  // A mouse event the engine saw while the panel was shown.
  virtual void onMouse(const PanelMouseEvent& event, int focus) {}
  // A control's notification (a button's click has code 0).
  virtual void onCommand(int id, int code);
  // The file the user chose after a file request for id (never called when the
  // chooser was cancelled).
  virtual void onFileChosen(int id, const std::string& path) {}
  // A row of the panel's grid was selected (0: none): by the user, or by the panel
  // itself showing a row it just added (which changes nothing else).
  void selectRow(uint32_t row, bool byUser = true) {
    selectedRow_ = row;
    if (byUser) onRowSelected(row);
  }

  // Whether the panel follows the raw keys and the raw mouse while it is shown.
  virtual bool followsKeys() const { return !hotkeys_.empty(); }
  virtual bool followsMouse() const { return false; }

  // The file chooser a command asked for, once.
  std::optional<FileRequest> takeFileRequest();

  // The name a hotkey field shows: nothing for an unset key.
  static std::string shownName(const Key& key);

 protected:
  // ---- hotkey fields
  void addHotkey(int edit, int clear, const Key& key);
  void setHotkey(int edit, const Key& key);
  const Key& hotkey(int edit) const;
  bool isHotkeyField(int id) const { return hotkeys_.count(id) != 0; }

  void askFile(int id, bool save, const char* filter, const char* extension);
  virtual void onRowSelected(uint32_t row) {}
  uint32_t selectedRow() const { return selectedRow_; }
  // A Delete pressed while the panel's grid has the focus.
  static bool deleteInGrid(const RawKeyEvent& event, int focus) {
    return focus == kGridId && event.keyDown() && event.code == RawKeyEvent::kDelete;
  }

  // ---- writing values back: only a value that differs is written (a text's
  // followers, such as the group key's, hear only of real changes). True when written.
  static bool update(uint8_t& field, bool value);
  static bool update(int32_t& field, int32_t value);
  static bool update(KaString& field, const std::string& value);
  static bool update(Key& field, const Key& value);
  // Keys are the same for the settings file when all their numbers and text are.
  static bool sameKey(const Key& a, const Key& b);

  template <size_t N>
  void showFlags(const Settings& settings, const FlagField (&fields)[N]) {
    for (const FlagField& f : fields) form_.setChecked(f.id, settings.*f.flag != 0);
  }
  template <size_t N>
  void applyFlags(Settings& settings, const FlagField (&fields)[N]) {
    for (const FlagField& f : fields) update(settings.*f.flag, form_.checked(f.id));
  }

  template <size_t N>
  void showKeys(const Settings& settings, const KeyField (&fields)[N]) {
    for (const KeyField& f : fields) addHotkey(f.edit, f.clear, settings.*f.key);
  }
  template <size_t N>
  void applyKeys(Settings& settings, const KeyField (&fields)[N]) {
    for (const KeyField& f : fields) update(settings.*f.key, hotkey(f.edit));
  }

  PanelForm form_;

 private:
  std::map<int, Key> hotkeys_;  // by edit box
  std::map<int, int> clears_;   // clear button to edit box
  std::optional<FileRequest> fileRequest_;
  uint32_t selectedRow_ = 0;
};
