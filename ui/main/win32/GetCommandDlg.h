#pragma once
// The command dialog of the peer menu's "Run..." (dialog 161, "Clone Command"): one
// line, at most 255 characters, typed with the focus in its box from the start.

#include <string>

#include "widgets/win32/KaDialogPanel.h"

class GetCommandDlg : public KaDialogPanel {
 public:
  static constexpr size_t kMaxText = 255;

  GetCommandDlg();
  // What was typed when the dialog ended with IDOK.
  const std::string& text() const { return text_; }

 protected:
  void build() override;

 private:
  std::string text_;
};
