// The hyperlink: its colours through the reflected colour message, its fitted size, hovering with
// the real cursor, and the browser command taken from a registered command line.

#include "framework/Framework.h"
#include "manager/common/HyperLink.h"
#include "tests/controls/ControlsTestRes.h"
#include "tests/controls/HostDialog.h"
#include "tests/harness/HxTest.h"

#include <gtest/gtest.h>

namespace {

// Sends the same request the system would and also expects the reply to leave a transparent
// background mode; the brush is returned only if asked for.
COLORREF AskTextColour(HWND dialog, HWND child, HBRUSH* brush = nullptr)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBRUSH answer = reinterpret_cast<HBRUSH>(
        ::SendMessageA(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child)));
    COLORREF colour = ::GetTextColor(dc);
    EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);
    ::DeleteDC(dc);
    if (brush)
        *brush = answer;
    return colour;
}

// The font is selected only for the measurement, and the old one is put back before the context is
// released.
SIZE TextExtent(HWND window, HFONT font, const char* text)
{
    HDC dc = ::GetDC(window);
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size = {};
    ::GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return size;
}

class HyperLinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dialog.Open());
        // The address is set before the control is taken over; the next test expects the empty
        // caption to show it.
        link.SetURL("http://127.0.0.1/hollix");
        ASSERT_TRUE(dialog.Attach(link, IDC_LINK));
        ASSERT_TRUE(dialog.Attach(centred, IDC_LINK_CENTRED));
        hxtest::PumpMessages(30);
    }
    void TearDown() override { dialog.DestroyWindow(); }

    HostDialog dialog{IDD_HYPERLINK};
    CHyperLink link;
    CHyperLink centred;
};

TEST_F(HyperLinkTest, EmptyCaptionShowsTheAddressFittedToIt)
{
    char text[128] = "";
    ::GetWindowTextA(link.m_hWnd, text, sizeof text);
    EXPECT_STREQ(text, "http://127.0.0.1/hollix");
    // SS_NOTIFY is the static style that makes the control report clicks.
    EXPECT_TRUE(::GetWindowLongA(link.m_hWnd, GWL_STYLE) & SS_NOTIFY);
    LOGFONTA description = {};
    HFONT font = reinterpret_cast<HFONT>(::SendMessageA(link.m_hWnd, WM_GETFONT, 0, 0));
    ::GetObjectA(font, sizeof description, &description);
    description.lfUnderline = TRUE;
    HFONT underlined = ::CreateFontIndirectA(&description);
    // The client size is compared with the extent of the address in the underlined version of the
    // control's font.
    SIZE extent = TextExtent(link.m_hWnd, underlined, text);
    ::DeleteObject(underlined);
    RECT rect;
    ::GetClientRect(link.m_hWnd, &rect);
    EXPECT_EQ(rect.right, extent.cx);
    EXPECT_EQ(rect.bottom, extent.cy);
}

TEST_F(HyperLinkTest, CentredLinkKeepsItsCentre)
{
    // The centred link's address is taken from its caption.
    EXPECT_EQ(centred.GetURL(), CString("Centred link"));
    RECT rect;
    ::GetWindowRect(centred.m_hWnd, &rect);
    ::MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    // The control's rectangle in the template, in dialog units; MapDialogRect turns it into pixels
    // so it can be compared with the shrunk window.
    RECT units = {10, 40, 160, 52};
    ::MapDialogRect(dialog.m_hWnd, &units);
    int centre = (units.left + units.right) / 2;
    EXPECT_LE(std::abs((rect.left + rect.right) / 2 - centre), 1);
    EXPECT_LT(rect.right - rect.left, units.right - units.left);
}

TEST_F(HyperLinkTest, ColoursFollowHoverAndVisit)
{
    HBRUSH brush = nullptr;
    // Unvisited text is RGB(0, 0, 238), and the hollow stock brush leaves the dialog background
    // showing through.
    EXPECT_EQ(AskTextColour(dialog.m_hWnd, link.m_hWnd, &brush), RGB(0, 0, 238));
    EXPECT_EQ(brush, static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH)));

    // The real cursor over the link, then away from it.
    RECT rect;
    ::GetWindowRect(link.m_hWnd, &rect);
    ::SetForegroundWindow(dialog.m_hWnd);
    ::SetCursorPos(rect.left + 3, rect.top + 3);
    // WaitUntil polls for up to 2 s while the move of the real cursor is processed; while hovering
    // the text turns red.
    EXPECT_TRUE(hxtest::WaitUntil([&] { return link.IsOverControl() != FALSE; }, 2000));
    EXPECT_EQ(AskTextColour(dialog.m_hWnd, link.m_hWnd), RGB(255, 0, 0));
    ::SetCursorPos(rect.left + 3, rect.bottom + 40);
    EXPECT_TRUE(hxtest::WaitUntil([&] { return link.IsOverControl() == FALSE; }, 2000));
    EXPECT_EQ(AskTextColour(dialog.m_hWnd, link.m_hWnd), RGB(0, 0, 238));
}

TEST_F(HyperLinkTest, EmptyAddressCountsAsOpened)
{
    // As with a ShellExecute result, values above 32 count as success, so 36 reads as opened
    // without launching anything.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(link.GotoURL("", SW_SHOW)), 36);
}

TEST_F(HyperLinkTest, BrowserCommandFromRegisteredLine)
{
    // A "%1" in the registered line is replaced by the address, losing any quotes around it; a
    // line without one gets the address appended after a space.
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"\"C:\\Browser\\browse.exe\" \"%1\"", "\"C:\\Browser\\browse.exe\" http://h/"},
        {"C:\\browse.exe -url %1", "C:\\browse.exe -url http://h/"},
        {"C:\\browse.exe", "C:\\browse.exe http://h/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CHyperLink::BrowserCommand(c.line, "http://h/"), CString(c.expected)) << c.line;
}

} // namespace
