#pragma once
// Resource identifiers of the dialogs that edit stored device records: the device's login ID and
// password, its change of address, the ports of a virtual device and the servers of an NT device.
// The shared OK, Cancel, Close, Save and Modify pictures come from resource.h and MenuDialogsRes.h.

// Dialogs.
#define IDD_DEVICE_ID_PASSWORD 140
#define IDD_VIRTUAL_ADD_PORT 141
#define IDD_NT_ADD_SERVER 178
#define IDD_CHANGE_IP 255

// Faces.
#define IDB_ID_PASSWORD_FACE 170
#define IDB_VIRTUAL_ADD_PORT_FACE 174
#define IDB_NT_ADD_SERVER_FACE 217
#define IDB_CHANGE_IP_FACE 281

// Buttons: normal, hover, pressed and disabled pictures.
#define IDB_PORT_ADD_HOVER 151
#define IDB_PORT_ADD_PRESSED 152
#define IDB_PORT_ADD_DISABLED 153
#define IDB_PORT_ADD 154
#define IDB_PORT_DELETE_PRESSED 157
#define IDB_PORT_DELETE_DISABLED 160
#define IDB_PORT_DELETE 161
#define IDB_PORT_DELETE_HOVER 167

// Device ID and password.
#define IDC_IDPW_ID 1004
#define IDC_IDPW_PASSWORD 1005
#define IDC_IDPW_CONFIRM 1006
#define IDC_IDPW_CANCEL 1114
#define IDC_IDPW_OK 1132

// Change of address.
#define IDC_CIP_NEW_ADDRESS 1059
#define IDC_CIP_ADDRESS 1060
#define IDC_CIP_OK 1063
#define IDC_CIP_CANCEL 1064
#define IDC_CIP_PORT 1103
#define IDC_CIP_NEW_PORT 1104

// Virtual device ports.
#define IDC_VAP_SOURCE_PORTS 1008
#define IDC_VAP_SOURCE 1009
#define IDC_VAP_VIRTUAL 1010
#define IDC_VAP_DELETE 1011
#define IDC_VAP_APPLY 1012
#define IDC_VAP_PORTS 1093
#define IDC_VAP_ADD 1135
#define IDC_VAP_CLOSE 1136

// NT device servers.
#define IDC_NTS_DELETE 1011
#define IDC_NTS_APPLY 1012
#define IDC_NTS_SERVERS 1028
#define IDC_NTS_DEVICE 1029
#define IDC_NTS_TITLE 1030
#define IDC_NTS_ADDRESS 1031
#define IDC_NTS_MODIFY 1032
#define IDC_NTS_ADD 1135
#define IDC_NTS_CLOSE 1136
