#pragma once
// The column model of a grid: the visible columns in display order, and the
// columns the user removed (kept, with their widths, to be shown again). Every
// change is told on its own list with [model, index] ([model, from, to] for a
// move), after the change for additions, moves, titles and widths and before it
// for removals, so that rows and the header follow the model.
//
// Each column has an identity of its own (its id), which stays with it wherever the
// user moves it and while it is hidden: pages address cells by it, never by the
// place a column has now. Ids are given in the order the columns are added (the
// first column a page adds is 0), so a page's cells, attached in that order, find
// their columns.
//
// Used on the user-interface thread (the header and the pages change it).

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/MsgCB.h"

struct KaColumn {
  int id = -1;  // the column's identity, given by the model
  std::string title;
  int16_t width = 10;
  bool resizable = true;
  int16_t minWidth = -1;  // -1: no limit
  int16_t maxWidth = -1;

  // The width clamped to the limits.
  int16_t allowed(int width) const;
};

class KaHeaderObj {
 public:
  KaHeaderObj();
  KaHeaderObj(const KaHeaderObj&) = delete;
  KaHeaderObj& operator=(const KaHeaderObj&) = delete;

  // The new column's index. A visible add first takes a hidden column of the same
  // title back (with the new values and its id); an invisible add goes to the hidden
  // list (-1).
  int add(const std::string& title, int width, bool resizable = true, int minWidth = -1, int maxWidth = -1,
          bool visible = true);
  // index -1: the last. keepHidden: the column goes to the hidden list, else it is gone.
  bool remove(int index, bool keepHidden);
  // Moves a hidden column back to the end of the visible list: its index, or -1.
  int show(const std::string& title);
  // Shows a hidden column and moves it before the column at index (the header's
  // "show again here"): its final index, or -1.
  int showAt(const std::string& title, int index);
  // Case-insensitive; -1 when there is none.
  int find(const std::string& title) const;
  // Where the column with that id is shown now; -1 when it is hidden or unknown.
  int indexOf(int id) const;
  // The id of the column shown at index; -1 when there is none.
  int idAt(int index) const;
  // Moves the column at from before the column that is at to now (to at or past
  // the end: to the end). False when from or to is out of range.
  bool move(int from, int to);
  void setTitle(int index, const std::string& title);
  // Clamped to the column's limits; whether the width changed.
  bool setWidth(int index, int width);
  int totalWidth() const;
  // With removeHidden every column is gone, and the next one added is id 0 again.
  void clear(bool removeHidden);

  int count() const { return static_cast<int>(visible_.size()); }
  const KaColumn* column(int index) const;
  const std::vector<KaColumn>& hidden() const { return hidden_; }

  // "title:width" of every visible column in order, then "|" and the hidden ones:
  // what a page saves to bring the user's columns back.
  std::string save() const;
  // Applies a saved layout to the columns this model has (matched by title):
  // order, widths and hidden state. Unknown titles are ignored; columns the text
  // does not name stay visible after the named ones. False for a text it cannot read.
  bool load(const std::string& text);

  // Where moves land: the index a column moved from from before to ends up at.
  static int landing(int from, int to, int count);
  // The same move on any list (rows move their cells with it).
  template <typename T>
  static void moveItem(std::vector<T>& items, int from, int to) {
    const int n = static_cast<int>(items.size());
    if (from < 0 || from >= n || to < 0) return;
    T item = std::move(items[from]);
    items.erase(items.begin() + from);
    items.insert(items.begin() + landing(from, to, n), std::move(item));
  }

  MsgCB& moved() { return moved_; }
  MsgCB& widthChanged() { return widthChanged_; }
  MsgCB& added() { return added_; }
  MsgCB& titleChanged() { return titleChanged_; }
  MsgCB& removed() { return removed_; }
  MsgCB& clicked() { return clicked_; }
  // The user clicked the header of the column at index: [model, index] on the clicked list.
  void click(int index);

 private:
  void tell(MsgCB& list, int index, int to = -1);

  std::vector<KaColumn> visible_;
  std::vector<KaColumn> hidden_;
  int nextId_ = 0;
  MsgCB moved_{this}, widthChanged_{this}, added_{this}, titleChanged_{this}, removed_{this}, clicked_{this};
};
