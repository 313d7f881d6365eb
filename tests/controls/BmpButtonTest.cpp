// The bitmap button in a skinned dialog that relays the mouse to it, driven with the real cursor and
// real button presses: its four pictures, the click command, and the swallowed click while disabled.

#include "framework/Framework.h"
#include "manager/common/HMBmpButton.h"
#include "tests/controls/ControlsTestRes.h"
#include "tests/controls/HostDialog.h"

#include <gtest/gtest.h>

namespace {

// Shown reads one pixel of a button and compares it with these colours, one for each picture.
const COLORREF kNormal = RGB(0, 0, 255);
const COLORREF kHover = RGB(0, 255, 0);
const COLORREF kPressed = RGB(255, 0, 0);
const COLORREF kDisabled = RGB(128, 128, 128);

// A dialog built the way every skinned dialog of the programs is.
class SkinDialog : public CDialog {
public:
    SkinDialog() : CDialog(IDD_BUTTONS)
    {
        a.SetBitmaps(IDB_BTN_NORMAL, IDB_BTN_HOVER, IDB_BTN_PRESSED, IDB_BTN_DISABLED);
        // b has no pressed or disabled picture (-1), so the tests can check both fallbacks.
        b.SetBitmaps(IDB_BTN_NORMAL, IDB_BTN_HOVER, -1, -1);
    }

    CHMBmpButton a;
    CHMBmpButton b;
    int clicksA = 0;
    int clicksB = 0;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        a.SubclassDlgItem(IDC_BUTTON_A, this);
        b.SubclassDlgItem(IDC_BUTTON_B, this);
        a.ShowNormal();
        b.ShowNormal();
        return TRUE;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Clicks are counted per button from the click notification each control sends.
        if (HIWORD(wParam) == STN_CLICKED && LOWORD(wParam) == IDC_BUTTON_A)
            ++clicksA;
        if (HIWORD(wParam) == STN_CLICKED && LOWORD(wParam) == IDC_BUTTON_B)
            ++clicksB;
        return CDialog::OnCommand(wParam, lParam);
    }

    BOOL PreTranslateMessage(MSG* msg) override
    {
        // The point comes from msg->pt in screen coordinates, matching the screen rectangle that
        // OnMove stores.
        if (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP) {
            CPoint point(msg->pt);
            for (CHMBmpButton* button : {&a, &b}) {
                // A mouse message inside a disabled button's hit rectangle stops here. The button
                // never receives it, so no click is sent.
                if (button->UpdateState(msg->message, point) && button->IsDisabled())
                    return TRUE;
            }
        }
        return CDialog::PreTranslateMessage(msg);
    }

    afx_msg void OnMove(int x, int y)
    {
        CDialog::OnMove(x, y);
        for (CHMBmpButton* button : {&a, &b}) {
            // A move can arrive before a button is subclassed, so buttons without a window are
            // skipped.
            if (!button->GetSafeHwnd())
                continue;
            CRect rect;
            ::GetWindowRect(button->m_hWnd, &rect);
            // The hit rectangle is kept in screen coordinates, so it has to follow every move of
            // the dialog.
            button->SetHitRect(rect.left, rect.top, rect.right, rect.bottom);
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SkinDialog, CDialog)
    ON_WM_MOVE()
END_MESSAGE_MAP()

class BmpButtonTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dialog.Create(IDD_BUTTONS, nullptr));
        ::SetWindowPos(dialog.m_hWnd, HWND_TOP, 60, 60, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
        ::SetForegroundWindow(dialog.m_hWnd);
        PumpPreTranslated(100);
    }
    void TearDown() override
    {
        // Releasing the mouse button stops a failed test from leaving it held down for the next
        // one.
        LeftButton(false);
        dialog.DestroyWindow();
    }

