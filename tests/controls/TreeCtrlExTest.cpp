// The tree control's one-call insert and its item, children and branch copies, in a real dialog.

#include "framework/Framework.h"
#include "manager/common/TreeCtrlEx.h"
#include "tests/controls/ControlsTestRes.h"
#include "tests/controls/HostDialog.h"
#include "tests/harness/HxTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test gets a fresh dialog with the tree control bound to IDC_TREE.
class TreeCtrlExTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dialog.Open());
        ASSERT_TRUE(dialog.Attach(tree, IDC_TREE));
    }
    void TearDown() override { dialog.DestroyWindow(); }

    HTREEITEM Add(HTREEITEM parent, const char* text, int image, DWORD data)
    {
        // Appends under the parent, with the selected image one above the normal image, so Shape
        // shows pairs like [3,4].
        return tree.InsertItemEx(parent, TVI_LAST, text, image, image + 1, data);
    }

    // Text, images, bold and expanded state and data of the item, then its children in order.
    std::string Shape(HTREEITEM item)
    {
        // Renders an item and its whole subtree as text. For example, "leaf[3,4,50397707,bold]" is
        // text, image, selected image and data (0x0301020B in decimal), then the states that are
        // set.
        int image = 0, selected = 0;
        tree.GetItemImage(item, image, selected);
        // Only bold and expanded are asked for, so other states never show in the text.
        UINT state = tree.GetItemState(item, TVIS_BOLD | TVIS_EXPANDED);
        std::string text = std::string(tree.GetItemText(item)) + "[" + std::to_string(image) + "," +
                           std::to_string(selected) + "," + std::to_string(tree.GetItemData(item)) +
                           ((state & TVIS_BOLD) ? ",bold" : "") + ((state & TVIS_EXPANDED) ? ",open" : "") + "]";
        HTREEITEM child = tree.GetChildItem(item);
        if (!child)
            return text;
        text += "(";
        for (; child; child = tree.GetNextSiblingItem(child))
            text += Shape(child) + (tree.GetNextSiblingItem(child) ? " " : "");
        return text + ")";
    }

    HostDialog dialog{IDD_TREE};
    CTreeCtrlEx tree;
};

TEST_F(TreeCtrlExTest, InsertItemExSetsTextImagesAndData)
{
    HTREEITEM root = Add(TVI_ROOT, "Devices", 1, 0x01010104);
    // TVI_FIRST at the root puts this item ahead of "Devices", so it becomes the root item. Its
    // data 0x80000001 prints as 2147483649 because the item data is unsigned.
    HTREEITEM second = tree.InsertItemEx(TVI_ROOT, TVI_FIRST, "장비 그룹", 7, 8, 0x80000001);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(tree.GetRootItem(), second);
    EXPECT_EQ(Shape(root), "Devices[1,2,16843012]");
    EXPECT_EQ(Shape(second), "장비 그룹[7,8,2147483649]");

    // A long name survives reading and copying whole.
    std::string longName(700, 'n');
    HTREEITEM longItem = Add(TVI_ROOT, longName.c_str(), 0, 1);
    EXPECT_EQ(std::string(tree.GetItemText(longItem)), longName);
    EXPECT_EQ(std::string(tree.GetItemText(tree.CopyBranch(root, longItem))), longName);
}

TEST_F(TreeCtrlExTest, CopyBranchOfLeafAppendsOneEqualItem)
{
    HTREEITEM top = Add(TVI_ROOT, "top", 0, 0x100);
    Add(top, "first", 2, 0x0201010F);
    HTREEITEM leaf = Add(TVI_ROOT, "leaf", 3, 0x0301020B);
    tree.SetItemState(leaf, TVIS_BOLD, TVIS_BOLD);

    // The copy is appended as the last child of the destination and keeps the source's images,
    // data and bold state.
    HTREEITEM copy = tree.CopyBranch(top, leaf);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, leaf);
    EXPECT_EQ(tree.GetParentItem(copy), top);
    EXPECT_EQ(tree.GetNextSiblingItem(copy), nullptr);
    EXPECT_EQ(Shape(copy), Shape(leaf));
    EXPECT_EQ(Shape(leaf), "leaf[3,4,50397707,bold]");
    // top, first, leaf and the copy.
    EXPECT_EQ(tree.GetCount(), 4u);
}

