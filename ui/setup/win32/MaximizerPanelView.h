#pragma once
// The maximizer panel on the screen: the boxes, and the preview of one monitor where
// the regions are drawn. The preview is a child window of its own that paints the
// model's picture (through a buffer, so dragging never flickers) and hands the model
// its mouse messages; it holds the mouse while a button is down, so a drag past its
// edge goes on.

#include "ui/setup/MaximizerPanelModel.h"
#include "ui/setup/win32/PreviewWindow.h"
#include "ui/setup/win32/SetupPanelView.h"

class MaximizerPanelView : public SetupPanelView {
 public:
  MaximizerPanelView(MaximizerPanelModel& model, const Feeds& feeds);
  HWND preview() const { return preview_.handle(); }

 protected:
  void buildMore() override;
  void caughtUp() override;

 private:
  void paint(HDC dc, const RECT& client);
  void mouse(UINT message, WPARAM wparam, LPARAM lparam);
  void placePreview();

  MaximizerPanelModel& maximizer_;
  PreviewWindow preview_;
  RECT area_{};
};
