/*
 * Holds a signed count of seconds. The getters split it by integer division into whole units and
 * remainders, and arithmetic and comparison act on the raw count.
 */
#pragma once
// A span of whole seconds.

#include "framework/CString.h"

#include <ctime>

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(time_t seconds) : m_span(seconds) {}
    // For example, CTimeSpan(1, 2, 3, 4) gives ((1*24+2)*60+3)*60+4 = 93784 seconds. The days are
    // widened to time_t first, so the product is not limited to LONG.
    CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : m_span(((static_cast<time_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}

    LONG GetDays() const { return static_cast<LONG>(m_span / 86400); }
    LONG GetTotalHours() const { return static_cast<LONG>(m_span / 3600); }
    // This is the hours left after whole days. For 93784 seconds that is 26 total hours minus
    // 1*24, giving 2.
    int GetHours() const { return static_cast<int>(GetTotalHours() - GetDays() * 24); }
    LONG GetTotalMinutes() const { return static_cast<LONG>(m_span / 60); }
    // For a negative span, division truncates toward zero, so the parts come out negative. For -90
    // seconds, GetMinutes gives -1 and GetSeconds gives -30.
    int GetMinutes() const { return static_cast<int>(GetTotalMinutes() - GetTotalHours() * 60); }
    time_t GetTotalSeconds() const { return m_span; }
    // These are the seconds left after whole minutes. For 93784 that is 93784 - 1563*60 = 4.
    int GetSeconds() const { return static_cast<int>(m_span - static_cast<time_t>(GetTotalMinutes()) * 60); }
    time_t GetTimeSpan() const { return m_span; }

    // %D days, %H hours, %M minutes, %S seconds, %% a percent sign.
    CString Format(LPCSTR format) const;

    CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(m_span + other.m_span); }
    CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(m_span - other.m_span); }
    CTimeSpan& operator+=(CTimeSpan other) { m_span += other.m_span; return *this; }
    CTimeSpan& operator-=(CTimeSpan other) { m_span -= other.m_span; return *this; }
    bool operator==(CTimeSpan other) const { return m_span == other.m_span; }
    bool operator!=(CTimeSpan other) const { return m_span != other.m_span; }
    bool operator<(CTimeSpan other) const { return m_span < other.m_span; }
    bool operator>(CTimeSpan other) const { return m_span > other.m_span; }
    bool operator<=(CTimeSpan other) const { return m_span <= other.m_span; }
    bool operator>=(CTimeSpan other) const { return m_span >= other.m_span; }

private:
    time_t m_span = 0;
};