TEST_F(TreeCtrlExTest, CopyBranchKeepsShapeOrderAndExpansion)
{
    HTREEITEM group = Add(TVI_ROOT, "group", 2, 0x0201010F);
    HTREEITEM a = Add(group, "a", 2, 0x0201010F);
    Add(a, "a1", 3, 0x0301020B);
    Add(group, "b", 3, 0x0301020B);
    tree.Expand(group, TVE_EXPAND);
    HTREEITEM target = Add(TVI_ROOT, "target", 1, 0x01010104);

    HTREEITEM copy = tree.CopyBranch(target, group);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Shape(copy), Shape(group));
    // The expanded state of "group" is copied; "a" was never expanded and stays closed in the
    // copy.
    EXPECT_EQ(Shape(copy), "group[2,3,33620239,open](a[2,3,33620239](a1[3,4,50397707]) b[3,4,50397707])");
    // The source stays where it was.
    EXPECT_EQ(tree.GetRootItem(), group);
    // Five items existed (group, a, a1, b, target) and the copy adds four.
    EXPECT_EQ(tree.GetCount(), 9u);
}

TEST_F(TreeCtrlExTest, NullArgumentsAndChildlessSourceChangeNothing)
{
    HTREEITEM a = Add(TVI_ROOT, "a", 0, 1);
    HTREEITEM b = Add(TVI_ROOT, "b", 0, 2);
    EXPECT_EQ(tree.CopyBranch(nullptr, a), nullptr);
    EXPECT_EQ(tree.CopyBranch(a, nullptr), nullptr);
    tree.CopyChildren(a, nullptr);
    tree.CopyChildren(nullptr, a);
    // b has no children, so there is nothing to copy under a.
    tree.CopyChildren(a, b);
    EXPECT_EQ(tree.GetCount(), 2u);
}

TEST_F(TreeCtrlExTest, CopyIntoOwnBranchIsRefused)
{
    HTREEITEM group = Add(TVI_ROOT, "group", 2, 1);
    HTREEITEM inner = Add(group, "inner", 2, 2);
    HTREEITEM deep = Add(inner, "deep", 3, 3);
    struct Case {
        const char* name;
        HTREEITEM dest;
        HTREEITEM source;
    } cases[] = {
        {"onto itself", group, group},
        {"onto a child", inner, group},
        {"onto a grandchild", deep, group},
        {"inner onto its child", deep, inner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copying a branch onto itself or anywhere below it is refused: CopyBranch answers null,
        // CopyChildren adds nothing, and the count stays at 3 after every case.
        EXPECT_EQ(tree.CopyBranch(c.dest, c.source), nullptr);
        tree.CopyChildren(c.dest, c.source);
        EXPECT_EQ(tree.GetCount(), 3u);
    }
    // Copying upwards is fine.
    HTREEITEM copy = tree.CopyBranch(group, deep);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(tree.GetParentItem(copy), group);
}

TEST_F(TreeCtrlExTest, WheelScrollsWithAndWithoutDragImage)
{
    HTREEITEM first = nullptr;
    // Sixty items are more than the control shows at once, so there is room to scroll.
    for (int i = 0; i < 60; ++i) {
        HTREEITEM item = Add(TVI_ROOT, ("item " + std::to_string(i)).c_str(), 0, i);
        if (!first)
            first = item;
    }
    CImageList drag;
    ASSERT_TRUE(drag.Create(16, 16, ILC_COLOR24, 1, 1));
    for (CImageList* image : {static_cast<CImageList*>(nullptr), &drag}) {
        SCOPED_TRACE(image ? "dragging" : "no drag");
        // The wheel is tried with the drag image unset and set; both must scroll.
        tree.m_pDragImage = image;
        tree.SelectSetFirstVisible(first);
        ASSERT_EQ(tree.GetFirstVisibleItem(), first);
        RECT rect;
        ::GetWindowRect(tree.m_hWnd, &rect);
        ::SendMessageA(tree.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA),
                       MAKELPARAM(rect.left + 10, rect.top + 10));
        hxtest::PumpMessages(50);
        EXPECT_NE(tree.GetFirstVisibleItem(), first);
    }
    // drag is local to the test, so the tree must not keep a pointer to it after the test body
    // ends.
    tree.m_pDragImage = nullptr;
}

} // namespace
