/*
 * Lays out a fixed grid of child panes, each found by its control id, with a draggable bar between
 * neighbouring rows and columns. Every row and column is a Track holding an ideal, a minimum and a
 * current size. CreateStatic sizes the track vectors and CreateView records first ideal sizes and
 * creates the panes. RecalcLayout runs on each resize and each drag step; it turns ideals into
 * current sizes and moves the panes. A drag starts in OnLButtonDown, rewrites one ideal per mouse
 * move in OnMouseMove, and ends in OnLButtonUp or OnCancelMode.
 */
#include "framework/CSplitterWnd.h"

#include "framework/CView.h"
#include "framework/CFrameWnd.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CANCELMODE()
END_MESSAGE_MAP()

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int cols, DWORD style, UINT id)
{
    // The 1..16 limit matches IdFromRowCol's row*16+col packing; a 17th column would give cell
    // (0,16) the same id as cell (1,0).
    if (rows < 1 || cols < 1 || rows > 16 || cols > 16 || parent == nullptr)
        return FALSE;
    // assign discards any earlier tracks, so a second CreateStatic starts again with every ideal,
    // minimum and current at zero.
    m_rows.assign(rows, Track());
    m_cols.assign(cols, Track());
    LPCSTR className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1));
    // The border style belongs to the panes, not to the splitter itself.
    DWORD own = style & ~WS_BORDER;
    // The window starts with zero size, so panes are only placed once a WM_SIZE arrives;
    // WS_CLIPCHILDREN keeps OnPaint's fill off the panes.
    return CreateEx(0, className, "", own | WS_CLIPCHILDREN, 0, 0, 0, 0, parent->GetSafeHwnd(),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* viewClass, SIZE initialSize, CCreateContext* context)
{
    if (row < 0 || row >= GetRowCount() || col < 0 || col >= GetColumnCount() || viewClass == nullptr)
        return FALSE;
    // Only a zero ideal is filled in, so the first view in a row or column sets its size, and a
    // nonzero ideal set earlier through SetRowInfo or SetColumnInfo is kept.
    if (m_rows[row].ideal == 0)
        m_rows[row].ideal = initialSize.cy;
    if (m_cols[col].ideal == 0)
        m_cols[col].ideal = initialSize.cx;
    CObject* object = viewClass->CreateObject();
    // A class that is not a window is rejected; nothing else owns that object, so it is deleted
    // here.
    CWnd* window = dynamic_cast<CWnd*>(object);
    if (window == nullptr) {
        delete object;
        return FALSE;
    }
    // This rectangle is only the starting size; RecalcLayout moves and sizes the pane when the
    // layout next runs.
    CRect rect(0, 0, initialSize.cx, initialSize.cy);
    // A view that fails deletes itself as its window goes; one that never got a window does not.
    if (!window->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, rect, this, IdFromRowCol(row, col), context)) {
        if (window->GetSafeHwnd() == nullptr && dynamic_cast<CView*>(window) == nullptr)
            delete window;
        return FALSE;
    }
    return TRUE;
}

// An out-of-range row returns without writing, so the caller's variables keep whatever they held
// before the call.
void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const
{
    if (row < 0 || row >= GetRowCount())
        return;
    current = m_rows[row].current;
    minimum = m_rows[row].minimum;
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum)
{
    if (row < 0 || row >= GetRowCount())
        return;
    // Only the ideal changes; current sizes and pane positions follow at the next RecalcLayout,
    // which this method does not call.
    m_rows[row].ideal = ideal;
    m_rows[row].minimum = minimum;
}

void CSplitterWnd::GetColumnInfo(int col, int& current, int& minimum) const
{
    if (col < 0 || col >= GetColumnCount())
        return;
    current = m_cols[col].current;
    minimum = m_cols[col].minimum;
}

void CSplitterWnd::SetColumnInfo(int col, int ideal, int minimum)
{
    if (col < 0 || col >= GetColumnCount())
        return;
    m_cols[col].ideal = ideal;
    m_cols[col].minimum = minimum;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (GetSafeHwnd() == nullptr)
        return nullptr;
    // Panes are looked up among the child windows by id, so a cell without a view gives nullptr.
    HWND pane = ::GetDlgItem(GetSafeHwnd(), IdFromRowCol(row, col));
    return pane != nullptr ? CWnd::FromHandle(pane) : nullptr;
}

void CSplitterWnd::Distribute(std::vector<Track>& tracks, int length)
{
    // n tracks have n-1 bars between them. Example: length 300 over ideals 100, 250, 0 leaves 288;
    // track 0 gets 100, track 1 is capped to 188, and the last track gets 0.
    int left = length - SPLITTER_BAR * (static_cast<int>(tracks.size()) - 1);
    // When the window is smaller than its bars, every track ends up 0.
    if (left < 0)
        left = 0;
    for (size_t i = 0; i + 1 < tracks.size(); ++i) {
        int size = tracks[i].ideal;
        if (size > left)
            size = left;
        if (size < 0)
            size = 0;
        tracks[i].current = size;
        left -= size;
    }
    // The last track takes whatever is left, so growing the window grows only the last row or
    // column; minimums play no part here.
    tracks.back().current = left;
}

