#pragma once
// The About box (dialog 100): the icon, the product name, the version and the link
// to the product's home page (by default the user guide beside the program).

#include "widgets/win32/KaDialogPanel.h"
#include "widgets/win32/TarnHyperLink.h"

class AboutBox : public KaDialogPanel {
 public:
  AboutBox();

  TarnHyperLink& link() { return link_; }

 protected:
  void build() override;

 private:
  TarnHyperLink link_;
};
