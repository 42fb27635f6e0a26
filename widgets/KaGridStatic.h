#pragma once
// A cell that owns its text.

#include "foundation/KaString.h"
#include "widgets/KaGridCell.h"

class KaGridStatic : public KaGridCell {
 public:
  explicit KaGridStatic(const char* text = "");
  ~KaGridStatic() override;

  std::string text() const override { return text_.c_str(); }
  KaObject* editValue() override { return &text_; }
  int setText(const char* text) override;

 private:
  static int onText(void* context, void* self, MsgArgs* args);

  KaString text_;
};
