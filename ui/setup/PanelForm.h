#pragma once
// What a settings panel shows, by control id: the states of its check boxes, the
// texts of its edit boxes, labels and combo boxes, the lists of its combo and list
// boxes, which controls are enabled, where the keyboard focus should go and what the
// user must be told. A panel's model reads and writes the form; the Win32 view copies
// the controls into it before the model acts (collect) and shows what the model
// changed afterwards (takeChanged). So each model is tested as a user meets it,
// through its controls, without windows.

#include <map>
#include <set>
#include <string>
#include <vector>

class PanelForm {
 public:
  // A message for the user, shown as a message box.
  struct Notice {
    std::string title;
    std::string text;
    bool operator==(const Notice& other) const = default;
  };

  // ---- the view: what the user left in a control (not reported as a change)
  void collectText(int id, const std::string& text) { texts_[id] = text; }
  void collectChecked(int id, bool on) { checks_[id] = on; }
  void collectSelection(int id, int index) { selections_[id] = index; }

  // ---- the model
  void setText(int id, const std::string& text);
  // "" for a control that has none.
  std::string text(int id) const;
  void setChecked(int id, bool on);
  bool checked(int id) const;
  // The list of a combo or list box; its selection goes back to none.
  void setItems(int id, const std::vector<std::string>& items);
  const std::vector<std::string>& items(int id) const;
  // A list box's selected item (-1: none).
  void select(int id, int index);
  int selection(int id) const;
  // Controls are enabled until told otherwise.
  void enable(int id, bool on);
  bool enabled(int id) const;
  // The control that should get the keyboard focus (0: leave it).
  void focus(int id) { focus_ = id; }
  void tell(const std::string& title, const std::string& text) { notices_.push_back({title, text}); }

  // ---- what the view shows next
  // Every control whose text, check, list, selection or enabled state was set to
  // something new since the last call, in id order.
  std::vector<int> takeChanged();
  int takeFocus();
  std::vector<Notice> takeNotices();
  // Which aspects a control has (the view collects and shows those).
  bool hasText(int id) const { return texts_.count(id) != 0; }
  bool hasCheck(int id) const { return checks_.count(id) != 0; }
  bool hasItems(int id) const { return items_.count(id) != 0; }
  bool hasSelection(int id) const { return selections_.count(id) != 0; }
  bool hasEnabled(int id) const { return enabled_.count(id) != 0; }
  // The controls whose state the view copies in before the model acts.
  std::vector<int> textIds() const;
  std::vector<int> checkIds() const;
  std::vector<int> selectionIds() const;

 private:
  std::map<int, std::string> texts_;
  std::map<int, bool> checks_;
  std::map<int, std::vector<std::string>> items_;
  std::map<int, int> selections_;
  std::map<int, bool> enabled_;
  std::set<int> changed_;
  int focus_ = 0;
  std::vector<Notice> notices_;
};
