#include "manager/common/ColorStatic.h"

BEGIN_MESSAGE_MAP(CColorStatic, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CColorStatic::CColorStatic() : m_crText(0), m_crBk(::GetSysColor(COLOR_3DFACE))
{
    m_brBk.CreateSolidBrush(m_crBk);
}

CColorStatic::~CColorStatic() = default;

void CColorStatic::SetTextColor(COLORREF colour)
{
    m_crText = colour;
    Repaint();
}

void CColorStatic::SetBkColor(COLORREF colour)
{
    m_crBk = colour;
    m_brBk.DeleteObject();
    m_brBk.CreateSolidBrush(colour);
    Repaint();
}

void CColorStatic::Repaint()
{
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

HBRUSH CColorStatic::CtlColor(CDC* dc, UINT ctlColor)
{
    UNUSED(ctlColor);
    dc->SetTextColor(m_crText);
    dc->SetBkColor(m_crBk);
    return static_cast<HBRUSH>(m_brBk.GetSafeHandle());
}
