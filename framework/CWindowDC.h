#pragma once
// The device context of a whole window (frame included), released when it goes.

#include "framework/CDC.h"
#include "framework/CWnd.h"

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
    ~CWindowDC() override { ::ReleaseDC(m_hWnd, Detach()); }

protected:
    HWND m_hWnd;
};
