/*
 * Implements the CDC members that take more than one call: attaching and detaching the handle,
 * temporary wrappers from FromHandle, and solid and 3D rectangle fills that are drawn through
 * ExtTextOut.
 */
#include "framework/CDC.h"

#include "framework/AfxThreadState.h"
#include "framework/CWnd.h"

IMPLEMENT_DYNCREATE(CDC, CObject)

CDC::~CDC()
{
    // Only a DC that is still attached is deleted; Detach clears both handles before the handle
    // goes to ::DeleteDC.
    if (m_hDC)
        ::DeleteDC(Detach());
}

CDC* PASCAL CDC::FromHandle(HDC hDC)
{
    if (!hDC)
        return nullptr;
    // The wrapper comes from the thread's m_tempDC map through AfxTempObject; the first lambda
    // builds a new wrapper for a handle and the second tears one down.
    return AfxTempObject<CDC>(
        AfxGetThreadState()->m_tempDC, hDC,
        [](void* h) {
            CDC* temp = new CDC;
            temp->m_hDC = temp->m_hAttribDC = static_cast<HDC>(h);
            return temp;
        },
        [](CDC* temp) {
            // Both handles are cleared before delete so the destructor does not call DeleteDC on a
            // DC this wrapper only borrowed.
            temp->m_hDC = temp->m_hAttribDC = nullptr;
            delete temp;
        });
}

BOOL CDC::Attach(HDC hDC)
{
    if (!hDC)
        return FALSE;
    m_hDC = m_hAttribDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC hDC = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    return hDC;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

HDC CDC::GetSafeHdc() const
{
    // Reading this through a volatile pointer keeps the null check from being optimised away, so
    // GetSafeHdc called through a null CDC* yields nullptr.
    const CDC* volatile self = this;
    return self ? self->m_hDC : nullptr;
}

CWnd* CDC::GetWindow() const
{
    return CWnd::FromHandle(::WindowFromDC(m_hDC));
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    // Fills by drawing an empty opaque string: ETO_OPAQUE paints lpRect in the background colour,
    // which is set to clr and then put back.
    COLORREF old = ::SetBkColor(m_hDC, clr);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    // Width and height become right and bottom, so x=10 with cx=5 gives left 10 and right 15.
    RECT rect = {x, y, x + cx, y + cy};
    FillSolidRect(&rect, clr);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // The top and left edges start at (x, y) and are cx-1 and cy-1 pixels long.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // The right and bottom edges pass a width or height of -1, which gives a one-pixel strip that
    // ends at x+cx or y+cy; for x=0 and cx=10, the right edge lies between 10 and 9.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}
