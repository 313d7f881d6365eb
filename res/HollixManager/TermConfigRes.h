#pragma once
// Resource identifiers of the terminal's configuration dialog, event log, about and licence boxes.
// The about box takes 114: 111 is the port view's.

#define IDD_TERM_EVENT_LOG 110
#define IDD_TERM_CONFIG 112
#define IDD_TERM_LICENCE 113
#define IDD_TERM_ABOUT 114
#define IDI_TERM_CONFIG 201

#define IDC_TERM_LOG_LIST 1001
#define IDC_TERM_LOG_COPY 1002
#define IDC_TERM_ABOUT_NAME 1002
#define IDC_TERM_ABOUT_BUILD 1003
#define IDC_TERM_HELP 1005
#define IDC_TERM_ABOUT_LICENCE 1005
#define IDC_TERM_ABOUT_WEB 1006
#define IDC_TERM_CATEGORY_TREE 1008
#define IDC_TERM_ROOT_FIRST 1009
#define IDC_TERM_PANEL_FIRST 1041
