#pragma once
// The wizard's screen layout page on the screen: the preview of the chosen monitor's
// layout, a child window that paints the page's picture over the hidden group box.

#include "ui/wizard/WizardPanel03.h"
#include "ui/setup/win32/PreviewWindow.h"
#include "ui/setup/win32/SetupPanelView.h"

class WizardLayoutView : public SetupPanelView {
 public:
  WizardLayoutView(WizardPanel03& model, const Feeds& feeds);
  HWND preview() const { return preview_.handle(); }

 protected:
  void buildMore() override;
  void caughtUp() override;

 private:
  void paint(HDC dc);

  WizardPanel03& layout_;
  PreviewWindow preview_;
  RECT area_{};
};
