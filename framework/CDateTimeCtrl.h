#pragma once
// A date-time picker.

#include "framework/CTime.h"
#include "framework/CWnd.h"

#include <commctrl.h>

class CDataExchange;

class CDateTimeCtrl : public CWnd {
public:
    CDateTimeCtrl() = default;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
    {
        return CWnd::Create(DATETIMEPICK_CLASSA, nullptr, dwStyle, rect, pParentWnd, nID);
    }
    // GDT_VALID, or GDT_NONE when the picker shows no date.
    DWORD GetTime(CTime& timeDest) const;
    DWORD GetTime(LPSYSTEMTIME pTimeDest) const
    {
        return static_cast<DWORD>(SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(pTimeDest)));
    }
    // A null time clears the picker (when it has a check box).
    BOOL SetTime(const CTime* pTimeNew);
    BOOL SetTime(LPSYSTEMTIME pTimeNew)
    {
        return SendMessage(DTM_SETSYSTEMTIME, pTimeNew ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(pTimeNew)) != 0;
    }
    BOOL SetFormat(LPCSTR pstrFormat) { return SendMessage(DTM_SETFORMATA, 0, reinterpret_cast<LPARAM>(pstrFormat)) != 0; }
};

// Moves a time between a picker and a member: the picker's date and time as a CTime.
void AFXAPI DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CTime& value);
