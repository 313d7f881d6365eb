// In-place cell editing of the list control and the header's pictures, in a real dialog.

#include "framework/Framework.h"
#include "manager/common/EditCell.h"
#include "manager/common/HeaderCtrlEx.h"
#include "manager/common/ListCtrlEx.h"
#include "tests/controls/ControlsTestRes.h"
#include "tests/controls/HostDialog.h"
#include "tests/harness/HxTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ListCtrlExTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Column 2 is only 4 pixels wide and column 3 is right-aligned; the 30 rows are enough for
        // the list to scroll, and column 2 holds no text.
        ASSERT_TRUE(dialog.Open());
        ASSERT_TRUE(dialog.Attach(list, IDC_LIST));
        list.InsertColumn(0, "Port", LVCFMT_LEFT, 60);
        list.InsertColumn(1, "Title", LVCFMT_LEFT, 120);
        list.InsertColumn(2, "Narrow", LVCFMT_LEFT, 4);
        list.InsertColumn(3, "Speed", LVCFMT_RIGHT, 80);
        for (int row = 0; row < 30; ++row) {
            list.InsertItem(row, std::to_string(row + 1).c_str());
            list.SetItemText(row, 1, ("console " + std::to_string(row + 1)).c_str());
            list.SetItemText(row, 3, "9600");
        }
        ::SetFocus(list.m_hWnd);
    }
    void TearDown() override { dialog.DestroyWindow(); }

    static std::string TextOf(HWND window)
    {
        char buffer[256] = "";
        ::GetWindowTextA(window, buffer, sizeof buffer);
        return buffer;
    }

    HostDialog dialog{IDD_LIST};
    CListCtrlEx list;
};

