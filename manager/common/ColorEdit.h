#pragma once
// An edit box painted in colours of its own, also when it is read-only or disabled.

#include "manager/common/ControlColours.h"

class CColorEdit : public CEdit {
public:
    CColorEdit();
    ~CColorEdit() override;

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
