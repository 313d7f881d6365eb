/*
 * Lets each pane of a static splitter hold several views and swap which one is shown. Three maps
 * share the state: each view identifier maps to its pane and to its window, and each pane key maps
 * to the identifier last shown there. The shown view carries the pane's control id from
 * IdFromRowCol, and a hidden view carries 0, so GetPane and CreateView only see the shown window.
 * AddView hides the current view before it creates the new one, and SwitchView hides before it
 * shows.
 */
#include "manager/shell/HMSplitterWnd.h"

IMPLEMENT_DYNAMIC(CHMSplitterWnd, CSplitterWnd)

int CHMSplitterWnd::AddView(int row, int col, CRuntimeClass* viewClass, CCreateContext* context)
{
    // Hiding first clears the old view's pane id, so the view CreateView makes is the only window
    // holding it and GetPane below returns that view.
    int hidden = HideCurrentView(row, col);
    if (!CreateView(row, col, viewClass, CSize(10, 10), context)) {
        // On failure the hidden view is shown again and gets its pane id back.
        if (hidden != -1)
            ShowView(row, col, hidden);
        return -1;
    }
    // Identifiers start at 0 and the counter only moves after a successful creation, so a failed
    // AddView uses up no number. Numbers are never reused.
    int id = m_nextViewId;
    m_viewPane[id] = CPoint(row, col);
    m_viewWindow[id] = GetPane(row, col);
    ShowView(row, col, id);
    RedrawAll();
    ++m_nextViewId;
    return id;
}

void CHMSplitterWnd::ShowView(int row, int col, int viewId)
{
    CWnd* view = GetView(viewId);
    if (view == nullptr)
        return;
    // ShowView does not hide the pane's other views. Callers hide first, as AddView and SwitchView
    // do.
    m_paneView[PaneKey(row, col)] = viewId;
    ::SetWindowLongPtrA(view->GetSafeHwnd(), GWLP_ID, IdFromRowCol(row, col));
    view->ShowWindow(SW_SHOW);
    RedrawAll();
}

int CHMSplitterWnd::HideCurrentView(int row, int col)
{
    // The entry is left in the map after hiding, so a following ShowView overwrites it.
    auto it = m_paneView.find(PaneKey(row, col));
    if (it == m_paneView.end())
        return -1;
    CWnd* view = GetView(it->second);
    if (view != nullptr) {
        ::SetWindowLongPtrA(view->GetSafeHwnd(), GWLP_ID, 0);
        view->ShowWindow(SW_HIDE);
    }
    return it->second;
}

CWnd* CHMSplitterWnd::GetCurrentView(int row, int col, int* viewId)
{
    auto it = m_paneView.find(PaneKey(row, col));
    if (it == m_paneView.end())
        return nullptr;
    if (viewId != nullptr)
        *viewId = it->second;
    return GetView(it->second);
}

void CHMSplitterWnd::GetPaneFromViewID(int viewId, CPoint* pane)
{
    auto it = m_viewPane.find(viewId);
    if (it != m_viewPane.end() && pane != nullptr)
        *pane = it->second;
}

void CHMSplitterWnd::SwitchView(int viewId)
{
    if (GetView(viewId) == nullptr)
        return;
    CPoint pane;
    GetPaneFromViewID(viewId, &pane);
    // x holds the row and y the column, as AddView stored them.
    HideCurrentView(pane.x, pane.y);
    ShowView(pane.x, pane.y, viewId);
    // The panes are laid out again so the shown view takes its pane's size. Views are created at
    // 10 by 10.
    RecalcLayout();
}

CWnd* CHMSplitterWnd::GetView(int viewId)
{
    auto it = m_viewWindow.find(viewId);
    return it == m_viewWindow.end() ? nullptr : it->second;
}

void CHMSplitterWnd::RedrawAll()
{
    // Does nothing before the splitter window exists.
    if (GetSafeHwnd() != nullptr)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}
