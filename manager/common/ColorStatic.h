#pragma once
// A static control painted in colours of its own (the colour swatches of the settings dialogs).

#include "framework/Framework.h"

class CColorStatic : public CStatic {
public:
    CColorStatic();
    ~CColorStatic() override;

    void SetTextColor(COLORREF colour);
    void SetBkColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_crText; }
    COLORREF GetBkColor() const { return m_crBk; }

protected:
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void Repaint();

    CBrush m_brBk;
    COLORREF m_crText;
    COLORREF m_crBk;
};
