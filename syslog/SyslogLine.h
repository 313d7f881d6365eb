#pragma once
// One received syslog text taken apart, and one pattern hit in it.

#include "framework/Framework.h"

// A record that parsed: where its message is filed.
struct SyslogLine {
    CTime received;
    CString source;    // between the parentheses of the head: the device folder
    CString port;      // before the "[" of the body: the port folder, may be empty
    CString message;   // what is written to the daily file and matched
};

// One pattern found in one message, posted to the view on the heap.
struct SyslogDetection {
    CTime received;
    CString pattern;
    CString source;
    CString port;
    CString message;
    // The day's file ended here once the detected line was in it (-1: not known). Lines filed
    // after it, while the dialog was on its way, are not the detection's.
    LONGLONG fileEnd = -1;
};

// What stands in the daily file for a control byte of a message.
const char HS_CONTROL_STAND_IN = '?';

// Splits "<pri>(source): port[message]" or "(source): message". FALSE when the text has
// neither shape; the outputs are then unspecified. The message comes out as one line: every
// control byte but TAB is HS_CONTROL_STAND_IN, so no sender can break or forge a line of the file
// nor leave escape sequences in it.
BOOL ParseSyslogText(const CString& text, CString& source, CString& port, CString& message);
