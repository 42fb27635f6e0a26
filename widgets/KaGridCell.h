#pragma once
// One cell of a grid row: its width and the gap the row paints after it, its
// colours (text, background, highlight background), font and text format, and
// whether the user may edit it in place. A cell paints only when it is dirty (or
// the row forces it); every change marks it dirty and tells the row.
//
// Cells change on any thread (a bound value changes where its owner changes it);
// they only tell the row, and the grid turns that into a repaint on its own thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/KaRect.h"
#include "widgets/FontStyle.h"
#include "widgets/ICellPainter.h"

class KaObject;

class KaGridCell {
 public:
  // The system colours a new cell takes: window text, window, highlight.
  static constexpr uint32_t kTextColour = 0x000000, kBackground = 0xFFFFFF, kHighlight = 0xD77800;
  // DrawText formats of the three alignments.
  static constexpr uint16_t kAlignLeft = 2048, kAlignRight = 2050, kAlignCenter = 2049;

  KaGridCell();
  virtual ~KaGridCell() = default;
  KaGridCell(const KaGridCell&) = delete;
  KaGridCell& operator=(const KaGridCell&) = delete;

  // What the cell shows now.
  virtual std::string text() const = 0;
  // The value the in-place editor edits; null when there is none.
  virtual KaObject* editValue() = 0;
  // 0, -1 without a value or text, -2 when the value refuses it.
  virtual int setText(const char* text) { return 0; }

  // Nothing unless dirty or forced; then background, border and content in the
  // rectangle narrowed by two pixels on each side. Clean afterwards, whatever happens.
  void paint(ICellPainter& painter, const KaRect& rect, bool force);
  // The colours the cell paints with now (highlighted: the highlight background and
  // the background colour for the text).
  uint32_t fillColour() const { return highlighted_ ? highlight_ : background_; }
  uint32_t inkColour() const { return highlighted_ ? background_ : textColour_; }

  void markDirty();
  // Selects the cell (a click on it); an editable cell then asks for the editor.
  bool select();
  void makeEditable() { editable_ = true; }
  void makeReadOnly() { editable_ = false; }
  bool isEditable() const { return editable_; }
  void alignLeft() { format_ = kAlignLeft; }
  void alignRight() { format_ = kAlignRight; }
  void alignCenter() { format_ = kAlignCenter; }

  void setWidth(int width);
  int width() const { return width_; }
  void setGap(int gap) { gap_ = static_cast<int16_t>(gap); }
  int gap() const { return gap_; }
  void setHighlight(bool on);
  bool highlighted() const { return highlighted_; }
  void setBackground(uint32_t colour);
  void setHighlightBackground(uint32_t colour);
  void setTextColour(uint32_t colour);
  uint32_t background() const { return background_; }
  void keepOwnBackground(bool on) { ownBackground_ = on; }
  bool ownBackground() const { return ownBackground_; }
  void setFont(const FontStyle& font);
  const FontStyle& font() const { return font_; }
  void setBorder(bool on) { border_ = on; }
  bool dirty() const { return dirty_; }
  bool selected() const { return selected_; }
  void deselect() { selected_ = false; }

  // The row's hooks: told after every change, and when the cell is selected.
  std::function<void(KaGridCell&)> onChanged;
  std::function<void(KaGridCell&)> onSelected;

 private:
  std::atomic<bool> selected_{false};
  std::atomic<bool> highlighted_{false};
  bool ownBackground_ = false;
  int16_t width_ = 20;
  int16_t gap_ = 0;
  uint16_t format_ = 0;
  FontStyle font_;
  std::atomic<uint32_t> textColour_{kTextColour};
  std::atomic<uint32_t> background_{kBackground};
  std::atomic<uint32_t> highlight_{kHighlight};
  bool editable_ = false;
  bool border_ = false;
  std::atomic<bool> dirty_{true};
};
