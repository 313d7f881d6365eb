#pragma once
// Resource identifiers of the device discovery and upgrade dialogs: the broadcast probe, the probe
// by range, the manual probe and the firmware upgrade. The shared Add and Close pictures come from
// MenuDialogsRes.h and resource.h.

// Dialogs.
#define IDD_DEVICE_PROBE 139
#define IDD_DEVICE_UPGRADE_FIRMWARE 202
#define IDD_DEVICE_MANUAL_PROBE 254
#define IDD_DEVICE_PROBE_RANGE 262

// Faces.
#define IDB_PROBE_FACE 168
#define IDB_UPGRADE_FACE 212
#define IDB_MANUAL_PROBE_FACE 255
#define IDB_PROBE_RANGE_FACE 268

// Buttons: normal, hover, pressed and disabled pictures.
#define IDB_START_PRESSED 187
#define IDB_START_DISABLED 188
#define IDB_START 189
#define IDB_START_HOVER 190
#define IDB_PROBE_BUTTON 291
#define IDB_PROBE_BUTTON_HOVER 292
#define IDB_PROBE_BUTTON_PRESSED 293
#define IDB_PROBE_BUTTON_DISABLED 294

// The list header's tick-all picture (two 16-pixel images: clear, ticked).
#define IDB_CHECK_HEADER 176

// Busy and idle pictures, of the resource type "GIFImage".
#define IDR_PROBE_BUSY 169
#define IDR_PROBE_IDLE 170

// Controls.
#define IDC_RANGE_START_ADDRESS 1075
#define IDC_PROBE_PROGRESS 1077
#define IDC_PROBE_PICTURE 1078
#define IDC_PROBE_LIST 1079
#define IDC_UPGRADE_LIST 1092
#define IDC_RANGE_LAST_HOST 1101
#define IDC_MANUAL_PORT 1102
#define IDC_RANGE_CLOSE 1114
#define IDC_PROBE_START 1134
#define IDC_PROBE_ADD 1135
#define IDC_PROBE_CLOSE 1136
#define IDC_UPGRADE_SERVER 1142
#define IDC_UPGRADE_FILE 1143
#define IDC_UPGRADE_LOG 1145
#define IDC_MANUAL_TARGET 1176
#define IDC_MANUAL_NAME 1177
#define IDC_MANUAL_FOUND 1178
#define IDC_MANUAL_MAC 1179
#define IDC_MANUAL_VERSION 1180
