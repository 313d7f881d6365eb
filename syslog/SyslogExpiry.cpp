/*
 * Turns calendar dates into whole day counts, then uses them to decide whether a dated daily log
 * file has expired and whether a purge walk is due. IsDailyFileExpired takes the base name of the
 * path and passes it to DailyFileDay, which checks the fixed name shape and reads its date digits.
 * It passes the date of now to CivilDayNumber as well, so the test is a plain comparison of two
 * day counts.
 */
#include "syslog/SyslogExpiry.h"

namespace {

const char kPrefix[] = "LOG_SYS_";
const char kSuffix[] = ".log";
const int kNameLength = 20;

BOOL IsLeapYear(int year)
{
    // Gregorian rule: a year divisible by 100 is leap only when it is also divisible by 400.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year))
        return 29;
    // month must be 1..12. CivilDayNumber checks the range before it calls here, and
    // short-circuiting keeps this index in bounds.
    return days[month - 1];
}

BOOL ReadDigits(const CString& text, int first, int count, int& value)
{
    value = 0;
    for (int i = first; i < first + count; ++i) {
        char c = text[i];
        if (c < '0' || c > '9')
            return FALSE;
        value = value * 10 + (c - '0');
    }
    return TRUE;
}

CString NamePart(const CString& path)
{
    int slash = path.ReverseFind('\\');
    // Only a backslash separates folders. A path that uses '/' is taken whole, fails the length
    // check in DailyFileDay, and is never expired.
    return slash < 0 ? path : path.Mid(slash + 1);
}

} // namespace

BOOL CivilDayNumber(int year, int month, int day, LONGLONG& dayNumber)
{
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return FALSE;
    // Count from March so that the leap day ends each counted year.
    LONGLONG y = month <= 2 ? year - 1 : year;
    // y is never negative because year is at least 1, so these truncating divisions round down.
    // 146097 is the number of days in one 400-year cycle.
    LONGLONG era = y / 400;
    LONGLONG yearOfEra = y - era * 400;
    LONGLONG monthFromMarch = month > 2 ? month - 3 : month + 9;
    // Worked: month 4 gives monthFromMarch 1, and (153 + 2) / 5 = 31, the days of March that come
    // before it.
    LONGLONG dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    LONGLONG dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // The constant shifts the count so that the origin day named in the header yields 0.
    dayNumber = era * 146097 + dayOfEra - 719468;
    return TRUE;
}

BOOL DailyFileDay(const CString& fileName, LONGLONG& dayNumber)
{
    // Length 20 is the 8-character prefix, 8 date digits and the 4-character suffix, so ReadDigits
    // below never reads past the end.
    if (fileName.GetLength() != kNameLength)
        return FALSE;
    if (fileName.Left(8) != kPrefix || fileName.Right(4) != kSuffix)
        return FALSE;
    int year = 0, month = 0, day = 0;
    if (!ReadDigits(fileName, 8, 4, year) || !ReadDigits(fileName, 12, 2, month) ||
        !ReadDigits(fileName, 14, 2, day))
        return FALSE;
    // Digits that form no real date fail here, for example month 13 or day 31 of a 30-day month.
    return CivilDayNumber(year, month, day, dayNumber);
}

BOOL IsDailyFileExpired(const CString& path, const CTime& now, DWORD period)
{
    LONGLONG fileDay = 0;
    if (!DailyFileDay(NamePart(path), fileDay))
        return FALSE;
    LONGLONG today = 0;
    if (!CivilDayNumber(now.GetYear(), now.GetMonth(), now.GetDay(), today))
        return FALSE;
    // Worked: today 100 and period 30 give cutoff 70, so a file of day 70 is kept and one of day
    // 69 has expired. Signed 64-bit counts let any DWORD period go below zero without wrapping.
    LONGLONG cutoff = today - static_cast<LONGLONG>(period);
    return fileDay < cutoff;
}

BOOL IsPurgeDue(LONGLONG today, LONGLONG lastDay, DWORD msSinceLast, BOOL lastLeftFiles)
{
    // Before the first walk, the spacing is not checked at all.
    if (lastDay < 0)
        return TRUE;
    // Worked: lastDay 5, today 6 and 30000 ms since the last walk give FALSE; the same values at
    // 60000 ms give TRUE.
    if (msSinceLast < kPurgeSpacingMs)
        return FALSE;
    return today != lastDay || lastLeftFiles;
}
