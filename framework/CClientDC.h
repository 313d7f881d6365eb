#pragma once
// The device context of a window's client area, or of the whole screen for no window: GetDC when
// made, ReleaseDC when it goes.

#include "framework/CDC.h"
#include "framework/CWnd.h"

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
    ~CClientDC() override
    {
        if (m_hDC)
            ::ReleaseDC(m_hWnd, Detach());
    }

protected:
    HWND m_hWnd;
};
