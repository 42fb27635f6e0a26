#include "ui/main/win32/AboutBox.h"

#include "resources/resource.h"
#include "ui/setup/win32/HomeLink.h"

AboutBox::AboutBox() : KaDialogPanel(IDD_ABOUTBOX) {}

void AboutBox::build() {
  attach_home_link(link_, GetDlgItem(KaDialogPanel::handle(), IDC_HOMEPAGE));
  onCommand(IDOK, [this] { end(IDOK); });
  onCommand(IDCANCEL, [this] { end(IDCANCEL); });
}
