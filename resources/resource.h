// Resource numbers the program names (dialogs, controls, menus, strings, icons).
#pragma once

#define IDC_STATIC (-1)

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MAIN 102
#define IDI_MAIN 128
#define IDM_CLONE 130
#define IDM_PEER 131
#define IDM_REQUEST 132
#define IDD_OVERLAY 154
#define IDD_GETCOMMAND 161
#define IDB_CURSOR 162

#define IDC_ADD 1001
#define IDC_REMOVE 1002
#define IDC_LIST_PLACE 1003
#define IDC_STATUS 1005
#define IDC_SETUP 1006
#define IDC_CONNECT 1007
#define IDC_COMMAND 1008
#define IDC_HEARTBEAT 1021
#define IDC_OVERRIDE 1031
#define IDC_DNP 1036
#define IDC_PRODUCT 1040
#define IDC_RR 1042
#define IDC_VERSION 1043
#define IDC_HOMEPAGE 1056
#define IDC_CLONE_COMMAND 1075