TEST_F(ListCtrlExTest, EditorOpensOverTheCellAndClosesOnFocusLoss)
{
    // Row 2 of column 1 holds "console 3" because rows are numbered from 1.
    CEditCell* editor = list.EditSubLabel(2, 1);
    ASSERT_NE(editor, nullptr);
    HWND editorWindow = editor->m_hWnd;
    EXPECT_EQ(list.GetCurrentEditor(), editor);
    EXPECT_EQ(::GetParent(editorWindow), list.m_hWnd);
    EXPECT_EQ(::GetDlgCtrlID(editorWindow), 1001);
    EXPECT_EQ(::GetFocus(), editorWindow);
    EXPECT_EQ(TextOf(editorWindow), "console 3");
    UINT code = static_cast<UINT>(::SendMessageA(editorWindow, WM_GETDLGCODE, 0, 0));
    EXPECT_EQ(code & (DLGC_WANTARROWS | DLGC_WANTTAB), static_cast<UINT>(DLGC_WANTARROWS | DLGC_WANTTAB));
    DWORD selection = static_cast<DWORD>(::SendMessageA(editorWindow, EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(selection), 0);
    // The whole text is selected on opening: "console 3" has 9 characters, so the selection runs
    // from 0 to 9.
    EXPECT_EQ(HIWORD(selection), 9);

    RECT cell, box;
    list.GetSubItemRect(2, 1, LVIR_BOUNDS, cell);
    ::GetWindowRect(editorWindow, &box);
    ::MapWindowPoints(nullptr, list.m_hWnd, reinterpret_cast<POINT*>(&box), 2);
    EXPECT_EQ(box.left, cell.left + 4);
    // The editor starts 4 pixels into the cell and is the column width of 120 minus 3.
    EXPECT_EQ(box.right, cell.left + 4 + 120 - 3);
    EXPECT_EQ(box.top, cell.top);

    // Typing goes into the editor; the owner reads it while the editor lives.
    for (char ch : std::string("X"))
        ::SendMessageA(editorWindow, WM_CHAR, static_cast<WPARAM>(ch), 1);
    EXPECT_EQ(TextOf(editorWindow), "X");
    ::SetFocus(dialog.Item(IDC_EDIT));
    hxtest::PumpMessages(20);
    EXPECT_EQ(list.GetCurrentEditor(), nullptr);
    EXPECT_FALSE(::IsWindow(editorWindow));
    EXPECT_EQ(std::string(list.GetItemText(2, 1)), "console 3");
}

TEST_F(ListCtrlExTest, NoEditorForNarrowOrMissingColumns)
{
    // No editor opens for the 4-pixel column, for column indexes 4 and -1 that don't exist, or for
    // row 99 of 30.
    EXPECT_EQ(list.EditSubLabel(0, 2), nullptr);
    EXPECT_EQ(list.EditSubLabel(0, 4), nullptr);
    EXPECT_EQ(list.EditSubLabel(0, -1), nullptr);
    EXPECT_EQ(list.EditSubLabel(99, 1), nullptr);
    EXPECT_EQ(list.GetCurrentEditor(), nullptr);
}

TEST_F(ListCtrlExTest, EditorTakesTheColumnAlignment)
{
    CEditCell* right = list.EditSubLabel(0, 3);
    ASSERT_NE(right, nullptr);
    EXPECT_TRUE(::GetWindowLongA(right->m_hWnd, GWL_STYLE) & ES_RIGHT);
    CEditCell* left = list.EditSubLabel(1, 1);
    ASSERT_NE(left, nullptr);
    // Opening a second editor makes it the current one.
    EXPECT_EQ(list.GetCurrentEditor(), left);
    EXPECT_FALSE(::GetWindowLongA(left->m_hWnd, GWL_STYLE) & (ES_RIGHT | ES_CENTER));
}

TEST_F(ListCtrlExTest, EditorGrowsWithItsTextUpToTheListEdge)
{
    CEditCell* editor = list.EditSubLabel(0, 0);
    ASSERT_NE(editor, nullptr);
    HWND window = editor->m_hWnd;
    RECT before;
    ::GetWindowRect(window, &before);
    RECT listClient;
    ::GetClientRect(list.m_hWnd, &listClient);
    ::MapWindowPoints(list.m_hWnd, nullptr, reinterpret_cast<POINT*>(&listClient), 2);
    int widest = 0;
    for (int i = 0; i < 120; ++i) {
        ::SendMessageA(window, WM_CHAR, 'W', 1);
        RECT now;
        ::GetWindowRect(window, &now);
        // Across 120 characters the width never shrinks and the right edge never passes the list's
        // client edge, where it ends.
        EXPECT_GE(now.right - now.left, widest);
        widest = now.right - now.left;
        EXPECT_LE(now.right, listClient.right);
    }
    EXPECT_GT(widest, before.right - before.left);
    RECT after;
    ::GetWindowRect(window, &after);
    EXPECT_EQ(after.right, listClient.right);
}

TEST_F(ListCtrlExTest, CellRightOfTheViewIsScrolledIn)
{
    // Widening column 1 to 600 pushes column 3 beyond the visible area, so EditSubLabel must
    // scroll it into view.
    list.SetColumnWidth(1, 600);
    CEditCell* editor = list.EditSubLabel(0, 3);
    ASSERT_NE(editor, nullptr);
    RECT box, client;
    ::GetWindowRect(editor->m_hWnd, &box);
    ::MapWindowPoints(nullptr, list.m_hWnd, reinterpret_cast<POINT*>(&box), 2);
    ::GetClientRect(list.m_hWnd, &client);
    EXPECT_GE(box.left, 0);
    EXPECT_LT(box.left, client.right);
    RECT cell;
    list.GetSubItemRect(0, 3, LVIR_BOUNDS, cell);
    // The cell rectangle is read after the scroll, so the 4-pixel offset holds in the scrolled
    // position.
    EXPECT_EQ(box.left, cell.left + 4);
}

TEST_F(ListCtrlExTest, ScrollingClosesTheEditorFirst)
{
    CEditCell* editor = list.EditSubLabel(1, 1);
    ASSERT_NE(editor, nullptr);
    HWND window = editor->m_hWnd;
    ::SendMessageA(list.m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
    hxtest::PumpMessages(20);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(list.GetCurrentEditor(), nullptr);
    // After the scroll the editor is gone and focus is back on the list.
    EXPECT_EQ(::GetFocus(), list.m_hWnd);
}

TEST_F(ListCtrlExTest, HeaderShowsPictureAndKeepsAlignment)
{
    CHeaderCtrlEx header;
    // Takes over the list's header with two 16-pixel images from IDB_SORT, using magenta as the
    // transparent colour.
    ASSERT_TRUE(header.Init(list.GetHeaderCtrlHandle(), IDB_SORT, 16, 2, RGB(255, 0, 255)));
    EXPECT_TRUE(::GetWindowLongA(header.m_hWnd, GWL_STYLE) & HDS_HOTTRACK);
    EXPECT_EQ(ImageList_GetImageCount(header.GetImageList()), 2);
    header.SetItemImage(0, 0);
    header.SetItemImage(3, 1);
    EXPECT_EQ(header.GetItemImage(0), 0);
    EXPECT_EQ(header.GetItemImage(3), 1);
    HDITEMA item = {};
    item.mask = HDI_FORMAT;
    header.GetItem(3, &item);
    EXPECT_TRUE(item.fmt & HDF_IMAGE);
    // Adding the image flag keeps the column's right justification.
    EXPECT_EQ(item.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);
    // Released, with its image list removed from the header window, before the local object goes
    // out of scope while the list still lives.
    header.UnsubclassWindow();
    ::SendMessageA(list.GetHeaderCtrlHandle(), HDM_SETIMAGELIST, 0, 0);

    CHeaderCtrlEx none;
    // Init fails for a null header handle.
    EXPECT_FALSE(none.Init(static_cast<HWND>(nullptr), IDB_SORT, 16, 2, RGB(255, 0, 255)));
}

} // namespace
