// Resource numbers of the message-of-the-day dialog.
#pragma once

#define IDD_MOTD 140
#define IDC_MOTD_CLOSE 1069
// A private command of the dialog (no control bears it): the countdown's close.
#define IDC_MOTD_END 1068
// The page view, a child the dialog makes itself.
#define IDC_MOTD_VIEW 0xE900
