#include "manager/common/HMSkinDialog.h"

BEGIN_MESSAGE_MAP(CHMSkinDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_MOVE()
END_MESSAGE_MAP()

CHMSkinDialog::CHMSkinDialog(UINT templateId, UINT backgroundId, CWnd* parent)
    : CDialog(templateId, parent), m_backgroundId(backgroundId)
{
}

BOOL CHMSkinDialog::OnInitDialog()
{
    BOOL result = CDialog::OnInitDialog();
    UseSolidFont();
    return result;
}

// The template's small face, where the system smooths it, draws one-pixel strokes as two columns
// of pale grey: a value in an enabled box looks disabled. The controls that draw in it draw the
// same face in whole pixels of their text colour, as the face's own small sizes are drawn.
void CHMSkinDialog::UseSolidFont()
{
    CFont* font = GetFont();
    LOGFONTA face = {};
    if (font == nullptr || !font->GetLogFont(&face))
        return;
    face.lfQuality = NONANTIALIASED_QUALITY;
    if (!m_solidFont.CreateFontIndirect(&face))
        return;
    HFONT shared = static_cast<HFONT>(font->GetSafeHandle());
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (reinterpret_cast<HFONT>(::SendMessageA(child, WM_GETFONT, 0, 0)) == shared)
            ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_solidFont.GetSafeHandle()), FALSE);
    }
}

void CHMSkinDialog::AddSkinButton(CHMBmpButton* button)
{
    // Shown before the dialog is, not on the first pass of the mouse; the picture also sizes the
    // control, and so the hit rectangle taken next.
    button->ShowCurrentPicture();
    m_buttons.push_back(button);
    UpdateHitRects();
}

void CHMSkinDialog::UpdateHitRects()
{
    for (CHMBmpButton* button : m_buttons) {
        if (button->GetSafeHwnd() == nullptr)
            continue;
        CRect rect;
        button->GetWindowRect(&rect);
        button->SetHitRect(rect.left, rect.top, rect.right, rect.bottom);
    }
}

void CHMSkinDialog::OnPaint()
{
    CPaintDC dc(this);
    if (m_background.GetSafeHandle() == nullptr && !m_background.LoadBitmap(m_backgroundId))
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc))
        return;
    BITMAP info;
    m_background.GetBitmap(&info);
    CBitmap* old = memory.SelectObject(&m_background);
    // The face covers the dialog whatever size its template takes on the system's font.
    CRect client;
    GetClientRect(&client);
    if (client.Width() == info.bmWidth && client.Height() == info.bmHeight) {
        dc.BitBlt(0, 0, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    } else {
        int oldMode = ::SetStretchBltMode(dc.m_hDC, HALFTONE);
        ::SetBrushOrgEx(dc.m_hDC, 0, 0, nullptr);
        ::StretchBlt(dc.m_hDC, 0, 0, client.Width(), client.Height(), memory.m_hDC, 0, 0, info.bmWidth,
                     info.bmHeight, SRCCOPY);
        ::SetStretchBltMode(dc.m_hDC, oldMode);
    }
    memory.SelectObject(old);
}

void CHMSkinDialog::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    UpdateHitRects();
}

// TRUE when the message lies over a disabled button and must not reach the dialog.
BOOL CHMSkinDialog::RelayMouse(MSG* msg)
{
    CPoint point(msg->pt);
    BOOL swallow = FALSE;
    for (CHMBmpButton* button : m_buttons) {
        if (button->GetSafeHwnd() == nullptr)
            continue;
        if (button->UpdateState(msg->message, point) && button->IsDisabled())
            swallow = TRUE;
    }
    return swallow;
}

BOOL CHMSkinDialog::PreTranslateMessage(MSG* msg)
{
    switch (msg->message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        if (RelayMouse(msg))
            return TRUE;
        break;
    case WM_KEYDOWN:
        if (msg->wParam == VK_ESCAPE) {
            OnEscapeKey();
            return TRUE;
        }
        if (msg->wParam == VK_RETURN && TakesEnter(msg)) {
            OnEnterKey();
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CDialog::PreTranslateMessage(msg);
}
