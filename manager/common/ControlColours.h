#pragma once
// The text colour, background colour and background brush that a control reflecting
// WM_CTLCOLOR hands back to the system.

#include "framework/Framework.h"

class CControlColours {
public:
    explicit CControlColours(COLORREF background);

    void SetText(COLORREF colour) { m_text = colour; }
    void SetBackground(COLORREF colour);
    COLORREF Text() const { return m_text; }
    COLORREF Background() const { return m_background; }

    // Sets the colours on the control's device context; the brush paints the rest.
    HBRUSH Apply(CDC* dc) const;

private:
    CBrush m_brush;
    COLORREF m_text = 0;
    COLORREF m_background;
};
