#pragma once
// The tool bar: a row of command buttons laid out from a tool-bar resource (type 241: version,
// button width and height, count, then each button's command, 0 for a gap).

#include "framework/CControlBar.h"

#include <vector>

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar() = default;

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect borders = CRect(0, 0, 0, 0),
                  UINT id = AFX_IDW_TOOLBAR);
    BOOL LoadToolBar(UINT resourceId);
    int GetCount() const { return static_cast<int>(m_commands.size()); }
    UINT GetItemID(int index) const { return m_commands[index]; }

    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

protected:
    int BarHeight() override;

    // The bar paints its own face: the frame under it is never erased, and a flat tool bar leaves
    // its background to whoever is below.
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    // Fly-by help: the status bar shows the prompt of the button under the mouse.
    afx_msg void OnHotItemChange(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<UINT> m_commands;
};
