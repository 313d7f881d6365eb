#pragma once
// The settings HollixSysLog shares with HollixManager, under HKCU\SOFTWARE\PARVANE\HollixSysLog.

#include "framework/Framework.h"

const DWORD HS_DEFAULT_PERIOD = 30;

struct SyslogSettings {
    CString path;            // SyslogPath: root folder of the daily files
    CStringArray patterns;   // SyslogPattern, split
    DWORD period;            // SyslogPeriod: days a daily file stays

    SyslogSettings() : period(HS_DEFAULT_PERIOD) {}

    // Reads the three values, writing the defaults of missing ones. FALSE when the key can be
    // neither opened nor created; the fields then stay as they were.
    BOOL Load();
};

// Every non-empty piece of the trimmed text that ends in ";" is a pattern, in order; text after
// the last ";" is ignored. The array is emptied first only when the trimmed text is not empty.
void SplitSyslogPatterns(const CString& text, CStringArray& patterns);
