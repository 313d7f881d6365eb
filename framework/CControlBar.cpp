/*
 * Places a bar inside its frame and refreshes its items at idle time. The frame's layout pass
 * sends WM_SIZEPARENT with the rectangle still free, and the bar takes its height from the top of
 * it, or from the bottom with CBRS_ALIGN_BOTTOM.
 */
#include "framework/CControlBar.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_SIZEPARENT, &CControlBar::OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    AFX_SIZEPARENTPARAMS* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    if (layout == nullptr || !IsWindowVisible())
        return 0;
    int height = BarHeight();
    RECT& room = layout->rect;
    int width = room.right - room.left;
    int top = room.top;
    // For example, with free top 0, bottom 400 and height 24, a bottom bar sits at 376 and leaves
    // bottom 376, while a top bar sits at 0 and leaves top 24.
    if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
        top = room.bottom - height;
        room.bottom -= height;
    } else {
        room.top += height;
    }
    // With a deferred-position handle the move joins that batch; without one the window moves at
    // once.
    if (layout->hDWP != nullptr)
        layout->hDWP = ::DeferWindowPos(layout->hDWP, m_hWnd, nullptr, room.left, top, width, height,
                                        SWP_NOZORDER | SWP_NOACTIVATE);
    else
        ::MoveWindow(m_hWnd, room.left, top, width, height, TRUE);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM disableIfNoHandler, LPARAM)
{
    if (!IsWindowVisible())
        return 0;
    CWnd* owner = GetParent();
    // Only a parent with a permanent CFrameWnd wrapper gets updates; any other parent is skipped.
    CFrameWnd* frame = owner != nullptr ? dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(owner->m_hWnd)) : nullptr;
    if (frame != nullptr)
        OnUpdateCmdUI(frame, static_cast<BOOL>(disableIfNoHandler));
    return 0;
}