    static POINT Centre(HWND window)
    {
        RECT rect;
        ::GetWindowRect(window, &rect);
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    static COLORREF Shown(HWND window)
    {
        // The pause lets the repaint from the last state change finish before the pixel is read.
        PumpPreTranslated(30);
        HDC dc = ::GetDC(window);
        COLORREF colour = ::GetPixel(dc, 5, 5);
        ::ReleaseDC(window, dc);
        return colour;
    }
    void Hover(HWND window)
    {
        POINT p = Centre(window);
        MoveCursor(p.x, p.y);
        PumpPreTranslated(60);
    }
    void Press(bool down)
    {
        LeftButton(down);
        PumpPreTranslated(60);
    }

    SkinDialog dialog;
};

TEST_F(BmpButtonTest, HitRectangleExcludesRightAndBottomEdges)
{
    CHMBmpButton button;
    button.SetHitRect(10, 20, 30, 40);
    struct Case {
        int x, y;
        int inside;
    } cases[] = {{10, 20, 1}, {29, 39, 1}, {30, 25, 0}, {15, 40, 0}, {9, 25, 0}, {15, 19, 0}};
    // The rectangle is half-open: (29,39) is inside, x 30 or y 40 is outside, and so are points to
    // its left or above it.
    for (const Case& c : cases)
        EXPECT_EQ(button.UpdateState(WM_MOUSEMOVE, CPoint(c.x, c.y)) != 0, c.inside != 0) << c.x << "," << c.y;
}

TEST_F(BmpButtonTest, FourPicturesFollowTheRealMouse)
{
    HWND a = dialog.a.m_hWnd;
    EXPECT_EQ(Shown(a), kNormal);
    Hover(a);
    EXPECT_EQ(dialog.a.GetState(), CHMBmpButton::StateHover);
    EXPECT_EQ(Shown(a), kHover);
    Press(true);
    EXPECT_EQ(dialog.a.GetState(), CHMBmpButton::StatePressed);
    EXPECT_EQ(Shown(a), kPressed);
    Press(false);
    // Releasing over the button returns it to hover and sends exactly one click.
    EXPECT_EQ(dialog.a.GetState(), CHMBmpButton::StateHover);
    EXPECT_EQ(dialog.clicksA, 1);

    // Pressed without a pressed picture shows the hover one.
    HWND b = dialog.b.m_hWnd;
    Hover(b);
    // Moving onto b puts a back to its normal state and picture.
    EXPECT_EQ(dialog.a.GetState(), CHMBmpButton::StateNormal);
    EXPECT_EQ(Shown(a), kNormal);
    Press(true);
    EXPECT_EQ(dialog.b.GetState(), CHMBmpButton::StatePressed);
    EXPECT_EQ(Shown(b), kHover);
    Press(false);
    EXPECT_EQ(dialog.clicksB, 1);

    // Disabled: the disabled picture, or the normal one when none was given.
    dialog.a.SetDisabled(TRUE);
    dialog.b.SetDisabled(TRUE);
    EXPECT_EQ(Shown(a), kDisabled);
    // b has no disabled picture, so it shows its normal one.
    EXPECT_EQ(Shown(b), kNormal);
    dialog.b.SetDisabled(FALSE);
    // Enabling the button again returns it to the normal state.
    EXPECT_EQ(dialog.b.GetState(), CHMBmpButton::StateNormal);
}

TEST_F(BmpButtonTest, ClickOverDisabledButtonIsSwallowed)
{
    dialog.a.SetDisabled(TRUE);
    Hover(dialog.a.m_hWnd);
    Press(true);
    Press(false);
    // The disabled button counted no click and is still disabled.
    EXPECT_EQ(dialog.clicksA, 0);
    EXPECT_TRUE(dialog.a.IsDisabled());
    EXPECT_EQ(Shown(dialog.a.m_hWnd), kDisabled);

    dialog.a.SetDisabled(FALSE);
    // Past the double-click time, so the next press is a press and not a double click.
    PumpPreTranslated(::GetDoubleClickTime() + 50);
    Press(true);
    Press(false);
    // Once enabled, the same press and release gives exactly one click.
    EXPECT_EQ(dialog.clicksA, 1);
}

TEST_F(BmpButtonTest, HitRectangleFollowsTheDialog)
{
    POINT before = Centre(dialog.a.m_hWnd);
    ::SetWindowPos(dialog.m_hWnd, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PumpPreTranslated(60);
    POINT after = Centre(dialog.a.m_hWnd);
    ASSERT_NE(before.x, after.x);
    EXPECT_EQ(dialog.a.UpdateState(WM_MOUSEMOVE, CPoint(after)), 1);
    // After the move, only the new centre hits the rectangle; the old centre misses.
    EXPECT_EQ(dialog.a.UpdateState(WM_MOUSEMOVE, CPoint(before)), 0);
    Hover(dialog.a.m_hWnd);
    Press(true);
    Press(false);
    EXPECT_EQ(dialog.clicksA, 1);
}

TEST_F(BmpButtonTest, HoverStaysWhenTheCursorLeavesTheDialog)
{
    Hover(dialog.a.m_hWnd);
    RECT rect;
    ::GetWindowRect(dialog.m_hWnd, &rect);
    // Outside the dialog, the mouse messages go to other windows, so no relayed move clears the
    // hover.
    MoveCursor(rect.right + 100, rect.bottom + 100);
    PumpPreTranslated(60);
    EXPECT_EQ(dialog.a.GetState(), CHMBmpButton::StateHover);
    EXPECT_EQ(Shown(dialog.a.m_hWnd), kHover);
}

} // namespace
