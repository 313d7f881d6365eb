#pragma once
// Private messages of the device tree, the port list and the memo pane, and the tree's item bits.

// Device tree (view 1).
#define WM_HM_DEVICE_LOGIN_STATE 2025   // wParam 1 logged in / 0 logged out
#define WM_HM_DEVICE_ADD 2026           // wParam DeviceInfo*, lParam branch bit
#define WM_HM_DEVICE_REFRESH 2027
#define WM_HM_DEVICE_RELOAD 2028

// Port list (view 2).
#define WM_HM_PORT_LOGIN_STATE 2125     // wParam 1 / 0
#define WM_HM_SHOW_PORTS 2126           // wParam DeviceInfo*, lParam view flags
#define WM_HM_CLEAR_PORTS 2127
#define WM_HM_CONNECT_ALL 2128

// Memo pane (view 3).
#define WM_HM_MEMO_LOGIN_STATE 2325     // wParam 1 / 0
#define WM_HM_SHOW_MEMO 2326            // wParam MemoTarget*
#define WM_HM_CLEAR_MEMO 2327
#define WM_HM_MEMO_REFRESH 2328

// The online check: CPing to its target window (the device tree), and the Online Check dialog to
// the device tree.
#define WM_HM_PING_RESULT 21034         // lParam CString* made with new, the receiver deletes it; wParam
                                        // 2 the final "1 host" / "0 host", 0 an error text
#define WM_HM_PING_DONE 21035           // lParam 1 after the echo attempts, 0 when the host is unknown
#define WM_HM_PING_CHECK_CHANGED 21044  // wParam 1 on / 0 off, lParam the period in milliseconds

// A device dialog's worker thread to its dialog.
#define WM_HM_WORKER_DONE 7025          // the worker has ended; the dialog's own wParam and lParam
#define WM_HM_WORKER_LOG 7061           // lParam CString* of a log line, made with new; the dialog deletes it
#define WM_HM_WORKER_PROGRESS 7062      // wParam the position reached

// Item data word of the device tree: permissions, kind, branch and (top byte) image index.
#define HM_NODE_RENAMABLE 0x00000001
#define HM_NODE_DRAGGABLE 0x00000002
#define HM_NODE_CONTAINER 0x00000004
#define HM_NODE_REMOVABLE 0x00000008
#define HM_NODE_FOLDER 0x00000100
#define HM_NODE_DEVICE 0x00000200
#define HM_NODE_REAL 0x00010000
#define HM_NODE_VIRTUAL 0x00020000
#define HM_NODE_NT 0x00040000

#define HM_NODE_ROOT_DATA 0x00000100
#define HM_NODE_REAL_BRANCH_DATA 0x01010104
#define HM_NODE_REAL_GROUP_DATA 0x0201010F
#define HM_NODE_REAL_DEVICE_DATA 0x0301020B
#define HM_NODE_VIRTUAL_BRANCH_DATA 0x04020104
#define HM_NODE_VIRTUAL_GROUP_DATA 0x0502010F
#define HM_NODE_VIRTUAL_DEVICE_DATA 0x0602020B
#define HM_NODE_NT_BRANCH_DATA 0x07040104
#define HM_NODE_NT_GROUP_DATA 0x0804010F
#define HM_NODE_NT_DEVICE_DATA 0x0904020B

// View flags that go with WM_HM_SHOW_PORTS.
#define HM_PORT_FLAGS_REAL 0x10017
#define HM_PORT_FLAGS_VIRTUAL 0x20018
#define HM_PORT_FLAGS_NT 0x4002F

// Device dialogs: the datagram socket hands each notice of data to its owner window.
#define WM_HM_SOCKET_RECEIVE 6025
#define WM_HM_PROBE_REPLY 6026          // posted by the broadcast worker: lParam ProbeRow*, deleted by the dialog
#define WM_HM_DEVICE_DIALOG_FAULT 6027  // shows why a device dialog cannot work, once it is on screen

// Timers of the device dialogs.
#define HM_TIMER_PROBE 3001
#define HM_TIMER_PROBE_RANGE 2590
#define HM_TIMER_PROBE_RANGE_WAIT 2591
#define HM_TIMER_UPGRADE_FIRMWARE 4001
