/*
 * A form view that fills its client area with one colour and keeps its picture control in the
 * bottom-right corner, placed again on first update and on each resize. The mouse wheel moves the
 * vertical scroll position in steps of 6 through NextWheelPosition, which has no window state and
 * can be called on its own.
 */
#include "manager/shell/HMBasicView.h"

#include "res/HollixManager/resource.h"

IMPLEMENT_DYNCREATE(CHMBasicView, CFormView)

BEGIN_MESSAGE_MAP(CHMBasicView, CFormView)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

static const COLORREF kBasicBackground = RGB(100, 136, 206);

CHMBasicView::CHMBasicView() : CFormView(IDD_BASIC_VIEW)
{
}

void CHMBasicView::DoDataExchange(CDataExchange* dx)
{
    CFormView::DoDataExchange(dx);
    DDX_Control(dx, IDC_BASIC_PICTURE, m_picture);
}

void CHMBasicView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // By now DoDataExchange has bound the picture control, so it can be moved.
    PlacePicture();
}

void CHMBasicView::OnDraw(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, kBasicBackground);
}

void CHMBasicView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

void CHMBasicView::OnSize(UINT type, int cx, int cy)
{
    CFormView::OnSize(type, cx, cy);
    PlacePicture();
}

// Bottom-right corner, but never past the left or top edge when the pane is smaller.
void CHMBasicView::PlacePicture()
{
    // OnSize can come before the control is bound. Until then there is nothing to move.
    if (m_picture.GetSafeHwnd() == nullptr)
        return;
    CRect client, picture;
    GetClientRect(&client);
    m_picture.GetWindowRect(&picture);
    int x = client.Width() - picture.Width();
    int y = client.Height() - picture.Height();
    // Client 800x600 and picture 200x100 give (600, 500). With a 150-wide client, x is -50 and is
    // held at 0.
    m_picture.MoveWindow(x > 0 ? x : 0, y > 0 ? y : 0, picture.Width(), picture.Height(), TRUE);
}

int CHMBasicView::NextWheelPosition(int position, short delta, int limit)
{
    if (delta > 0)
        return position - 6 > 0 ? position - 6 : 0;
    int next = position + 6;
    if (next > limit - 1)
        next = limit - 1;
    return next > 0 ? next : 0;
}

BOOL CHMBasicView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    SCROLLINFO info = {};
    int limit = 0;
    if (GetScrollInfo(SB_VERT, &info, SIF_RANGE | SIF_PAGE))
        limit = info.nMax - static_cast<int>(info.nPage > 0 ? info.nPage - 1 : 0);
    int old = GetScrollPos(SB_VERT);
    int position = NextWheelPosition(old, delta, limit);
    if (position != old) {
        SetScrollPos(SB_VERT, position);
        // Shifts the contents by the difference, upward when the position grows.
        ScrollWindow(0, old - position);
    }
    // The base handler still gets the notch after the position has been moved here.
    return CFormView::OnMouseWheel(flags, delta, point);
}
