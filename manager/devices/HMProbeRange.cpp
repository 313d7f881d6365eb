/*
 * Walks a host range one address per probe. Begin splits the start address into a prefix and a
 * first host and clamps the last host. Each Tick issues the next address when one is ready, and a
 * reported wait timeout readies the one after it.
 */
#include "manager/devices/HMProbeRange.h"

#include <cstdlib>

BOOL CHMProbeRange::Begin(const CString& startAddress, const CString& lastHostText, CString* shownLast)
{
    int dot = startAddress.ReverseFind('.');
    m_prefix = dot >= 0 ? startAddress.Left(dot) : startAddress;
    m_first = std::atoi(startAddress.Mid(dot + 1));
    m_last = std::atoi(lastHostText);
    *shownLast = lastHostText;
    // A last host not above the first becomes first+1, so start .10 with last 5 gives 11, and the
    // caller gets that text back.
    if (m_last <= m_first) {
        m_last = m_first + 1;
        shownLast->Format("%d", m_last);
    }
    if (m_last > 255) {
        m_last = 255;
        *shownLast = "255";
    }
    m_current = m_first;
    m_ready = TRUE;
    m_running = m_first <= m_last;
    return m_running;
}

// A range of one host (a start ending in .255) has no span to divide by.
int CHMProbeRange::Progress() const
{
    if (m_last == m_first)
        return 0;
    return (m_current - m_first) * 100 / (m_last - m_first);
}

RangeStep CHMProbeRange::Tick(BOOL waitRanOut)
{
    RangeStep step;
    if (!m_running)
        return step;
    if (m_ready) {
        step.progress = Progress();
        step.stopWait = TRUE;
        step.probe = TRUE;
        step.host.Format("%s.%d", static_cast<LPCSTR>(m_prefix), m_current);
        m_ready = FALSE;
        if (m_current == m_last) {
            step.progress = 100;
            step.ended = TRUE;
            m_running = FALSE;
        }
        ++m_current;
    }
    if (waitRanOut) {
        m_ready = TRUE;
        step.stopWait = TRUE;
    }
    return step;
}
