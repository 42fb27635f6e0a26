#pragma once
// The About box (dialog 100): the icon, the product name and the version.

#include "widgets/win32/KaDialogPanel.h"

class AboutBox : public KaDialogPanel {
 public:
  AboutBox();

 protected:
  void build() override;
};