void CSplitterWnd::RecalcLayout()
{
    // m_rows and m_cols are filled together by CreateStatic, so an empty m_rows means the grid has
    // not been created yet.
    if (GetSafeHwnd() == nullptr || m_rows.empty())
        return;
    CRect client;
    GetClientRect(&client);
    Distribute(m_rows, client.Height());
    Distribute(m_cols, client.Width());
    int y = 0;
    for (int r = 0; r < GetRowCount(); ++r) {
        int x = 0;
        for (int c = 0; c < GetColumnCount(); ++c) {
            HWND pane = ::GetDlgItem(GetSafeHwnd(), IdFromRowCol(r, c));
            // A cell without a pane still keeps its space, so the panes after it stay in line.
            if (pane != nullptr)
                ::SetWindowPos(pane, nullptr, x, y, m_cols[c].current, m_rows[r].current,
                               SWP_NOZORDER | SWP_NOACTIVATE);
            // Adding the bar width leaves a gap after each track; the splitter's own background
            // shows there and is drawn as the bar.
            x += m_cols[c].current + SPLITTER_BAR;
        }
        y += m_rows[r].current + SPLITTER_BAR;
    }
    // Invalidate repaints the bar gaps at their new positions.
    Invalidate();
}

void CSplitterWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

void CSplitterWnd::OnPaint()
{
    PAINTSTRUCT ps;
    // Only the invalid part is filled; WS_CLIPCHILDREN clips out the panes, so this draws the bars
    // and any empty cells.
    HDC dc = ::BeginPaint(GetSafeHwnd(), &ps);
    ::FillRect(dc, &ps.rcPaint, ::GetSysColorBrush(COLOR_3DFACE));
    ::EndPaint(GetSafeHwnd(), &ps);
}

int CSplitterWnd::HitBar(CPoint point) const
{
    int y = 0;
    // Rows are tested first, so where a row bar crosses a column bar the row bar wins. Example:
    // rows of 100 and 200 put bar 0 at y 100 to 105.
    for (int r = 0; r + 1 < GetRowCount(); ++r) {
        y += m_rows[r].current;
        if (point.y >= y && point.y < y + SPLITTER_BAR)
            return r;
        y += SPLITTER_BAR;
    }
    int x = 0;
    for (int c = 0; c + 1 < GetColumnCount(); ++c) {
        x += m_cols[c].current;
        if (point.x >= x && point.x < x + SPLITTER_BAR)
            return 100 + c;
        x += SPLITTER_BAR;
    }
    return -1;
}

BOOL CSplitterWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    // Only the splitter's own client area is tested; over a pane the default cursor handling runs.
    if (hitTest == HTCLIENT && wnd == this) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        int bar = HitBar(point);
        if (bar >= 0) {
            ::SetCursor(::LoadCursor(nullptr, bar >= 100 ? IDC_SIZEWE : IDC_SIZENS));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CSplitterWnd::OnLButtonDown(UINT flags, CPoint point)
{
    // m_dragBar stays set for the whole drag and is -1 when the press missed every bar.
    m_dragBar = HitBar(point);
    if (m_dragBar < 0) {
        CWnd::OnLButtonDown(flags, point);
        return;
    }
    SetCapture();
}

// Moves the bar: the track before it takes the new size, never below its minimum.
void CSplitterWnd::OnMouseMove(UINT flags, CPoint point)
{
    // A drag is followed only while this window still holds the capture.
    if (m_dragBar < 0 || ::GetCapture() != GetSafeHwnd()) {
        CWnd::OnMouseMove(flags, point);
        return;
    }
    std::vector<Track>& tracks = m_dragBar >= 100 ? m_cols : m_rows;
    int index = m_dragBar >= 100 ? m_dragBar - 100 : m_dragBar;
    int start = 0;
    // start is the leading edge of the dragged track. Example: for column bar 1 with column 0 at
    // 100, start is 106, and a pointer at x 250 gives size 144.
    for (int i = 0; i < index; ++i)
        start += tracks[i].current + SPLITTER_BAR;
    int size = (m_dragBar >= 100 ? point.x : point.y) - start;
    if (size < tracks[index].minimum)
        size = tracks[index].minimum;
    if (size < 0)
        size = 0;
    // This writes the ideal, not the current size, so Distribute can still cap it to the space
    // left; later tracks keep their ideals and the last one absorbs the change.
    tracks[index].ideal = size;
    RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT flags, CPoint point)
{
    // A button release is swallowed only when it ends a drag.
    if (m_dragBar >= 0) {
        m_dragBar = -1;
        ::ReleaseCapture();
        return;
    }
    CWnd::OnLButtonUp(flags, point);
}

void CSplitterWnd::OnCancelMode()
{
    // A cancel, such as when the window loses capture, ends a drag the same way a button release
    // does.
    if (m_dragBar >= 0) {
        m_dragBar = -1;
        ::ReleaseCapture();
    }
    CWnd::OnCancelMode();
}
