// A drag list in a real dialog, moved with real mouse input and with its Up and Down buttons.

#include "manager/telnet/config/ControlLayout.h"
#include "manager/telnet/config/DialogControlOps.h"
#include "tests/harness/HxTest.h"
#include "tests/term_dialog/ConfigDriver.h"
#include "tests/term_dialog/TermDialogTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace {

// The state that DragProc forwards messages to; it is null outside a test, so messages during
// creation and destruction are not forwarded.
DialogState* g_state = nullptr;
// Counts EVENT_VALCHANGE events from the drag list; SetUp resets it for each test.
int g_changes = 0;

void CountChanges(DialogControl*, DialogState*, void*, int event)
{
    if (event == EVENT_VALCHANGE)
        ++g_changes;
}

// WM_INITDIALOG arrives inside CreateDialogParamA, before SetUp has set g_state, so it is answered
// here.
INT_PTR CALLBACK DragProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG)
        return TRUE;
    if (g_state && g_state->hwnd == hwnd)
        return layout_handle_message(g_state, msg, wParam, lParam);
    return FALSE;
}

// Thread entry that runs the std::function whose address it is given. Drag waits for this thread,
// so the function outlives it.
DWORD WINAPI RunScript(LPVOID script)
{
    (*static_cast<std::function<void()>*>(script))();
    return 0;
}

