#pragma once
// The wizard's screen layout page on the screen: the preview of the chosen monitor's
// layout, a child window that paints the page's picture over the hidden group box.

#include "ui/WizardPanel03.h"
#include "ui/win32/SetupPanelView.h"

class WizardLayoutView : public SetupPanelView {
 public:
  static constexpr const char* kPreviewClass = "VantrellWizardPreview";

  WizardLayoutView(WizardPanel03& model, const Feeds& feeds);
  HWND preview() const { return preview_; }

 protected:
  void buildMore() override;
  void caughtUp() override;

 private:
  static LRESULT CALLBACK previewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void paint(HDC dc);

  WizardPanel03& layout_;
  HWND preview_ = nullptr;
  RECT area_{};
};
