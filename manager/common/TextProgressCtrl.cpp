/*
 * Keeps its own range, position and caption, and paints the whole control itself. SetPos, StepIt
 * and OffsetPos all go through one update that repaints only when the bar's pixel width changes.
 * OnPaint fills the done and remaining parts into a memory DC. It then draws the same centred text
 * twice, clipped to each part, so the text switches colour exactly at the bar edge.
 */
#include "manager/common/TextProgressCtrl.h"

#include "manager/common/MemDC.h"

#include <cstring>

namespace {

// Draws the centred text in one colour, only inside the part rectangle.
void DrawClipped(HDC dc, const CString& text, const CRect& client, const CRect& part, COLORREF colour)
{
    // SaveDC and RestoreDC undo the clip and the text colour, so the second call starts unclipped.
    int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, part.left, part.top, part.right, part.bottom);
    ::SetTextColor(dc, colour);
    CRect area = client;
    ::DrawTextA(dc, text, text.GetLength(), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::RestoreDC(dc, saved);
}

} // namespace

BEGIN_MESSAGE_MAP(CTextProgressCtrl, CProgressCtrl)
    ON_MESSAGE(WM_SETTEXT, &CTextProgressCtrl::OnSetText)
    ON_MESSAGE(WM_GETTEXT, &CTextProgressCtrl::OnGetText)
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CTextProgressCtrl::CTextProgressCtrl()
    : m_nPos(0), m_nStepSize(1), m_nMax(100), m_nMin(0), m_bShowText(TRUE), m_nBarWidth(-1),
      m_crBar(::GetSysColor(COLOR_HIGHLIGHT)), m_crBg(::GetSysColor(COLOR_WINDOW)),
      m_crText(::GetSysColor(COLOR_HIGHLIGHT)), m_crTextOnBar(::GetSysColor(COLOR_WINDOW))
{
}

CTextProgressCtrl::~CTextProgressCtrl() = default;

void CTextProgressCtrl::SetRange(int lower, int upper)
{
    m_nMin = lower;
    m_nMax = upper;
}

void CTextProgressCtrl::SetProgramColors()
{
    SetBarColor(RGB(0xE6, 0x70, 0x17));
    SetBgColor(RGB(0x82, 0x82, 0x82));
    SetTextColor(RGB(0xFA, 0xFA, 0xFA));
}

int CTextProgressCtrl::Scaled(int whole) const
{
    // Whole integers: "width x fraction, truncated" must not lose a pixel to rounding (37% of 200
    // is 74, which floating point can make 73.999...).
    if (m_nMax == m_nMin)
        return 0;   // an empty range would divide by zero: it shows an empty bar
    // 64-bit values keep whole times done from overflowing, e.g. range 10..60, position 35, width
    // 300: done 25, range 50, giving 300*25/50 = 150.
    long long done = static_cast<long long>(m_nPos) - m_nMin;
    long long range = static_cast<long long>(m_nMax) - m_nMin;
    // A position below lower (or a range changed under the position) draws an empty or full bar.
    if (done <= 0 || range < 0)
        return 0;
    if (done >= range)
        return whole;
    return static_cast<int>(whole * done / range);
}

int CTextProgressCtrl::SetPos(int position)
{
    // A position past the maximum wraps back to the minimum; a position below the minimum is kept
    // and draws an empty bar.
    if (position > m_nMax)
        position = m_nMin;
    // Without a window the position is not stored and -1 is returned.
    if (!m_hWnd)
        return -1;
    int previous = m_nPos;
    m_nPos = position;
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    int width = Scaled(client.Width());
    // m_nBarWidth starts at -1 and Scaled never returns a negative width, so the first SetPos
    // always repaints.
    if (width != m_nBarWidth) {
        m_nBarWidth = width;
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return previous;
}

int CTextProgressCtrl::StepIt()
{
    return SetPos(m_nPos + m_nStepSize);
}

int CTextProgressCtrl::OffsetPos(int amount)
{
    return SetPos(m_nPos + amount);
}

void CTextProgressCtrl::SetStep(int step)
{
    m_nStepSize = step;
}

void CTextProgressCtrl::SetShowText(BOOL show)
{
    if (m_hWnd && show != m_bShowText)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    m_bShowText = show;
}

LRESULT CTextProgressCtrl::OnSetText(WPARAM wParam, LPARAM lParam)
{
    // The default handler still stores the window text; painting and WM_GETTEXT use the copy kept
    // in m_strText.
    LRESULT result = DefWindowProc(WM_SETTEXT, wParam, lParam);
    LPCSTR text = reinterpret_cast<LPCSTR>(lParam);
    CString caption = text ? text : "";
    if (caption != m_strText) {
        m_strText = caption;
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    return result;
}

LRESULT CTextProgressCtrl::OnGetText(WPARAM wParam, LPARAM lParam)
{
    int maximum = static_cast<int>(wParam);
    LPSTR buffer = reinterpret_cast<LPSTR>(lParam);
    if (!buffer || maximum <= 0)
        return 0;
    // wParam is the buffer size: at most that many bytes are copied, and the count is returned.
    int count = m_strText.GetLength() < maximum ? m_strText.GetLength() : maximum;
    std::memcpy(buffer, static_cast<LPCSTR>(m_strText), count);
    if (count < maximum)
        buffer[count] = '\0';
    return count;
}

BOOL CTextProgressCtrl::OnEraseBkgnd(CDC* dc)
{
    UNUSED(dc);
    // Nothing is erased, because OnPaint covers the whole client area.
    return TRUE;
}

void CTextProgressCtrl::OnSize(UINT type, int cx, int cy)
{
    CProgressCtrl::OnSize(type, cx, cy);
    // Forces the next SetPos to repaint, since the same fraction now has a different width.
    m_nBarWidth = -1;
}

void CTextProgressCtrl::OnPaint()
{
    // Validates the update region whatever is drawn, so an empty range does not paint forever.
    CPaintDC paintDC(this);
    if (m_nMin >= m_nMax)
        return;
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    CMemDC dc(&paintDC);

    CRect bar = client;
    bar.right = bar.left + Scaled(client.Width());
    CRect rest = client;
    rest.left = bar.right;
    dc.FillSolidRect(&bar, m_crBar);
    dc.FillSolidRect(&rest, m_crBg);
    if (!m_bShowText)
        return;

    CString text;
    // The percentage uses the same truncation, e.g. position 50 in 0..200 shows 25%.
    int percent = Scaled(100);
    if (m_strText.IsEmpty())
        text.Format("%d%%", percent);
    else
        text.Format("%s  %d%%", static_cast<LPCSTR>(m_strText), percent);
    ::SetBkMode(dc.m_hDC, TRANSPARENT);
    DrawClipped(dc.m_hDC, text, client, bar, m_crTextOnBar);
    DrawClipped(dc.m_hDC, text, client, rest, m_crText);
}
