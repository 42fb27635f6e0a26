#include "widgets/KaGridRow.h"

#include "foundation/MsgArgs.h"
#include "foundation/Observers.h"
#include "widgets/KaGridStatic.h"
#include "widgets/KaHeaderObj.h"

KaGridRow::KaGridRow() = default;

KaGridRow::~KaGridRow() {
  unfollow();
  GateLock lock(gate_);
  for (auto* list : {&cells_, &hidden_}) {
    for (Slot& s : *list) s.cell->onChanged = nullptr, s.cell->onSelected = nullptr;
    list->clear();
  }
}

void KaGridRow::wire(KaGridCell& cell) {
  cell.onChanged = [this](KaGridCell&) { changed(); };
  // Only cells that were editable when attached open the editor.
  if (cell.isEditable()) cell.onSelected = [this](KaGridCell& c) { cellSelected(c); };
}

std::unique_ptr<KaGridCell> KaGridRow::blankCell() {
  auto blank = std::make_unique<KaGridStatic>("");
  blank->setBackground(background_);
  wire(*blank);
  return blank;
}

void KaGridRow::attachCell(std::unique_ptr<KaGridCell> cell) {
  if (!cell) return;
  {
    GateLock lock(gate_);
    cell->setBackground(background_);
    wire(*cell);
    const int column = attached_++;
    if (Slot* blank = slotOf(column)) {
      // The model asked for this column before its cell came: the cell takes the blank's place.
      cell->setWidth(blank->cell->width());
      blank->cell->onChanged = nullptr;
      blank->cell = std::move(cell);
    } else {
      cells_.push_back(Slot{column, std::move(cell)});
      arrange();
    }
  }
  relayout(0);
}

int KaGridRow::cellCount() const {
  GateLock lock(gate_);
  return static_cast<int>(cells_.size());
}

KaGridCell* KaGridRow::cell(int index) const {
  GateLock lock(gate_);
  return index >= 0 && index < static_cast<int>(cells_.size()) ? cells_[static_cast<size_t>(index)].cell.get()
                                                                 : nullptr;
}

int KaGridRow::columnAt(int index) const {
  GateLock lock(gate_);
  return index >= 0 && index < static_cast<int>(cells_.size()) ? cells_[static_cast<size_t>(index)].column : -1;
}

KaGridRow::Slot* KaGridRow::slotOf(int column) {
  for (auto* list : {&cells_, &hidden_}) {
    for (Slot& s : *list) {
      if (s.column == column) return &s;
    }
  }
  return nullptr;
}

KaGridCell* KaGridRow::cellOf(int column) const {
  GateLock lock(gate_);
  Slot* s = const_cast<KaGridRow*>(this)->slotOf(column);
  return s ? s->cell.get() : nullptr;
}

void KaGridRow::changed() {
  if (!quiet_ && onChanged) onChanged(*this);
}

// ---------------------------------------------------------------- the column model

void KaGridRow::setColumnModel(KaHeaderObj* model) {
  unfollow();
  model_ = model;
  if (!model_) return;
  {
    GateLock lock(gate_);
    arrange();
  }
  relayout(0);
  follow(model_);
  changed();
}

void KaGridRow::follow(KaHeaderObj* model) {
  model->widthChanged().add_node(this, &KaGridRow::onColumnResized);
  model->moved().add_node(this, &KaGridRow::onColumnMoved);
  model->added().add_node(this, &KaGridRow::onColumnAdded);
  model->removed().add_node(this, &KaGridRow::onColumnRemoved);
}

void KaGridRow::unfollow() {
  if (!model_) return;
  for (MsgCB* list : {&model_->widthChanged(), &model_->moved(), &model_->added(), &model_->removed()}) {
    delete list->remove_by_target(this);
  }
  model_ = nullptr;
}

void KaGridRow::arrange() {
  if (!model_) return;
  std::vector<Slot> shown;
  for (int i = 0; i < model_->count(); ++i) {
    const int column = model_->idAt(i);
    Slot* own = slotOf(column);
    shown.push_back(own ? Slot{column, std::move(own->cell)} : Slot{column, blankCell()});
  }
  // What is left belongs to columns the model does not show now.
  for (auto* list : {&cells_, &hidden_}) {
    for (Slot& s : *list) {
      if (s.cell) shown.push_back(std::move(s));
    }
  }
  hidden_.assign(std::make_move_iterator(shown.begin() + model_->count()), std::make_move_iterator(shown.end()));
  shown.resize(static_cast<size_t>(model_->count()));
  cells_ = std::move(shown);
}

bool KaGridRow::relayout(int from) {
  GateLock lock(gate_);
  if (!model_ || from >= static_cast<int>(cells_.size())) return false;
  for (int i = from < 0 ? 0 : from; i < static_cast<int>(cells_.size()); ++i) {
    const KaColumn* column = model_->column(i);
    KaGridCell& c = *cells_[static_cast<size_t>(i)].cell;
    if (column) c.setWidth(column->width - c.gap());
  }
  return true;
}

int KaGridRow::onColumnResized(void*, void* self, MsgArgs* args) {
  auto* row = static_cast<KaGridRow*>(self);
  const int index = ka_observer::int_at(args, 1, 0);
  row->relayout(index > 0 ? index - 1 : 0);
  row->changed();
  return 0;
}

