#pragma once
// Titles, messages and timers of HollixManager's application shell.

#include "manager/common/HMProgramDefs.h"

// HollixSysLog's main window, found by this title to stop it.
#define HS_WINDOW_TITLE "Hollix Syslog Daemon - Parvane"
#define HS_PROGRAM_FILE "HollixSysLog.exe"

#define WM_HM_STARTUP 21024      // posted by the splash window when it goes
#define WM_HM_SYSLOG_STOP 8025   // to HollixSysLog, wParam WM_CLOSE

#define HM_TIMER_SPLASH 1
#define HM_TIMER_SYSLOG_WATCHDOG 1001

#define HM_SPLITTER_PANE_MIN 100

// How long a stop request may take before HollixSysLog is ended by force.
#define HM_SYSLOG_STOP_SEND_TIMEOUT 2000
#define HM_SYSLOG_STOP_WAIT 5000

// Said by the log-in and the password change, which both refuse to go on without the password.
#define HM_PASSWORD_FILE_UNREAD "The password file cannot be read!"
