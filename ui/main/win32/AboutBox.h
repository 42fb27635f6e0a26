#pragma once
// The About box (dialog 100): the icon, the product name, the version (the
// program's own from its version resource, as the settings' about panel shows it)
// and the link to the product's home page (by default the user guide beside the
// program).

#include "widgets/win32/KaDialogPanel.h"
#include "widgets/win32/TarnHyperLink.h"

class ISystem;

class AboutBox : public KaDialogPanel {
 public:
  explicit AboutBox(ISystem* system);

  TarnHyperLink& link() { return link_; }

 protected:
  void build() override;

 private:
  ISystem* system_;
  TarnHyperLink link_;
};
