/*
 * Each IDD names a template that HostDialog creates and each IDC a control in it that tests take
 * over by id, so these numbers must match the compiled resources or Create and SubclassDlgItem
 * fail.
 */
#pragma once
// Resource ids of the dialogs that host the controls under test.

#define IDB_BTN_NORMAL 301
#define IDB_BTN_HOVER 302
#define IDB_BTN_PRESSED 303
#define IDB_BTN_DISABLED 304
#define IDB_SORT 176

#define IDR_GIF_STILL 170

#define IDD_BUTTONS 401
#define IDD_COLOURS 402
#define IDD_LIST 403
#define IDD_EDITCMD 404
#define IDD_HYPERLINK 405
#define IDD_PICTURE 406
#define IDD_LOG 407
#define IDD_PROGRESS 408
#define IDD_TREE 409
#define IDD_IPADDRESS 410

#define IDC_BUTTON_A 1001
#define IDC_BUTTON_B 1002
#define IDC_EDIT 1010
#define IDC_STATIC_SWATCH 1011
#define IDC_LIST 1020
#define IDC_CMD 1030
#define IDC_LINK 1040
#define IDC_LINK_CENTRED 1041
#define IDC_PICTURE 1050
#define IDC_LOG 1060
#define IDC_PROGRESS 1070
#define IDC_TREE 1080
#define IDC_IPADDRESS 1090
