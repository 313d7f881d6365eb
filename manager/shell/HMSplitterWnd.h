#pragma once
// A static splitter whose panes each hold several views, one of them shown at a time.

#include "framework/Framework.h"
#include "framework/CSplitterWnd.h"

#include <map>

class CHMSplitterWnd : public CSplitterWnd {
    DECLARE_DYNAMIC(CHMSplitterWnd)
public:
    CHMSplitterWnd() = default;

    // The new view's identifier, or -1 (the pane then shows what it showed before).
    int AddView(int row, int col, CRuntimeClass* viewClass, CCreateContext* context);
    void ShowView(int row, int col, int viewId);
    // The identifier of the view hidden, or -1 when the pane showed none.
    int HideCurrentView(int row, int col);
    CWnd* GetCurrentView(int row, int col, int* viewId);
    void GetPaneFromViewID(int viewId, CPoint* pane);
    void SwitchView(int viewId);
    CWnd* GetView(int viewId);

private:
    // Row in the low 16 bits, column in the high 16 bits.
    static DWORD PaneKey(int row, int col) { return (DWORD)(row & 0xFFFF) | ((DWORD)(col & 0xFFFF) << 16); }
    void RedrawAll();

    std::map<int, CPoint> m_viewPane;
    std::map<DWORD, int> m_paneView;
    std::map<int, CWnd*> m_viewWindow;
    int m_nextViewId = 0;
};