// One synthetic mouse event at the current cursor position.
void Mouse(DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

class DragListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_LAYOUT_PROBE), nullptr, DragProc, 0);
        ASSERT_NE(m_dialog, nullptr);
        dialog_state_init(&m_dp);
        m_dp.hwnd = m_dialog;
        control_index_init(&m_index);
        dialog_state_add_index(&m_dp, &m_index);
        m_box = ctrl_box_create();
        ControlSet* set = ctrl_get_set(m_box.get(), "Probe", "", nullptr);
        m_ctrl = ctrl_add_draglist(set, "Order:", 'o', nullptr, CountChanges, 0);
        // The list box is 8 lines high, so it holds the five items, the placeholder row and the
        // row past it.
        m_ctrl->listbox.height = 8;
        LayoutCursor cp;
        cursor_init(&cp, m_dialog, 3, 3, 10);
        // Ids start at 100; the tests find the list at 101 and its Up and Down buttons at 102 and
        // 103.
        int id = 100;
        layout_control_set(&m_dp, &m_index, &cp, set, &id);
        const char* names[] = {"zero", "one", "two", "three", "four"};
        for (int i = 0; i < 5; ++i)
            dlg_list_add_with_id(m_ctrl, &m_dp, names[i], 10 + i);
        g_state = &m_dp;
        g_changes = 0;
        m_list = GetDlgItem(m_dialog, 101);
        ShowWindow(m_dialog, SW_SHOW);
        SetForegroundWindow(m_dialog);
        // Pumps messages until the dialog is visible, so activation and paint are handled before
        // any input is sent.
        cfgtest::RunSteps({[this] { return IsWindowVisible(m_dialog) != FALSE; }});
    }

    void TearDown() override
    {
        // Cleared first, so no message during teardown is forwarded to a state that is being
        // cleared.
        g_state = nullptr;
        control_index_clear(&m_index);
        dialog_state_clear(&m_dp);
        if (m_dialog)
            DestroyWindow(m_dialog);
    }

    std::vector<int> Ids()
    {
        std::vector<int> ids;
        int count = static_cast<int>(SendMessageA(m_list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            ids.push_back(dlg_list_get_id(m_ctrl, &m_dp, i));
        return ids;
    }

    // The centre of row index (rows past the last item included).
    POINT ItemCentre(int index)
    {
        RECT r = {};
        // Only row 0's rectangle is read, and rows are spaced by its height, so rows past the last
        // item work too. For example, with rows 13 pixels high, row 5's centre is at y 71 in the
        // list.
        SendMessageA(m_list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
        int height = r.bottom - r.top;
        POINT p = {(r.left + r.right) / 2, r.top + height * index + height / 2};
        ClientToScreen(m_list, &p);
        return p;
    }

    // Drags item from with the real mouse to the screen point to, while this thread serves the
    // dialog; true when the drop was seen.
    bool Drag(int from, POINT to)
    {
        POINT start = ItemCentre(from);
        int changesBefore = g_changes;
        // Shared between the script thread and this one.
        std::atomic<bool> done{false}, ok{false};
        HWND list = m_list;
        // The script runs on another thread: the input it injects is only handled while this
        // thread pumps messages in RunSteps.
        std::function<void()> script = [&] {
            auto count = [list] {
                DWORD_PTR n = 0;
                // A cross-thread send is served only when this thread pumps, so a timeout keeps
                // the script from hanging if the dialog stops pumping.
                SendMessageTimeoutA(list, LB_GETCOUNT, 0, 0, SMTO_NORMAL, 1000, &n);
                return static_cast<int>(n);
            };
            SetCursorPos(start.x, start.y);
            Mouse(MOUSEEVENTF_LEFTDOWN);
            // Past the drag threshold, until the placeholder item shows the drag has begun.
            bool begun = hxtest::WaitUntil([&] {
                // Static, so the jiggle carries on across calls; every move differs from the one
                // before it and counts as movement.
                static int step = 0;
                step = (step + 1) % 4;
                SetCursorPos(start.x + 6 + step * 2, start.y);   // along the item: the drag takes the item under it
                Mouse(MOUSEEVENTF_MOVE);
                // Six rows means the five items plus the placeholder row that appears while a drag
                // is running.
                return count() == 6;
            }, 10000);
            POINT p = start;
            // Five even moves to the target; for example, from y 20 to y 70 the cursor visits 30,
            // 40, 50, 60 and 70.
            for (int i = 1; i <= 5; ++i) {
                p.x = start.x + (to.x - start.x) * i / 5;
                p.y = start.y + (to.y - start.y) * i / 5;
                SetCursorPos(p.x, p.y);
                Mouse(MOUSEEVENTF_MOVE);
            }
            Mouse(MOUSEEVENTF_LEFTUP);
            // The drop is complete once the placeholder is gone and at least one change was
            // reported after the drag began.
            ok = begun && hxtest::WaitUntil([&] { return count() == 5 && g_changes > changesBefore; }, 10000);
            done = true;
        };
        HANDLE thread = CreateThread(nullptr, 0, RunScript, &script, 0, nullptr);
        // Serves the dialog, and the script's sends, until the script reports that it is done.
        cfgtest::RunSteps({[&] { return done.load(); }}, 30000);
        WaitForSingleObject(thread, 30000);
        CloseHandle(thread);
        return ok;
    }

    HWND m_dialog = nullptr;
    HWND m_list = nullptr;
    DialogState m_dp;
    ControlWindowIndex m_index;
    std::unique_ptr<ControlBox> m_box;
    DialogControl* m_ctrl = nullptr;
};

TEST_F(DragListTest, AnItemDraggedBelowTheLastGoesToTheEnd)
{
    // Item 1 dropped on the row past the last item moves to the end.
    ASSERT_TRUE(Drag(1, ItemCentre(5)));   // the placeholder row past the last item
    EXPECT_EQ(Ids(), (std::vector<int>{10, 12, 13, 14, 11}));
    EXPECT_EQ(g_changes, 1);
}

TEST_F(DragListTest, AnItemDroppedOnItsOwnPlaceKeepsTheOrderButReportsAChange)
{
    ASSERT_TRUE(Drag(2, ItemCentre(2)));
    EXPECT_EQ(Ids(), (std::vector<int>{10, 11, 12, 13, 14}));
    EXPECT_EQ(g_changes, 1);
}

TEST_F(DragListTest, UpAndDownMoveTheSelectedItem)
{
    HWND up = GetDlgItem(m_dialog, 102), down = GetDlgItem(m_dialog, 103);
    // Counts at this point: none. Two Downs bring it to 2, the Up to 3, and the Up on the first
    // item to 4.
    SendMessageA(down, BM_CLICK, 0, 0);   // nothing selected: a beep and no change
    EXPECT_EQ(g_changes, 0);
    SendMessageA(m_list, LB_SETCURSEL, 0, 0);
    SendMessageA(down, BM_CLICK, 0, 0);
    SendMessageA(down, BM_CLICK, 0, 0);
    EXPECT_EQ(Ids(), (std::vector<int>{11, 12, 10, 13, 14}));
    SendMessageA(up, BM_CLICK, 0, 0);
    EXPECT_EQ(Ids(), (std::vector<int>{11, 10, 12, 13, 14}));
    SendMessageA(m_list, LB_SETCURSEL, 0, 0);
    SendMessageA(up, BM_CLICK, 0, 0);   // already first: stays, still a change
    EXPECT_EQ(Ids(), (std::vector<int>{11, 10, 12, 13, 14}));
    EXPECT_EQ(g_changes, 4);
}

} // namespace
