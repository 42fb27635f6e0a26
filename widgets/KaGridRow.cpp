#include "widgets/KaGridRow.h"

#include "foundation/MsgArgs.h"
#include "foundation/Observers.h"
#include "widgets/KaGridStatic.h"
#include "widgets/KaHeaderObj.h"

KaGridRow::KaGridRow() = default;

KaGridRow::~KaGridRow() {
  unfollow();
  GateLock lock(gate_);
  for (auto& c : cells_) c->onChanged = nullptr, c->onSelected = nullptr;
  cells_.clear();
}

void KaGridRow::wire(KaGridCell& cell) {
  cell.onChanged = [this](KaGridCell&) { changed(); };
  // Only cells that were editable when attached open the editor.
  if (cell.isEditable()) cell.onSelected = [this](KaGridCell& c) { cellSelected(c); };
}

void KaGridRow::attachCell(std::unique_ptr<KaGridCell> cell) {
  if (!cell) return;
  GateLock lock(gate_);
  cell->setBackground(background_);
  wire(*cell);
  cells_.push_back(std::move(cell));
}

int KaGridRow::cellCount() const {
  GateLock lock(gate_);
  return static_cast<int>(cells_.size());
}

KaGridCell* KaGridRow::cell(int index) const {
  GateLock lock(gate_);
  return index >= 0 && index < static_cast<int>(cells_.size()) ? cells_[static_cast<size_t>(index)].get()
                                                                 : nullptr;
}

void KaGridRow::changed() {
  if (!quiet_ && onChanged) onChanged(*this);
}

// ---------------------------------------------------------------- the column model

void KaGridRow::setColumnModel(KaHeaderObj* model) {
  unfollow();
  model_ = model;
  if (!model_) return;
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

bool KaGridRow::relayout(int from) {
  GateLock lock(gate_);
  if (!model_ || from >= static_cast<int>(cells_.size())) return false;
  for (int i = from < 0 ? 0 : from; i < static_cast<int>(cells_.size()); ++i) {
    const KaColumn* column = model_->column(i);
    KaGridCell& c = *cells_[static_cast<size_t>(i)];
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
    KaHeaderObj::moveItem(row->cells_, from, to);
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
    auto blank = std::make_unique<KaGridStatic>("");
    blank->setBackground(row->background_);
    row->wire(*blank);
    const size_t at = index < 0 ? row->cells_.size() : std::min(static_cast<size_t>(index), row->cells_.size());
    row->cells_.insert(row->cells_.begin() + static_cast<long>(at), std::move(blank));
  }
  row->relayout(index);
  row->changed();
  return 0;
}

int KaGridRow::onColumnRemoved(void*, void* self, MsgArgs* args) {
  auto* row = static_cast<KaGridRow*>(self);
  const int index = ka_observer::int_at(args, 1, -1);
  {
    GateLock lock(row->gate_);
    if (index < 0 || index >= static_cast<int>(row->cells_.size())) return 0;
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
  for (auto& c : cells_) {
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
  for (auto& c : cells_) total += c->width() + c->gap();
  return total;
}

int KaGridRow::clickAt(const KaRect& item, int x, int, int& ordinal) {
  KaGridCell* hit = nullptr;
  {
    GateLock lock(gate_);
    int left = item.left, editable = 0;
    for (auto& c : cells_) {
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
    for (auto& c : cells_) {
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
    for (auto& c : cells_) {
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
  KaGridCell* c = cell(column);
  return c ? c->setText(text) : -3;
}

std::string KaGridRow::cellText(int column) const {
  KaGridCell* c = cell(column);
  return c ? c->text() : std::string();
}

// ---------------------------------------------------------------- colours and fonts

void KaGridRow::setHighlight(bool on) {
  {
    GateLock lock(gate_);
    highlighted_ = on;
    for (auto& c : cells_) c->setHighlight(on);
  }
  changed();
}

void KaGridRow::setBackground(uint32_t colour) {
  {
    GateLock lock(gate_);
    background_ = colour;
    quiet_ = true;
    for (auto& c : cells_) {
      if (!c->ownBackground()) c->setBackground(colour);
    }
    quiet_ = false;
  }
  changed();
}

void KaGridRow::setFont(const FontStyle& font) {
  {
    GateLock lock(gate_);
    for (auto& c : cells_) c->setFont(font);
  }
  changed();
}
