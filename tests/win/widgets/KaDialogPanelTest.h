#pragma once
// The ids of the panel test's dialog.
#define IDD_PANEL 300
#define IDC_NAME 301
#define IDC_PORT 302
#define IDC_LEVEL 303
#define IDC_LABEL 304
