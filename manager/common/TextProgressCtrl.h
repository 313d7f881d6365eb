#pragma once
// A progress bar that paints itself with its percentage (and a caption) readable across the bar edge.

#include "framework/Framework.h"
#include "framework/CProgressCtrl.h"

class CTextProgressCtrl : public CProgressCtrl {
public:
    CTextProgressCtrl();
    ~CTextProgressCtrl() override;

    void SetRange(int lower, int upper);
    int SetPos(int position);
    int StepIt();
    int OffsetPos(int amount);
    void SetStep(int step);
    void SetShowText(BOOL show);

    // The program's own look: an orange bar on grey, its text near white.
    void SetProgramColors();
    void SetBarColor(COLORREF colour) { m_crBar = colour; }
    void SetBgColor(COLORREF colour) { m_crBg = colour; }
    void SetTextColor(COLORREF colour) { m_crText = colour; }
    void SetTextBkColor(COLORREF colour) { m_crTextOnBar = colour; }
    COLORREF GetBarColor() const { return m_crBar; }
    COLORREF GetBgColor() const { return m_crBg; }
    COLORREF GetTextColor() const { return m_crText; }
    COLORREF GetTextBkColor() const { return m_crTextOnBar; }

    int GetPos() const { return m_nPos; }

protected:
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    // The done part of whole (a width, or 100 for the percentage), truncated.
    int Scaled(int whole) const;

    int m_nPos;
    int m_nStepSize;
    int m_nMax;
    int m_nMin;
    CString m_strText;
    BOOL m_bShowText;
    int m_nBarWidth;
    COLORREF m_crBar;
    COLORREF m_crBg;
    COLORREF m_crText;
    COLORREF m_crTextOnBar;
};
