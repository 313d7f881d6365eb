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

// One pattern found in one message; the view copies it before the send returns.
struct SyslogDetection {
    CTime received;
    CString pattern;
    CString source;
    CString port;
    CString message;
};

// Splits "<pri>(source): port[message]" or "(source): message". FALSE when the text has
// neither shape; the outputs are then unspecified.
BOOL ParseSyslogText(const CString& text, CString& source, CString& port, CString& message);
