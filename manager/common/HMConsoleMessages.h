#pragma once
// Private messages that the console view receives; the panes and the frame send them, so they live
// below all three.

#define WM_HM_CONSOLE_LOGIN 2225           // wParam HM_LOGIN_STATE, lParam 1 logged in / 0 logged out
#define WM_HM_CONNECT_PORT 2226            // wParam ConnectRequest*, sent
#define WM_HM_CONSOLE_COMMAND_SENDER 2227
#define WM_HM_CONSOLE_CLOSE_ALL 2228
#define WM_HM_CONSOLE_MINIMIZE_ALL 2229
#define WM_HM_CONSOLE_RESTORE_ALL 2230
#define WM_HM_CONSOLE_CASCADE 2231
#define WM_HM_CONSOLE_TILE_HORZ 2232
#define WM_HM_CONSOLE_TILE_VERT 2233
#define HM_LOGIN_STATE 2235
#define WM_HM_CONNECT_EXTEND_PORT 2236     // wParam ConnectRequest*, sent; the unique title comes back in it

// Keys forwarded by the command sender's edit box (0x979 and 0x97A).
#define WM_HM_KEYDOWN_ALL (WM_USER + 1401)
#define WM_HM_KEYUP_ALL (WM_USER + 1402)

#define HM_CONSOLE_TIMER_ID 2001
