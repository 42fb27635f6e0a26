#pragma once
// A cell that shows a value it does not own (a clone's name, a setting): the
// value's text, "###" when the value cannot render itself and "*NA*" when it
// throws. It follows the value's change list, so the cell repaints whenever the
// value changes. The value must outlive the cell, or be dropped first (drop()).

#include "foundation/MutexGate.h"
#include "widgets/KaGridCell.h"

class KaObject;
class MsgArgs;

class KaGridGadget : public KaGridCell {
 public:
  static constexpr size_t kRenderSize = 256;

  KaGridGadget(KaObject* value, bool editable);
  ~KaGridGadget() override;

  std::string text() const override;
  KaObject* editValue() override;
  int setText(const char* text) override;
  // 0, -1 without a value or buffer, -2 when the value cannot render itself.
  int getText(size_t capacity, char* buffer) const;
  // Stops following the value; the cell then shows nothing.
  void drop();

 private:
  static int onValue(void* context, void* self, MsgArgs* args);

  mutable MutexGate gate_;  // guards value_ against drop() from another thread
  KaObject* value_;
};
