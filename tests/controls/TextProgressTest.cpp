// The text progress bar's drawn fraction, its text handling and its empty range.

#include "framework/Framework.h"
#include "manager/common/TextProgressCtrl.h"
#include "tests/controls/ControlsTestRes.h"
#include "tests/controls/HostDialog.h"
#include "tests/harness/HxTest.h"

#include <gtest/gtest.h>

namespace {

// The bar and background colours are fixed so that DrawnBar can count bar pixels from the left
// edge.
const COLORREF kBar = RGB(200, 0, 0);
const COLORREF kBack = RGB(255, 255, 255);

// Counts the paints the bar receives.
class CountingBar : public CTextProgressCtrl {
public:
    // Incremented once per WM_PAINT the bar handles.
    int paints = 0;

protected:
    // Counts the paint, then lets the control draw as usual.
    afx_msg void OnPaint()
    {
        ++paints;
        CTextProgressCtrl::OnPaint();
    }
    DECLARE_MESSAGE_MAP()
};

// Without this map entry, WM_PAINT would go straight to the base class and paints would never be
// counted.
BEGIN_MESSAGE_MAP(CountingBar, CTextProgressCtrl)
    ON_WM_PAINT()
END_MESSAGE_MAP()

class TextProgressTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dialog.Open());
        ASSERT_TRUE(dialog.Attach(bar, IDC_PROGRESS));
        // A 200-pixel client with the default range 0 to 100 makes the bar width twice the
        // position.
        SizeClient(200);
        bar.SetBarColor(kBar);
        bar.SetBgColor(kBack);
        // Text is off so that only bar and background pixels lie on the row that DrawnBar scans.
        bar.SetShowText(FALSE);
        // Lets the first paint finish before a test reads pixels.
        hxtest::PumpMessages(50);
    }
    void TearDown() override { dialog.DestroyWindow(); }

    // The control's client area made exactly width pixels wide (the frame comes on top).
    void SizeClient(int width)
    {
        RECT window, client;
        ::GetWindowRect(bar.m_hWnd, &window);
        ::GetClientRect(bar.m_hWnd, &client);
        // The frame's extra width is the window width minus the client width; adding it to the
        // wanted width makes the client exactly that wide. The client height is 20.
        int frameX = (window.right - window.left) - client.right;
        int frameY = (window.bottom - window.top) - client.bottom;
        ::SetWindowPos(bar.m_hWnd, nullptr, 0, 0, width + frameX, 20 + frameY, SWP_NOMOVE | SWP_NOZORDER);
    }

    COLORREF Pixel(int x)
    {
        hxtest::PumpMessages(30);
        HDC dc = ::GetDC(bar.m_hWnd);
        // Row 10 is the middle of the 20-pixel client.
        COLORREF colour = ::GetPixel(dc, x, 10);
        ::ReleaseDC(bar.m_hWnd, dc);
        return colour;
    }
    // Width of the filled part, read from the screen.
    int DrawnBar()
    {
        hxtest::PumpMessages(30);
        HDC dc = ::GetDC(bar.m_hWnd);
        int x = 0;
        // Counts bar-coloured pixels from x = 0 up to at most the 200-pixel width.
        while (x < 200 && ::GetPixel(dc, x, 10) == kBar)
            ++x;
        ::ReleaseDC(bar.m_hWnd, dc);
        return x;
    }

    HostDialog dialog{IDD_PROGRESS};
    CountingBar bar;
};

