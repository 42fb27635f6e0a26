#pragma once
// The mouse-map panel: mouse buttons that stand for keys. A button clicked while the
// mouse box has the focus (its release, with the modifiers held), a key pressed
// while the key box has it, and "+" pairs them; Delete in the grid removes a pair.
// The buttons come from the engine's raw mouse notification.

#include <optional>

#include "engine/keys/Key.h"
#include "ui/setup/SetupPanelModel.h"
#include "ui/setup/WorkingList.h"

class Settings;

class MouseMapPanelModel : public SetupPanelModel {
 public:
  static constexpr const char* kKeyPrompt = "<click here and hit a key>";
  static constexpr const char* kMousePrompt = "<click here>";

  explicit MouseMapPanelModel(Settings& settings);

  void apply() override;
  void onKey(const RawKeyEvent& event, int focus) override;
  void onMouse(const PanelMouseEvent& event, int focus) override;
  void onCommand(int id, int code) override;
  bool followsKeys() const override { return true; }
  bool followsMouse() const override { return true; }

  WorkingList<Key, Key>& list() { return list_; }

 private:
  void resetFields();
  std::vector<std::pair<Key, Key>> engineMap();

  Settings& settings_;
  WorkingList<Key, Key> list_;
  std::optional<Key> mouse_;
  std::optional<Key> key_;
};
