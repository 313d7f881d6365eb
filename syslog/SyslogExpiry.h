#pragma once
// When a daily file has expired. Dates are compared as whole days counted from 1970-01-01, so no
// period, however large, can wrap the arithmetic, and daylight saving plays no part.

#include "framework/Framework.h"

// Days from 1970-01-01 to the date; FALSE when the date is not a real calendar date.
BOOL CivilDayNumber(int year, int month, int day, LONGLONG& dayNumber);

// The day a daily file "LOG_SYS_YYYYMMDD.log" (exactly, case-sensitive) is dated; FALSE for any
// other name and for a date part that is not a real date.
BOOL DailyFileDay(const CString& fileName, LONGLONG& dayNumber);

// TRUE when the daily file (a name or a full path) was dated before the day `period` days before
// the day of `now`. A file of that cut-off day is kept; a name that is not a dated daily file is
// never expired; a period reaching before any date means never.
BOOL IsDailyFileExpired(const CString& path, const CTime& now, DWORD period);

// When the analysis thread walks the log tree for expired files: at its start, when the day has
// changed since the last walk, and again while the last walk left an expired file it could not
// delete; never twice within kPurgeSpacingMs. lastDay is negative before the first walk.
const DWORD kPurgeSpacingMs = 60000;
BOOL IsPurgeDue(LONGLONG today, LONGLONG lastDay, DWORD msSinceLast, BOOL lastLeftFiles);
