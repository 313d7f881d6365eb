#include "manager/common/ColorEdit.h"

BEGIN_MESSAGE_MAP(CColorEdit, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CColorEdit::CColorEdit() : m_crText(0), m_crBk(0xFFFFFF)
{
    m_brBk.CreateSolidBrush(m_crBk);
}

CColorEdit::~CColorEdit() = default;

void CColorEdit::SetTextColor(COLORREF colour)
{
    m_crText = colour;
    Repaint();
}

void CColorEdit::SetBkColor(COLORREF colour)
{
    m_crBk = colour;
    m_brBk.DeleteObject();
    m_brBk.CreateSolidBrush(colour);
    Repaint();
}

void CColorEdit::Repaint()
{
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

HBRUSH CColorEdit::CtlColor(CDC* dc, UINT ctlColor)
{
    UNUSED(ctlColor);
    dc->SetTextColor(m_crText);
    dc->SetBkColor(m_crBk);
    return static_cast<HBRUSH>(m_brBk.GetSafeHandle());
}
