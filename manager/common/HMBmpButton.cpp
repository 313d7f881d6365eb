/*
 * A static control that shows one of four bitmaps by state. The owning dialog gives it a hit
 * rectangle in screen coordinates and feeds it mouse messages through UpdateState, which chooses
 * normal, hover or pressed. The disabled state sticks: only SetDisabled enters or leaves it, and
 * while it holds, the mouse changes nothing.
 */
#include "manager/common/HMBmpButton.h"

CHMBmpButton::CHMBmpButton() = default;

CHMBmpButton::~CHMBmpButton() = default;

BOOL CHMBmpButton::SetBitmaps(int normalId, int hoverId, int pressedId, int disabledId)
{
    // Each CBitmap holds one handle, so the old set is released before the new one loads. The
    // result is TRUE whatever loads.
    m_bmpNormal.DeleteObject();
    m_bmpHover.DeleteObject();
    m_bmpPressed.DeleteObject();
    m_bmpDisabled.DeleteObject();
    m_bmpNormal.LoadBitmap(normalId);
    m_bmpHover.LoadBitmap(hoverId);
    m_bmpPressed.LoadBitmap(pressedId < 0 ? hoverId : pressedId);
    m_bmpDisabled.LoadBitmap(disabledId < 0 ? normalId : disabledId);
    // The control shows nothing of its own, and a picture it showed before went with the old set.
    ShowCurrentPicture();
    return TRUE;
}

CBitmap& CHMBmpButton::CurrentPicture()
{
    switch (m_nState) {
    case StateHover:
        return m_bmpHover;
    case StatePressed:
        return m_bmpPressed;
    case StateDisabled:
        return m_bmpDisabled;
    // StateNormal and any other value show the normal picture.
    default:
        return m_bmpNormal;
    }
}

void CHMBmpButton::ShowCurrentPicture()
{
    if (CurrentPicture().GetSafeHandle() != nullptr)
        SetPicture(CurrentPicture());
}

void CHMBmpButton::SetHitRect(int left, int top, int right, int bottom)
{
    m_nLeft = left;
    m_nTop = top;
    m_nRight = right;
    m_nBottom = bottom;
}

int CHMBmpButton::UpdateState(UINT message, CPoint point)
{
    // The rectangle is half open: a point on the right or bottom edge lies outside. E.g. with left
    // 10 and right 50, x = 50 misses.
    bool inside = point.x >= m_nLeft && point.x < m_nRight && point.y >= m_nTop && point.y < m_nBottom;
    if (!inside) {
        ShowNormal();
        // Leaving the button shows the normal picture; zero tells the dialog the point missed.
        return 0;
    }
    switch (message) {
    case WM_MOUSEMOVE:
    // A release over the button returns it to hover, since the mouse is still there.
    case WM_LBUTTONUP:
        ShowHover();
        break;
    case WM_LBUTTONDOWN:
        ShowPressed();
        break;
    default:
        ShowNormal();
        break;
    }
    // Nonzero even for a disabled button, whose picture Show leaves unchanged; the dialog uses
    // this to swallow clicks on it.
    return 1;
}

void CHMBmpButton::SetDisabled(BOOL disabled)
{
    if (disabled) {
        m_nState = StateDisabled;
        SetPicture(m_bmpDisabled);
        return;
    }
    // Enabling always shows the normal picture, even under the mouse; the next mouse message
    // corrects it.
    m_nState = StateNormal;
    SetPicture(m_bmpNormal);
}

BOOL CHMBmpButton::IsDisabled() const
{
    return m_nState == StateDisabled;
}

void CHMBmpButton::ShowNormal()
{
    Show(StateNormal, m_bmpNormal);
}

void CHMBmpButton::ShowHover()
{
    Show(StateHover, m_bmpHover);
}

void CHMBmpButton::ShowPressed()
{
    Show(StatePressed, m_bmpPressed);
}

void CHMBmpButton::Show(int state, CBitmap& picture)
{
    // Mouse-driven pictures never override the disabled one.
    if (m_nState == StateDisabled)
        return;
    m_nState = state;
    SetPicture(picture);
}

void CHMBmpButton::SetPicture(CBitmap& picture)
{
    // The static control never owns the picture: the button's four bitmaps live as long as it does.
    if (m_hWnd)
        ::SendMessageA(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture.GetSafeHandle()));
}
