#pragma once
// The do-not-pass and round-robin panels: a list of keys, filled by pressing each key
// while the panel's box has the focus, emptied entry by entry with Delete in the
// grid or all at once with "clear". The do-not-pass panel also holds the "strict"
// and "white-list" switches.

#include "engine/keys/Key.h"
#include "ui/setup/SetupPanelModel.h"
#include "ui/setup/WorkingList.h"

class Settings;

class KeyListPanelModel : public SetupPanelModel {
 public:
  enum class Kind { kDoNotPass, kRoundRobin };
  static constexpr const char* kPrompt = "<click here and hit a key>";

  KeyListPanelModel(Settings& settings, Kind kind);

  void apply() override;
  void onKey(const RawKeyEvent& event, int focus) override;
  void onCommand(int id, int code) override;
  bool followsKeys() const override { return true; }

  WorkingList<Key, Key>& list() { return list_; }
  int editId() const { return edit_; }

 private:
  std::vector<Key> engineKeys();

  Settings& settings_;
  Kind kind_;
  int edit_;
  WorkingList<Key, Key> list_;
};
