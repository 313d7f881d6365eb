#pragma once
// A static control painted in colours of its own (the colour swatches of the settings dialogs).

#include "manager/common/ControlColours.h"

class CColorStatic : public CStatic {
public:
    CColorStatic();
    ~CColorStatic() override;

    void SetTextColor(COLORREF colour);
    void SetBkColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_colours.Text(); }
    COLORREF GetBkColor() const { return m_colours.Background(); }

protected:
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    DECLARE_MESSAGE_MAP()

private:
    void Repaint();

    CControlColours m_colours;
};
