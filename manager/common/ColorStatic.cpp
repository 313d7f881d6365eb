/*
 * A static control painted in colours its owner sets. The parent reflects the colour request back
 * to it, CtlColor answers from its CControlColours, and each setter repaints at once. The initial
 * background is the system's 3D face.
 */
#include "manager/common/ColorStatic.h"

BEGIN_MESSAGE_MAP(CColorStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CColorStatic::CColorStatic() : m_colours(::GetSysColor(COLOR_3DFACE))
{
}

CColorStatic::~CColorStatic() = default;

void CColorStatic::SetTextColor(COLORREF colour)
{
    m_colours.SetText(colour);
    Repaint();
}

void CColorStatic::SetBkColor(COLORREF colour)
{
    m_colours.SetBackground(colour);
    Repaint();
}

void CColorStatic::Repaint()
{
    // Before the window exists there is nothing to repaint; the colours are used on the first
    // paint. TRUE erases the old background too.
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

HBRUSH CColorStatic::CtlColor(CDC* dc, UINT ctlColor)
{
    UNUSED(ctlColor);
    return m_colours.Apply(dc);
}
