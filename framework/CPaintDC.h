#pragma once
// The device context of one WM_PAINT: BeginPaint when made, EndPaint when it goes.

#include "framework/CDC.h"
#include "framework/CWnd.h"

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
    ~CPaintDC() override
    {
        ::EndPaint(m_hWnd, &m_ps);
        Detach();
    }

    PAINTSTRUCT m_ps = {};

protected:
    HWND m_hWnd;
};
