#pragma once
// The order of a probe by range, apart from any window: which host is probed at which tick, how
// long each host is waited for, what the progress shows and when the run ends. The dialog turns
// its steps into timers, requests and controls. Window-free.

#include "framework/Framework.h"

struct RangeStep {
    BOOL probe = FALSE;     // send the request to host now and start its 2 s wait anew
    CString host;
    int progress = -1;      // the progress to show; -1 leaves it
    BOOL ended = FALSE;     // the last host's request is out: the timers end, the buttons come back
    BOOL stopWait = FALSE;  // the 2 s wait is over (or replaced): its timer is killed
};

class CHMProbeRange {
public:
    // The start address as dotted text and the last-host edit's text. FALSE when there is nothing to
    // probe; the last host as the edit is to show it afterwards in *shownLast.
    BOOL Begin(const CString& startAddress, const CString& lastHostText, CString* shownLast);
    // A tick of the 200 ms timer, or of the 2 s wait when waitRanOut.
    RangeStep Tick(BOOL waitRanOut);
    // Any datagram received ends the current host's wait.
    void Answered() { m_ready = TRUE; }

    int First() const { return m_first; }
    int Last() const { return m_last; }

private:
    int Progress() const;

    int m_first = 0;
    CString m_prefix;
    int m_current = 0;
    int m_last = 0;
    BOOL m_ready = FALSE;
    BOOL m_running = FALSE;
};
