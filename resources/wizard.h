// Resource numbers of the setup wizard and its six pages. Control numbers belong to
// their dialog: the same number means different controls on different pages.
#pragma once

// ---- dialogs
#define IDD_WIZARD 164
#define IDD_WIZARD_GAME 165
#define IDD_WIZARD_LAYOUT 166
#define IDD_WIZARD_MOVEMENT 168
#define IDD_WIZARD_DONE 170
#define IDD_WIZARD_WELCOME 176
#define IDD_WIZARD_ACCOUNTS 178

// ---- the wizard (164)
#define IDC_WIZ_PREVIOUS 1168
#define IDC_WIZ_NEXT 1171
#define IDC_WIZ_FINISH 1158
#define IDC_WIZ_COUNTER 1102
#define IDC_WIZ_AREA 1212

// ---- page 1: the game
#define IDC_WIZ_WOW 1213
#define IDC_WIZ_WOW_CLASSIC 1219
#define IDC_WIZ_ROM 1214
#define IDC_WIZ_OTHER 1215
#define IDC_WIZ_BROWSE 1159
#define IDC_WIZ_PROGRAM 1216
#define IDC_WIZ_NICKNAME 1217

// ---- page 2: the accounts
#define IDC_WIZ_EMAIL 1234
#define IDC_WIZ_ACCOUNT 1232
#define IDC_WIZ_ADD 1001
#define IDC_WIZ_ACCOUNTS 1072
#define IDC_WIZ_CLEAR 1155

// ---- page 3: the screen layout
#define IDC_WIZ_MONITOR 1218
#define IDC_WIZ_LAYOUT_1 1203
#define IDC_WIZ_LAYOUT_2 1206
#define IDC_WIZ_LAYOUT_PIP 1210
#define IDC_WIZ_LAYOUT_3 1207
#define IDC_WIZ_LAYOUT_4 1208
#define IDC_WIZ_LAYOUT_2X2 1211
#define IDC_WIZ_LAYOUT_5 1209
#define IDC_WIZ_SIDE 1205
#define IDC_WIZ_PREVIEW_PLACE 1222
#define IDC_WIZ_MAXIMIZER 1016
#define IDC_WIZ_PREVIEW 1300

// ---- page 4: movement
#define IDC_WIZ_WASD 1020
#define IDC_WIZ_ARROWS 1027
#define IDC_WIZ_NUMLOCK 1030

// ---- page 5: done
#define IDC_WIZ_LAUNCH 1220
