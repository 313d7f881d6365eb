/*
 * Builds on the common-controls status window. Pane 0 is the stretching message pane, and each
 * later pane is a fixed-width indicator at the right. SetIndicators and every resize call
 * LayoutPanes. OnUpdateCmdUI writes key names into the indicator panes, and WM_SETTEXT is
 * redirected to pane 0.
 */
#include "framework/CStatusBar.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
    ON_MESSAGE(WM_SETTEXT, &CStatusBar::OnSetText)
END_MESSAGE_MAP()

namespace {

// Width in pixels of each indicator pane.
const int kIndicatorWidth = 50;

// The text of a key indicator while its key is toggled on.
LPCSTR IndicatorText(UINT id, int* key)
{
    // An id that is not a key indicator gets key 0 and empty text, so its pane stays blank.
    switch (id) {
    case ID_INDICATOR_CAPS:
        *key = VK_CAPITAL;
        return "CAP";
    case ID_INDICATOR_NUM:
        *key = VK_NUMLOCK;
        return "NUM";
    case ID_INDICATOR_SCRL:
        *key = VK_SCROLL;
        return "SCRL";
    default:
        *key = 0;
        return "";
    }
}

} // namespace

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    if (parent == nullptr)
        return FALSE;
    // Keeps only the CBRS_ bits of style, then forces bottom alignment by clearing every other
    // alignment bit.
    m_dwStyle = (style & CBRS_ALL) | CBRS_ALIGN_BOTTOM;
    m_dwStyle &= ~(CBRS_ALIGN_ANY & ~CBRS_ALIGN_BOTTOM);
    // CCS_NOPARENTALIGN and CCS_NORESIZE stop the control from placing and sizing itself.
    return CWnd::CreateEx(0, STATUSCLASSNAMEA, nullptr, WindowStyle(style) | CCS_NOPARENTALIGN | CCS_NORESIZE, 0, 0,
                          0, 0, parent->m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    if (ids == nullptr || count <= 0 || count > 255)
        return FALSE;
    // The new ids replace any earlier set.
    m_ids.assign(ids, ids + count);
    LayoutPanes();
    return TRUE;
}

void CStatusBar::LayoutPanes()
{
    if (m_hWnd == nullptr || m_ids.empty())
        return;
    CRect client;
    GetClientRect(&client);
    std::vector<int> edges(m_ids.size());
    // Panes after the first have a fixed width, counted back from the right edge.
    int x = client.right;
    // SB_SETPARTS takes right edges, and -1 means the window's right side. Example: a right edge
    // of 500 with 3 panes gives edges 400, 450 and -1.
    for (size_t i = m_ids.size(); i-- > 1;) {
        edges[i] = (i + 1 == m_ids.size()) ? -1 : x;
        x -= kIndicatorWidth;
    }
    // A single pane stretches across the whole bar; a window too narrow for its indicators clamps
    // pane 0's edge to 0.
    edges[0] = m_ids.size() == 1 ? -1 : (x > 0 ? x : 0);
    SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    // DefWindowProc hands SB_SETTEXTA to the window's default handling, so this class's message
    // map is not consulted; a nonzero result means success.
    return DefWindowProc(SB_SETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

CString CStatusBar::GetPaneText(int index) const
{
    char text[512] = "";
    if (index >= 0 && index < GetCount()) {
        LRESULT length = SendMessage(SB_GETTEXTLENGTHA, static_cast<WPARAM>(index), 0);
        // The low word of SB_GETTEXTLENGTHA is the length. Text that would not fit the 512-byte
        // buffer with its terminator is returned as an empty string.
        if (LOWORD(length) < sizeof text)
            SendMessage(SB_GETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    }
    return CString(text);
}

// The window text is the message pane's text.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam)
{
    SetPaneText(0, reinterpret_cast<LPCSTR>(lParam));
    return TRUE;
}

int CStatusBar::BarHeight()
{
    HDC dc = ::GetDC(m_hWnd);
    // The height comes from the font the bar reports through WM_GETFONT, plus 8 pixels of padding.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return metrics.tmHeight + 8;
}

void CStatusBar::OnSize(UINT type, int cx, int cy)
{
    CControlBar::OnSize(type, cx, cy);
    LayoutPanes();
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    // Starts at 1 so the message pane is never touched. The low bit of GetKeyState is set while a
    // lock key is toggled on, and the text is set only when it changed.
    for (size_t i = 1; i < m_ids.size(); ++i) {
        int key = 0;
        LPCSTR text = IndicatorText(m_ids[i], &key);
        BOOL on = key != 0 && (::GetKeyState(key) & 1);
        CString shown = GetPaneText(static_cast<int>(i));
        if (shown != (on ? text : ""))
            SetPaneText(static_cast<int>(i), on ? text : "");
    }
}
