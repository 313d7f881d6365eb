// The colour edit and colour static answer the dialog's colour requests themselves.

#include "framework/Framework.h"
#include "manager/common/ColorEdit.h"
#include "manager/common/ColorStatic.h"
#include "tests/controls/ControlsTestRes.h"
#include "tests/controls/HostDialog.h"
#include "tests/harness/HxTest.h"

#include <gtest/gtest.h>

namespace {

// The values the dialog's reply leaves behind: the text and background colours set on the device
// context, the colour of the returned brush, and the brush handle itself so a later test can check
// whether it was deleted.
struct Answer {
    COLORREF text;
    COLORREF background;
    COLORREF brush;
    HBRUSH handle;
};

// Asks the dialog for the colours of a child, as the system does before painting it.
Answer AskColours(HWND dialog, HWND child, UINT message)
{
    // A memory context compatible with the screen is enough for the handler to set colours on; it
    // is deleted once they have been read.
    HDC dc = ::CreateCompatibleDC(nullptr);
    // The request goes to the dialog, not to the child, as the system sends it, so the answer must
    // come from the child's own handling of its parent's colour request.
    HBRUSH brush = reinterpret_cast<HBRUSH>(
        ::SendMessageA(dialog, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child)));
    // Zeroed first, so lbColor reads 0 if GetObjectA fills nothing for the returned handle.
    LOGBRUSH info = {};
    ::GetObjectA(brush, sizeof info, &info);
    // The text and background colours are read only after the message returns, because the handler
    // sets them on this context.
    Answer answer = {::GetTextColor(dc), ::GetBkColor(dc), info.lbColor, brush};
    ::DeleteDC(dc);
    return answer;
}

// Reads one pixel of the window as it is shown, so the window must be visible and on top for the
// value to reflect its own painting.
COLORREF PixelOf(HWND window, int x, int y)
{
    HDC dc = ::GetDC(window);
    COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return colour;
}

class ColourTest : public testing::Test {
protected:
    // ASSERT here ends the test at once if the dialog cannot be created or either control cannot
    // be taken over.
    void SetUp() override
    {
        ASSERT_TRUE(dialog.Open());
        ASSERT_TRUE(dialog.Attach(edit, IDC_EDIT));
        ASSERT_TRUE(dialog.Attach(swatch, IDC_STATIC_SWATCH));
        ::SetWindowTextA(edit.m_hWnd, "read only");
    }
    void TearDown() override { dialog.DestroyWindow(); }

    HostDialog dialog{IDD_COLOURS};
    CColorEdit edit;
    CColorStatic swatch;
};

// The brush colour must match the background so the area beyond the text is painted in the same
// colour the text sits on.
TEST_F(ColourTest, EditAnswersItsColoursForEveryKind)
{
    edit.SetTextColor(0x9A4A18);
    edit.SetBkColor(0xF5E4DA);
    // A read-only edit asks as a static; editable and disabled ones ask otherwise: all get the same.
    for (UINT message : {WM_CTLCOLORSTATIC, WM_CTLCOLOREDIT}) {
        Answer a = AskColours(dialog.m_hWnd, edit.m_hWnd, message);
        EXPECT_EQ(a.text, 0x9A4A18u);
        EXPECT_EQ(a.background, 0xF5E4DAu);
        EXPECT_EQ(a.brush, 0xF5E4DAu);
    }
}

// With no colours set, the edit answers black text on a white brush and the swatch answers black
// on the system 3D face colour.
TEST_F(ColourTest, DefaultsAreBlackOnWhiteAndDialogFace)
{
    Answer e = AskColours(dialog.m_hWnd, edit.m_hWnd, WM_CTLCOLORSTATIC);
    EXPECT_EQ(e.text, 0u);
    EXPECT_EQ(e.brush, 0xFFFFFFu);
    Answer s = AskColours(dialog.m_hWnd, swatch.m_hWnd, WM_CTLCOLORSTATIC);
    EXPECT_EQ(s.text, 0u);
    EXPECT_EQ(s.brush, ::GetSysColor(COLOR_3DFACE));
}

TEST_F(ColourTest, NewBackgroundReplacesTheOldBrush)
{
    // SetBkColor is called on each concrete type, which is why the loop branches on the control
    // instead of calling it through CWnd.
    for (CWnd* control : {static_cast<CWnd*>(&edit), static_cast<CWnd*>(&swatch)}) {
        HBRUSH first = AskColours(dialog.m_hWnd, control->m_hWnd, WM_CTLCOLORSTATIC).handle;
        if (control == &edit) {
            edit.SetBkColor(0x00FF00);
            edit.SetBkColor(0x0000FF);
        } else {
            swatch.SetBkColor(0x00FF00);
            swatch.SetBkColor(0x0000FF);
        }
        Answer now = AskColours(dialog.m_hWnd, control->m_hWnd, WM_CTLCOLORSTATIC);
        EXPECT_EQ(now.brush, 0x0000FFu);
        // GetObjectType returns 0 for a handle that no longer names a GDI object, so the brush
        // from before the two changes must have been freed, not just the one in between.
        EXPECT_EQ(::GetObjectType(first), 0u) << "the first brush is deleted";
    }
}

TEST_F(ColourTest, ChangeShowsWithoutFurtherCalls)
{
    RECT client;
    ::GetClientRect(swatch.m_hWnd, &client);
    swatch.SetBkColor(0x00FF00);
    // Pumping lets the invalidation from SetBkColor be painted before the pixel is sampled.
    hxtest::PumpMessages(100);
    EXPECT_EQ(PixelOf(swatch.m_hWnd, client.right / 2, client.bottom / 2), 0x00FF00u);
    edit.SetBkColor(0xFFFFFF);
    hxtest::PumpMessages(100);
    ::GetClientRect(edit.m_hWnd, &client);
    // Sampled two pixels inside the bottom-right corner, away from the text at the left; client
    // still holds the edit's rectangle for the next check.
    EXPECT_EQ(PixelOf(edit.m_hWnd, client.right - 2, client.bottom - 2), 0xFFFFFFu)
        << "a read-only edit shows white, not grey";
    edit.SetBkColor(0x0000FF);
    hxtest::PumpMessages(100);
    EXPECT_EQ(PixelOf(edit.m_hWnd, client.right - 2, client.bottom - 2), 0x0000FFu);
}

} // namespace
