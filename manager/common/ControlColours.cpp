/*
 * Holds a control's text and background colours with a solid brush of the background, so the brush
 * Apply returns matches the background colour.
 */
#include "manager/common/ControlColours.h"

CControlColours::CControlColours(COLORREF background) : m_background(background)
{
    m_brush.CreateSolidBrush(background);
}

void CControlColours::SetBackground(COLORREF colour)
{
    m_background = colour;
    // A CBrush holds one handle, so the old brush is released before the new one is made.
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(colour);
}

HBRUSH CControlColours::Apply(CDC* dc) const
{
    dc->SetTextColor(m_text);
    dc->SetBkColor(m_background);
    return m_brush;
}
