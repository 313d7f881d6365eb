#pragma once
// Resource identifiers of the device dialogs that fill the port list (Get Parameters from the
// devices and by hand) and of the Online Check dialog.

// Dialogs.
#define IDD_GET_PARAMETERS_MANUAL 142
#define IDD_GET_PARAMETERS 203
#define IDD_ONLINE_CHECK 260

// Faces and buttons.
#define IDB_ONLINE_CHECK_FACE 261
#define IDB_GET_PARAMETERS_FACE 2031
#define IDB_GET_PARAMETERS_MANUAL_FACE 2032
#define IDB_PARAMETERS_START 2033
#define IDB_PARAMETERS_START_HOVER 2034
#define IDB_PARAMETERS_START_PRESSED 2035
#define IDB_PARAMETERS_START_DISABLED 2036

// Get Parameters.
#define IDC_GP_DEVICE_LIST 1092
#define IDC_GP_LOG 1145
#define IDC_GP_PROGRESS 1077
#define IDC_GP_START 1134
#define IDC_GP_CLOSE 1136

// Get Parameters By Manual.
#define IDC_GPM_DEVICE 1013
#define IDC_GPM_COUNT_SPIN 1014
#define IDC_GPM_COUNT 1015
#define IDC_GPM_FIRST_PORT 1016
#define IDC_GPM_PROGRESS 1201
#define IDC_GPM_START 1134
#define IDC_GPM_CLOSE 1136

// Online Check.
#define IDC_OC_CANCEL 1065
#define IDC_OC_MINUTES 1066
#define IDC_OC_MINUTES_SPIN 1068
#define IDC_OC_CHECK 1069
#define IDC_OC_SECONDS 1070
#define IDC_OC_SECONDS_SPIN 1071
#define IDC_OC_OK 1072
