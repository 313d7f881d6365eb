#pragma once
// Window messages, timers and the port of HollixSysLog.

#include <windows.h>

// HollixManager asks the syslog program to perform the message in wParam (it sends WM_CLOSE).
#ifndef WM_HM_SYSLOG_STOP
#define WM_HM_SYSLOG_STOP 8025
#endif
// The analysis thread hands a SyslogDetection (wParam) to the view.
#define WM_HS_PATTERN_DETECTED 8027

#define HS_TIMER_REAP_DIALOGS 7001
#define HS_REAP_INTERVAL_MS 250

#define HS_SYSLOG_UDP_PORT 514

#define HS_SYSLOG_TITLE "Hollix Syslog Daemon - Parvane"
#define HS_MANAGER_TITLE "Hollix Manager - Parvane"
// The caption of the program's message boxes: not a title that anything looks windows up by.
#define HS_BOX_TITLE "Hollix Syslog"
#define HS_REGISTRY_KEY "SOFTWARE\\PARVANE\\HollixSysLog"
