// The command edit forwards real key presses and releases to its target and still edits its text.

#include "framework/Framework.h"
#include "manager/common/EditCmd.h"
#include "tests/controls/ControlsTestRes.h"
#include "tests/controls/HostDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One forwarded message: which of the two it was, the key code and the unchanged lParam flags.
struct Forwarded {
    UINT message;
    WPARAM key;
    LPARAM flags;
};

// Global because the window procedure has no fixture to write into; SetUp clears it before each
// test.
std::vector<Forwarded> g_forwarded;

// Records only the two forwarded messages and leaves everything else to the default procedure.
LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HM_KEYDOWN_ALL || message == WM_HM_KEYUP_ALL) {
        g_forwarded.push_back({message, wParam, lParam});
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

class EditCmdTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_forwarded.clear();
        WNDCLASSA cls = {};
        cls.lpfnWndProc = TargetProc;
        cls.hInstance = ::GetModuleHandleA(nullptr);
        cls.lpszClassName = "HxKeyTarget";
        ::RegisterClassA(&cls);
        targetWindow = ::CreateWindowA("HxKeyTarget", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                       cls.hInstance, nullptr);
        ASSERT_NE(targetWindow, nullptr);
        // The raw window is wrapped in a CWnd so it can be passed to SetTarget.
        ASSERT_TRUE(target.Attach(targetWindow));
        ASSERT_TRUE(dialog.Open());
        ASSERT_TRUE(dialog.Attach(edit, IDC_CMD));
        ::SetForegroundWindow(dialog.m_hWnd);
        ::SetFocus(edit.m_hWnd);
        // The dialog is brought to the front and the edit focused so the injected keys reach it;
        // pumping lets the focus change settle first.
        PumpPreTranslated(50);
    }
    void TearDown() override
    {
        dialog.DestroyWindow();
        // Detached first, so the CWnd no longer holds the handle when the window is destroyed by
        // handle.
        target.Detach();
        ::DestroyWindow(targetWindow);
    }

    void Type(BYTE vk)
    {
        Key(vk, true);
        Key(vk, false);
        // Injected keys are only queued, so they are pumped through pre-translation as the
        // programs' loops would; with no Shift the edit types lower case, so 'A' gives "a".
        PumpPreTranslated(60);
    }
    std::string Text() const
    {
        char buffer[128] = "";
        ::GetWindowTextA(edit.m_hWnd, buffer, sizeof buffer);
        return buffer;
    }
    int Count(UINT message, WPARAM key) const
    {
        int n = 0;
        for (const Forwarded& f : g_forwarded)
            n += f.message == message && f.key == key;
        return n;
    }

    HostDialog dialog{IDD_EDITCMD};
    CEditCmd edit;
    HWND targetWindow = nullptr;
    CWnd target;
};

// 'A' is typed with forwarding off and 'B' with forwarding on but no target; neither case forwards
// anything, and both letters still reach the edit.
TEST_F(EditCmdTest, NothingForwardedWhileOffOrWithoutTarget)
{
    Type('A');
    edit.SetForward(TRUE);
    Type('B');
    EXPECT_TRUE(g_forwarded.empty());
    EXPECT_EQ(Text(), "ab");
}

TEST_F(EditCmdTest, PressAndReleaseForwardedUnchanged)
{
    edit.SetTarget(&target);
    edit.SetForward(TRUE);
    Type('X');
    ASSERT_EQ(g_forwarded.size(), 2u);
    EXPECT_EQ(g_forwarded[0].message, static_cast<UINT>(WM_HM_KEYDOWN_ALL));
    EXPECT_EQ(g_forwarded[0].key, static_cast<WPARAM>('X'));
    // Bit 31 of lParam is the transition state: clear on a press, set on a release.
    EXPECT_EQ(g_forwarded[0].flags & 0x80000000, 0);
    EXPECT_EQ(g_forwarded[1].message, static_cast<UINT>(WM_HM_KEYUP_ALL));
    EXPECT_NE(g_forwarded[1].flags & 0x80000000, 0);
    EXPECT_EQ(Text(), "x");

    // Once forwarding is off again the count stays at 2 while the edit still types.
    edit.SetForward(FALSE);
    Type('Y');
    EXPECT_EQ(g_forwarded.size(), 2u);
    EXPECT_EQ(Text(), "xy");
}

TEST_F(EditCmdTest, EveryRepeatedPressIsForwardedWithItsFlags)
{
    edit.SetTarget(&target);
    edit.SetForward(TRUE);
    // Three presses without a release act as autorepeat, so each one types a letter.
    Key('R', true);
    Key('R', true);
    Key('R', true);
    Key('R', false);
    PumpPreTranslated(80);
    ASSERT_EQ(Count(WM_HM_KEYDOWN_ALL, 'R'), 3);
    EXPECT_EQ(Count(WM_HM_KEYUP_ALL, 'R'), 1);
    // The second and third presses come with the key already down.
    EXPECT_EQ(g_forwarded[0].flags & 0x40000000, 0);
    // Bit 30 of lParam is the previous key state, set from the second press onward.
    EXPECT_NE(g_forwarded[1].flags & 0x40000000, 0);
    EXPECT_EQ(Text(), "rrr");
}

TEST_F(EditCmdTest, SystemKeysAreNotForwarded)
{
    edit.SetTarget(&target);
    edit.SetForward(TRUE);
    // With Alt held, Q arrives as a system key, as does Alt itself, and neither is forwarded.
    Key(VK_MENU, true);
    Key('Q', true);
    Key('Q', false);
    Key(VK_MENU, false);
    PumpPreTranslated(80);
    EXPECT_EQ(Count(WM_HM_KEYDOWN_ALL, 'Q'), 0);
    EXPECT_EQ(Count(WM_HM_KEYUP_ALL, 'Q'), 0);
    EXPECT_EQ(Count(WM_HM_KEYDOWN_ALL, VK_MENU), 0);
}

} // namespace
