#include "widgets/KaHeaderObj.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/MsgArgs.h"
#include "foundation/TextCase.h"

int16_t KaColumn::allowed(int width) const {
  if (minWidth >= 0 && width < minWidth) width = minWidth;
  if (maxWidth >= 0 && width > maxWidth) width = maxWidth;
  return static_cast<int16_t>(std::clamp(width, 0, 0x7FFF));
}

KaHeaderObj::KaHeaderObj() = default;

void KaHeaderObj::tell(MsgCB& list, int index, int to) {
  if (list.empty()) return;
  MsgArgs args;
  args.add_pointer(this).add_int(index);
  if (to >= 0) args.add_int(to);
  list.fire(&args);
}

const KaColumn* KaHeaderObj::column(int index) const {
  return index >= 0 && index < count() ? &visible_[static_cast<size_t>(index)] : nullptr;
}

int KaHeaderObj::find(const std::string& title) const {
  for (int i = 0; i < count(); ++i) {
    if (ka_stricmp(visible_[static_cast<size_t>(i)].title.c_str(), title.c_str()) == 0) return i;
  }
  return -1;
}

int KaHeaderObj::indexOf(int id) const {
  for (int i = 0; i < count(); ++i) {
    if (visible_[static_cast<size_t>(i)].id == id) return i;
  }
  return -1;
}

int KaHeaderObj::idAt(int index) const {
  const KaColumn* c = column(index);
  return c ? c->id : -1;
}

int KaHeaderObj::add(const std::string& title, int width, bool resizable, int minWidth, int maxWidth,
                     bool visible) {
  KaColumn c{-1, title, 0, resizable, static_cast<int16_t>(minWidth), static_cast<int16_t>(maxWidth)};
  c.width = c.allowed(width);
  if (!visible) {
    c.id = nextId_++;
    hidden_.push_back(c);
    return -1;
  }
  auto same = std::find_if(hidden_.begin(), hidden_.end(), [&](const KaColumn& h) {
    return ka_stricmp(h.title.c_str(), title.c_str()) == 0;
  });
  if (same != hidden_.end()) {
    c.id = same->id;  // the column comes back: its cells are still its own
    hidden_.erase(same);
  } else {
    c.id = nextId_++;
  }
  visible_.push_back(c);
  tell(added_, count() - 1);
  return count() - 1;
}

bool KaHeaderObj::remove(int index, bool keepHidden) {
  if (index == -1) index = count() - 1;
  if (!column(index)) return false;
  tell(removed_, index);
  if (keepHidden) hidden_.push_back(visible_[static_cast<size_t>(index)]);
  visible_.erase(visible_.begin() + index);
  return true;
}

int KaHeaderObj::show(const std::string& title) {
  auto it = std::find_if(hidden_.begin(), hidden_.end(), [&](const KaColumn& h) {
    return ka_stricmp(h.title.c_str(), title.c_str()) == 0;
  });
  if (it == hidden_.end()) return -1;
  visible_.push_back(*it);
  hidden_.erase(it);
  tell(added_, count() - 1);
  return count() - 1;
}

int KaHeaderObj::showAt(const std::string& title, int index) {
  const int at = show(title);
  if (at < 0 || index < 0 || index >= at) return at;
  move(at, index);
  return index;
}

int KaHeaderObj::landing(int from, int to, int count) {
  if (to >= count) return count - 1;
  return to > from ? to - 1 : to;
}

bool KaHeaderObj::move(int from, int to) {
  if (!column(from) || to < 0 || to > count()) return false;
  if (landing(from, to, count()) == from) return true;
  moveItem(visible_, from, to);
  tell(moved_, from, to);
  return true;
}

void KaHeaderObj::setTitle(int index, const std::string& title) {
  if (!column(index)) return;
  visible_[static_cast<size_t>(index)].title = title;
  tell(titleChanged_, index);
}

bool KaHeaderObj::setWidth(int index, int width) {
  if (!column(index)) return false;
  KaColumn& c = visible_[static_cast<size_t>(index)];
  const int16_t w = c.allowed(width);
  if (w == c.width) return false;
  c.width = w;
  tell(widthChanged_, index);
  return true;
}

int KaHeaderObj::totalWidth() const {
  int total = 0;
  for (const KaColumn& c : visible_) total += c.width;
  return total;
}

void KaHeaderObj::clear(bool removeHidden) {
  while (count() > 0) remove(-1, false);
  if (!removeHidden) return;
  hidden_.clear();
  nextId_ = 0;
}

void KaHeaderObj::click(int index) {
  if (column(index)) tell(clicked_, index);
}

std::string KaHeaderObj::save() const {
  std::string out;
  auto put = [&out](const KaColumn& c) {
    if (!out.empty() && out.back() != '|') out += ',';
    out += c.title + ":" + std::to_string(c.width);
  };
  for (const KaColumn& c : visible_) put(c);
  out += '|';
  for (const KaColumn& c : hidden_) put(c);
  return out;
}

namespace {

struct SavedColumn {
  std::string title;
  int width;
};

// "title:width,title:width": false when a piece has no width.
bool read_columns(const std::string& text, std::vector<SavedColumn>& out) {
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find(',', from);
    if (end == std::string::npos) end = text.size();
    const std::string piece = text.substr(from, end - from);
    const size_t colon = piece.rfind(':');
    if (colon == std::string::npos || colon + 1 >= piece.size()) return false;
    char* stop = nullptr;
    const long width = std::strtol(piece.c_str() + colon + 1, &stop, 10);
    if (*stop != '\0' || width < 0 || width > 0x7FFF) return false;
    out.push_back({piece.substr(0, colon), static_cast<int>(width)});
    from = end + 1;
  }
  return true;
}

}  // namespace

bool KaHeaderObj::load(const std::string& text) {
  const size_t bar = text.find('|');
  if (bar == std::string::npos) return false;
  std::vector<SavedColumn> shown, hid;
  if (!read_columns(text.substr(0, bar), shown) || !read_columns(text.substr(bar + 1), hid)) return false;
  for (const SavedColumn& h : hid) {
    const int i = find(h.title);
    if (i < 0) continue;
    setWidth(i, h.width);
    remove(i, true);
  }
  int place = 0;
  for (const SavedColumn& s : shown) {
    int i = find(s.title);
    if (i < 0) i = show(s.title);
    if (i < 0) continue;
    setWidth(i, s.width);
    move(i, place);
    ++place;
  }
  return true;
}
