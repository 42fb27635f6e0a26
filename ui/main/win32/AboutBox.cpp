#include "ui/main/win32/AboutBox.h"

#include "resources/resource.h"

AboutBox::AboutBox() : KaDialogPanel(IDD_ABOUTBOX) {}

void AboutBox::build() {
  onCommand(IDOK, [this] { end(IDOK); });
  onCommand(IDCANCEL, [this] { end(IDCANCEL); });
}