TEST_F(TextProgressTest, BarWidthFollowsPosition)
{
    struct Case {
        int position;
        int expectedPos;
        int width;
    } cases[] = {{37, 37, 74}, {100, 100, 200}, {101, 0, 0}, {50, 50, 100}, {-10, -10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        bar.SetPos(c.position);
        EXPECT_EQ(bar.GetPos(), c.expectedPos);
        EXPECT_EQ(DrawnBar(), c.width);
    }
}

// Ranges of tens of millions, as a large transfer counts bytes: width x done overflows 32 bits.
TEST_F(TextProgressTest, BarWidthWithLargeRanges)
{
    struct Case {
        int lower, upper, position;
        int width;
    } cases[] = {
        {0, 40000000, 10000000, 50},
        {0, 40000000, 37000000, 185},
        {0, 2000000000, 1999999999, 199},
        {-20000000, 20000000, 0, 100},
        {-2000000000, 2000000000, 1000000000, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        bar.SetRange(c.lower, c.upper);
        bar.SetPos(c.position);
        EXPECT_EQ(bar.GetPos(), c.position);
        EXPECT_EQ(DrawnBar(), c.width);
    }
}

TEST_F(TextProgressTest, SetPosAnswersPreviousAndSteps)
{
    // SetPos answers the previous position. StepIt answers 10 and moves to 15; OffsetPos answers
    // 15 and moves to 35.
    EXPECT_EQ(bar.SetPos(10), 0);
    bar.SetStep(5);
    EXPECT_EQ(bar.StepIt(), 10);
    EXPECT_EQ(bar.OffsetPos(20), 15);
    EXPECT_EQ(bar.GetPos(), 35);
    CTextProgressCtrl unattached;
    // With no window behind the control, SetPos answers -1.
    EXPECT_EQ(unattached.SetPos(5), -1);
}

TEST_F(TextProgressTest, RepaintsOnlyWhenTheBarWidthChanges)
{
    SizeClient(50);
    // In a 50-pixel client, 50% is 25 pixels; 51% is 25.5, which still truncates to 25.
    bar.SetPos(50);   // 25 pixels
    hxtest::PumpMessages(50);
    int paints = bar.paints;
    bar.SetPos(51);   // still 25 pixels
    hxtest::PumpMessages(50);
    EXPECT_EQ(bar.paints, paints);
    bar.SetPos(52);   // 26 pixels
    hxtest::PumpMessages(50);
    EXPECT_EQ(bar.paints, paints + 1);
}

TEST_F(TextProgressTest, ResizeRedrawsAtTheNewWidth)
{
    bar.SetPos(50);
    EXPECT_EQ(DrawnBar(), 100);
    // The position stays 50%, but the new 100-pixel client halves the bar to 50 pixels.
    SizeClient(100);
    bar.SetPos(50);
    EXPECT_EQ(DrawnBar(), 50);
}

TEST_F(TextProgressTest, TextOverBothPartsInTheirColours)
{
    bar.SetTextColor(RGB(0, 0, 255));
    bar.SetTextBkColor(RGB(0, 255, 0));
    bar.SetShowText(TRUE);
    bar.SetPos(50);
    hxtest::PumpMessages(50);
    // The centred "50%" crosses the bar edge: text pixels in both colours.
    int onBar = 0, onBack = 0;
    HDC dc = ::GetDC(bar.m_hWnd);
    for (int x = 60; x < 140; ++x) {
        for (int y = 2; y < 18; ++y) {
            COLORREF c = ::GetPixel(dc, x, y);
            onBar += c == RGB(0, 255, 0) && x < 100;
            onBack += c == RGB(0, 0, 255) && x >= 100;
        }
    }
    ::ReleaseDC(bar.m_hWnd, dc);
    EXPECT_GT(onBar, 0);
    EXPECT_GT(onBack, 0);
}

TEST_F(TextProgressTest, CaptionThroughWindowText)
{
    ::SetWindowTextA(bar.m_hWnd, "Copying");
    char buffer[16] = "xxxxxxxxxxxxxxx";
    // With a limit of 3, the control is expected to copy three characters and answer 3. The x's
    // filling the buffer show what was written; only the first three are compared.
    EXPECT_EQ(::SendMessageA(bar.m_hWnd, WM_GETTEXT, 3, reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_EQ(std::string(buffer, 3), "Cop");
    EXPECT_EQ(::SendMessageA(bar.m_hWnd, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 7);
    EXPECT_STREQ(buffer, "Copying");
    ::SendMessageA(bar.m_hWnd, WM_SETTEXT, 0, 0);
    EXPECT_EQ(::SendMessageA(bar.m_hWnd, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer)), 0);
}

TEST_F(TextProgressTest, EmptyRangeDrawsNothingAndSettlesThePaint)
{
    bar.SetPos(50);
    bar.SetRange(5, 5);
    // SetPos still answers the 50 set before the range shrank to a single value.
    EXPECT_EQ(bar.SetPos(5), 50);
    ::InvalidateRect(bar.m_hWnd, nullptr, FALSE);
    hxtest::PumpMessages(50);
    // No update region remains after the paint, so the paint validated the window even with
    // nothing to draw.
    EXPECT_FALSE(::GetUpdateRect(bar.m_hWnd, nullptr, FALSE));
    EXPECT_EQ(bar.GetPos(), 5);
}

} // namespace
