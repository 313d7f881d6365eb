/*
 * Wraps the common progress bar. Create makes a window of PROGRESS_CLASSA, and each other method
 * sends one PBM_ message to m_hWnd through Send, returning the control's answer.
 */
#pragma once
// The common progress-bar control.

#include "framework/CWnd.h"

class CProgressCtrl : public CWnd {
public:
    CProgressCtrl() = default;
    ~CProgressCtrl() override = default;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::Create(PROGRESS_CLASSA, nullptr, style, rect, parent, id);
    }
    // MAKELPARAM puts lower in the low word and upper in the high word, so each bound is limited
    // to 16 bits; SetRange32 takes full ints.
    void SetRange(short lower, short upper) { Send(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
    void SetRange32(int lower, int upper) { Send(PBM_SETRANGE32, lower, upper); }
    void GetRange(int& lower, int& upper) const
    {
        PBRANGE range = {};
        Send(PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
        lower = range.iLow;
        upper = range.iHigh;
    }
    int GetPos() const { return static_cast<int>(Send(PBM_GETPOS, 0, 0)); }
    // SetPos, OffsetPos and StepIt return the position before the change; SetStep returns the old
    // step.
    int SetPos(int position) { return static_cast<int>(Send(PBM_SETPOS, position, 0)); }
    int OffsetPos(int amount) { return static_cast<int>(Send(PBM_DELTAPOS, amount, 0)); }
    int SetStep(int step) { return static_cast<int>(Send(PBM_SETSTEP, step, 0)); }
    int StepIt() { return static_cast<int>(Send(PBM_STEPIT, 0, 0)); }

private:
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
};
