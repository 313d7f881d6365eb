/*
 * Edit control whose colours live in m_colours: setters store one and invalidate, and the
 * reflected colour message returns m_colours.Apply for the DC.
 */
#include "manager/common/ColorEdit.h"

BEGIN_MESSAGE_MAP(CColorEdit, CEdit)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CColorEdit::CColorEdit() : m_colours(0xFFFFFF)
{
}

CColorEdit::~CColorEdit() = default;

void CColorEdit::SetTextColor(COLORREF colour)
{
    m_colours.SetText(colour);
    Repaint();
}

void CColorEdit::SetBkColor(COLORREF colour)
{
    m_colours.SetBackground(colour);
    Repaint();
}

void CColorEdit::Repaint()
{
    // Before a window exists, only the stored colour changes.
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

HBRUSH CColorEdit::CtlColor(CDC* dc, UINT ctlColor)
{
    UNUSED(ctlColor);
    return m_colours.Apply(dc);
}
