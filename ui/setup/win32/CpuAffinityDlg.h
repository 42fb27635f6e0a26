#pragma once
// The CPU core chooser of the command editor (dialog 182): 64 check boxes, one per
// CPU, those the program may not run on disabled, and the range text of the choice.
// It has no buttons: each click and the end (Enter, Escape or the close box) take the
// choice from the boxes.

#include <cstdint>

#include "ui/setup/CpuAffinityModel.h"
#include "widgets/win32/KaDialogPanel.h"

class CpuAffinityDlg : public KaDialogPanel {
 public:
  CpuAffinityDlg(uint64_t selection, uint64_t allowed);
  // The CPUs chosen when the dialog ended.
  uint64_t selection() const { return model_.selection(); }

 protected:
  void build() override;
  INT_PTR handle(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  void takeChoice();

  CpuAffinityModel model_;
};
