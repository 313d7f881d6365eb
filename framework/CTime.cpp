/*
 * Turns calendar fields, SYSTEMTIME and FILETIME values into a time_t count of seconds, using the
 * C library. It converts that count back to local or UTC struct tm for the getters and for
 * strftime formatting. A conversion that fails leaves zero behind: the stored time becomes 0, or
 * the tm is zeroed and the caller gets FALSE.
 */
#include "framework/CTime.h"

#include <cstring>

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
{
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = dst;
    // mktime rolls out-of-range fields over; for example, month 13 of 2020 becomes January 2021.
    m_time = mktime(&t);
    // mktime returns -1 on failure, and this is stored as 0, so a date that cannot be converted
    // reads as time 0.
    if (m_time == static_cast<time_t>(-1))
        m_time = 0;
}

CTime::CTime(const SYSTEMTIME& time, int dst)
    : CTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, dst)
{
}

CTime::CTime(const FILETIME& time, int dst)
{
    FILETIME local;
    SYSTEMTIME st;
    // If either conversion fails the constructor returns early, and m_time keeps its default of 0.
    if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToSystemTime(&local, &st))
        return;
    *this = CTime(st, dst);
}

CTime PASCAL CTime::GetCurrentTime()
{
    return CTime(::time(nullptr));
}

bool CTime::GetLocalTm(struct tm* out) const
{
    time_t t = m_time;
    // The result is copied at once, because a later localtime call overwrites the shared buffer.
    struct tm* local = localtime(&t);   // per-thread buffer in the C library
    if (!local) {
        std::memset(out, 0, sizeof *out);
        return false;
    }
    *out = *local;
    return true;
}

bool CTime::GetGmtTm(struct tm* out) const
{
    time_t t = m_time;
    struct tm* utc = gmtime(&t);
    if (!utc) {
        std::memset(out, 0, sizeof *out);
        return false;
    }
    *out = *utc;
    return true;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& out) const
{
    struct tm t;
    if (!GetLocalTm(&t))
        return FALSE;
    out.wYear = static_cast<WORD>(t.tm_year + 1900);
    out.wMonth = static_cast<WORD>(t.tm_mon + 1);
    out.wDay = static_cast<WORD>(t.tm_mday);
    out.wHour = static_cast<WORD>(t.tm_hour);
    out.wMinute = static_cast<WORD>(t.tm_min);
    out.wSecond = static_cast<WORD>(t.tm_sec);
    out.wDayOfWeek = static_cast<WORD>(t.tm_wday);
    out.wMilliseconds = 0;
    return TRUE;
}

// GetLocalTm's result is not checked; on failure the tm is all zeros, so GetYear gives 1900 and
// GetMonth 1.
int CTime::LocalField(int tm::*field) const
{
    struct tm t;
    GetLocalTm(&t);
    return t.*field;
}

int CTime::GetYear() const { return LocalField(&tm::tm_year) + 1900; }
int CTime::GetMonth() const { return LocalField(&tm::tm_mon) + 1; }
int CTime::GetDay() const { return LocalField(&tm::tm_mday); }
int CTime::GetHour() const { return LocalField(&tm::tm_hour); }
int CTime::GetMinute() const { return LocalField(&tm::tm_min); }
int CTime::GetSecond() const { return LocalField(&tm::tm_sec); }
// tm_wday runs 0 (Sunday) to 6, so adding 1 gives 1 to 7.
int CTime::GetDayOfWeek() const { return LocalField(&tm::tm_wday) + 1; }

static CString FormatTm(const struct tm& t, LPCSTR format)
{
    // Null or empty formats return an empty string without calling strftime.
    if (!format || !*format)
        return CString();
    char buffer[512];
    // strftime returns 0 when the result and its terminator do not fit in 512 bytes, so an output
    // that is too long comes back empty.
    size_t n = strftime(buffer, sizeof buffer, format, &t);
    return CString(buffer, static_cast<int>(n));
}

CString CTime::Format(LPCSTR format) const
{
    struct tm t;
    if (!GetLocalTm(&t))
        return CString();
    return FormatTm(t, format);
}

CString CTime::FormatGmt(LPCSTR format) const
{
    struct tm t;
    if (!GetGmtTm(&t))
        return CString();
    return FormatTm(t, format);
}
