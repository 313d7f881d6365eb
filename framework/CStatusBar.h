/*
 * Declares the status bar; m_ids holds one id per pane, index 0 being the message pane, and
 * GetCount is their number.
 */
#pragma once
// The status bar: a message pane that stretches and one pane per indicator after it.

#include "framework/CControlBar.h"

#include <vector>

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar() = default;

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    BOOL SetIndicators(const UINT* ids, int count);
    BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);
    CString GetPaneText(int index) const;
    int GetCount() const { return static_cast<int>(m_ids.size()); }

    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

protected:
    // Computes the bar's height from its font.
    int BarHeight() override;
    void LayoutPanes();

    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnSetText(WPARAM, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<UINT> m_ids;
};
