#pragma once
// The About box (dialog 100): the icon, the product name and the version, the
// program's own from its version resource (as the settings' about panel shows it).

#include "widgets/win32/KaDialogPanel.h"

class ISystem;

class AboutBox : public KaDialogPanel {
 public:
  explicit AboutBox(ISystem* system);

 protected:
  void build() override;

 private:
  ISystem* system_;
};