int KaGridRow::onColumnMoved(void*, void* self, MsgArgs* args) {
  auto* row = static_cast<KaGridRow*>(self);
  const int from = ka_observer::int_at(args, 1, -1), to = ka_observer::int_at(args, 2, -1);
  {
    GateLock lock(row->gate_);
    row->arrange();
  }
  row->relayout(from < to ? from : to);
  row->changed();
  return 0;
}

int KaGridRow::onColumnAdded(void*, void* self, MsgArgs* args) {
  auto* row = static_cast<KaGridRow*>(self);
  const int index = ka_observer::int_at(args, 1, -1);
  {
    GateLock lock(row->gate_);
    row->arrange();
  }
  row->relayout(index);
  row->changed();
  return 0;
}

int KaGridRow::onColumnRemoved(void*, void* self, MsgArgs* args) {
  // Told before the column goes: its cell goes aside, to come back with it.
  auto* row = static_cast<KaGridRow*>(self);
  const int index = ka_observer::int_at(args, 1, -1);
  {
    GateLock lock(row->gate_);
    if (index < 0 || index >= static_cast<int>(row->cells_.size())) return 0;
    row->hidden_.push_back(std::move(row->cells_[static_cast<size_t>(index)]));
    row->cells_.erase(row->cells_.begin() + index);
  }
  row->changed();
  return 0;
}

// ---------------------------------------------------------------- painting and clicks

void KaGridRow::paint(ICellPainter& painter, const KaRect& item, bool force) {
  GateLock lock(gate_);
  const uint32_t brush = highlighted_ ? KaGridCell::kHighlight : background_;
  int left = item.left;
  for (auto& [column, c] : cells_) {
    if (left >= item.right) break;
    if (c->width() == 0) continue;
    const KaRect r{left, item.top, left + c->width(), item.bottom};
    c->paint(painter, r, force);
    left = r.right;
    if (c->gap() > 0) {
      const KaRect gap{left, item.top, std::min(left + c->gap(), item.right), item.bottom};
      painter.fill(gap, brush);
      left += c->gap();
    }
  }
  if (left + 1 < item.right) painter.fill(KaRect{left + 1, item.top, item.right, item.bottom}, brush);
}

int KaGridRow::totalWidth() const {
  GateLock lock(gate_);
  int total = 0;
  for (auto& [column, c] : cells_) total += c->width() + c->gap();
  return total;
}

int KaGridRow::clickAt(const KaRect& item, int x, int, int& ordinal) {
  KaGridCell* hit = nullptr;
  {
    GateLock lock(gate_);
    int left = item.left, editable = 0;
    for (auto& [column, c] : cells_) {
      if (c->isEditable()) ++editable;
      const int right = left + c->width();
      if (x > left && x < right) {
        hit = c.get();
        ordinal = editable;
        break;
      }
      left = right + c->gap();
    }
  }
  if (!hit) {
    ordinal = -1;
    return 0;
  }
  hit->select();
  return 1;
}

bool KaGridRow::selectEditable(int& ordinal) {
  if (ordinal < 0) return false;
  KaGridCell* chosen = nullptr;
  {
    GateLock lock(gate_);
    int n = 0;
    for (auto& [column, c] : cells_) {
      if (!c->isEditable()) continue;
      ++n;
      chosen = c.get();
      if (n >= ordinal) break;
    }
    if (!chosen) return false;
    ordinal = n;
  }
  chosen->select();
  return true;
}

void KaGridRow::cellSelected(KaGridCell& cell) {
  if (!onEditRequest) return;
  EditRequest request{&cell, 0, 0};
  {
    GateLock lock(gate_);
    int left = 0;
    for (auto& [column, c] : cells_) {
      if (c.get() == &cell) {
        request.left = left;
        request.right = left + c->width();
        break;
      }
      left += c->width() + c->gap();
    }
  }
  onEditRequest(*this, request);
}

int KaGridRow::setCellText(int column, const char* text) {
  KaGridCell* c = cellOf(column);
  return c ? c->setText(text) : -3;
}

std::string KaGridRow::cellText(int column) const {
  KaGridCell* c = cellOf(column);
  return c ? c->text() : std::string();
}

// ---------------------------------------------------------------- colours and fonts

void KaGridRow::setHighlight(bool on) {
  {
    GateLock lock(gate_);
    highlighted_ = on;
    for (auto* list : {&cells_, &hidden_}) {
      for (auto& [column, c] : *list) c->setHighlight(on);
    }
  }
  changed();
}

void KaGridRow::setBackground(uint32_t colour) {
  {
    GateLock lock(gate_);
    background_ = colour;
    quiet_ = true;
    for (auto* list : {&cells_, &hidden_}) {
      for (auto& [column, c] : *list) {
        if (!c->ownBackground()) c->setBackground(colour);
      }
    }
    quiet_ = false;
  }
  changed();
}

void KaGridRow::setFont(const FontStyle& font) {
  {
    GateLock lock(gate_);
    for (auto* list : {&cells_, &hidden_}) {
      for (auto& [column, c] : *list) c->setFont(font);
    }
  }
  changed();
}
