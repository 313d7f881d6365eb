// Group tree files written from and read into a real tree control.
#include "tests/datastore/DatastoreTestKit.h"

#include "manager/common/TreeCtrlEx.h"

#include "tests/harness/HxTest.h"

#include <string>
#include <vector>

using dstest::DataStoreTest;
using dstest::StoredBytes;

namespace {

// Each data word carries the item's image index in its top byte, which Add extracts. For example,
// 0x0201010F shifted right by 24 gives image 2, and the same word in decimal is 33620239, as the
// group file writes it.
const DWORD kRealBranch = 0x01010104;
const DWORD kRealGroup = 0x0201010F;
const DWORD kRealDevice = 0x0301020B;
const DWORD kNtDevice = 0x0904020B;

// The fixture builds a hidden popup tree-view, attaches CTreeCtrlEx to it, and hangs a "Devices"
// branch under a top item. The tests save and load the subtree below m_branch and compare trees
// with Shape.
class GroupTreeTest : public DataStoreTest {
protected:
    void SetUp() override
    {
        DataStoreTest::SetUp();
        // The tree-view window class has to be registered through the common controls before
        // CreateWindowExA can make a WC_TREEVIEWA window.
        INITCOMMONCONTROLSEX init = {sizeof init, ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&init);
        m_window = CreateWindowExA(0, WC_TREEVIEWA, "", WS_POPUP | TVS_HASLINES, 0, 0, 300, 300, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(m_window, nullptr);
        // An ASSERT in SetUp ends the test when window creation or attaching fails, so no test
        // body runs against a tree without a window.
        ASSERT_TRUE(m_tree.Attach(m_window));
        m_top = Add(TVI_ROOT, "Hollix", 0x100);
        m_branch = Add(m_top, "Devices", kRealBranch);
    }
    void TearDown() override
    {
        // The wrapper is detached before the window is destroyed, so it no longer refers to the
        // window once the window is gone.
        m_tree.Detach();
        DestroyWindow(m_window);
    }

    HTREEITEM Add(HTREEITEM parent, const char* text, DWORD word)
    {
        // Casting to INT32 before the shift keeps the sign. A word with the top bit set, such as
        // 0x8904020B, therefore gives a negative image number, not 137.
        int image = static_cast<INT32>(word) >> 24;
        return m_tree.InsertItemEx(parent, TVI_LAST, text, image, image, word);
    }

    // Text, image and data word of the item, then its children in order.
    std::string Shape(HTREEITEM item)
    {
        int image = 0;
        int selected = 0;
        m_tree.GetItemImage(item, image, selected);
        std::string text = m_tree.GetItemText(item).str() + "[" + std::to_string(image) + "," +
                           std::to_string(selected) + "," +
                           std::to_string(static_cast<DWORD>(m_tree.GetItemData(item))) + "]";
        // A leaf prints as text[image,selected,word]; a parent adds its children inside
        // parentheses. Two trees give the same string only when text, images, words and child
        // order all match.
        HTREEITEM child = m_tree.GetChildItem(item);
        if (!child)
            return text;
        text += "(";
        for (; child; child = m_tree.GetNextSiblingItem(child))
            text += Shape(child) + (m_tree.GetNextSiblingItem(child) ? " " : "");
        return text + ")";
    }

    // Every test here that uses the fixture's kind DEVICE_KIND_REL saves and loads through this
    // one file in the data folder.
    std::string GroupFile() const { return DataPath("GRP_DVI_REL.dat"); }

    HWND m_window = nullptr;
    CTreeCtrlEx m_tree;
    HTREEITEM m_top = nullptr;
    HTREEITEM m_branch = nullptr;
};

} // namespace

TEST_F(GroupTreeTest, BranchIsWrittenAsTheEighteenLineLayoutAndReadBack)
{
    // A holds A1 and is followed by B, so the saved file has to step down twice, climb back up,
    // move sideways, and climb up again.
    HTREEITEM a = Add(m_branch, "A", kRealGroup);
    Add(a, "A1", kRealDevice);
    Add(m_branch, "B", kRealDevice);
    m_store.SaveGroupTree(DEVICE_KIND_REL, &m_tree, m_branch);

    // Each item is a LINK/NAME/ATTR block closed by [/DIVIDE-GRP]. Traced: A is CHILD of the
    // branch, A1 is CHILD of A, a bare PARENT returns to A's level, B is NEXT, a bare PARENT
    // returns to the branch, and LAST ends the file.
    std::vector<std::string> expected = {
        "GRP_DVI_LINK=CHILD", "GRP_DVI_NAME=A",  "GRP_DVI_ATTR=33620239", "[/DIVIDE-GRP]",
        "GRP_DVI_LINK=CHILD", "GRP_DVI_NAME=A1", "GRP_DVI_ATTR=50397707", "[/DIVIDE-GRP]",
        "GRP_DVI_LINK=PARENT", "[/DIVIDE-GRP]",  "GRP_DVI_LINK=NEXT",     "GRP_DVI_NAME=B",
        "GRP_DVI_ATTR=50397707", "[/DIVIDE-GRP]", "GRP_DVI_LINK=PARENT",  "[/DIVIDE-GRP]",
        "GRP_DVI_LINK=LAST", "[/DIVIDE-GRP]"};
    // With encipher false, StoredBytes gives the plain form, so the group file is expected
    // unenciphered.
    EXPECT_EQ(hxtest::ReadFileBytes(GroupFile()), StoredBytes(expected, false));

    // Loading into a second, empty "Devices" item lets Shape compare the rebuilt subtree against
    // the original.
    HTREEITEM copy = Add(m_top, "Devices", kRealBranch);
    m_store.LoadGroupTree(DEVICE_KIND_REL, &m_tree, copy);
    EXPECT_EQ(Shape(copy), Shape(m_branch));
    // The literal pins images 1, 2 and 3, taken from each word's top byte, together with the
    // decimal words.
    EXPECT_EQ(Shape(copy), "Devices[1,1,16843012](A[2,2,33620239](A1[3,3,50397707]) B[3,3,50397707])");
}

TEST_F(GroupTreeTest, EmptyBranchWritesOnlyTheLastRecord)
{
    // With no children below the branch, only the closing LAST record is written.
    m_store.SaveGroupTree(DEVICE_KIND_REL, &m_tree, m_branch);
    EXPECT_EQ(hxtest::ReadFileBytes(GroupFile()), "GRP_DVI_LINK=LAST\r\n[/DIVIDE-GRP]\r\n");
    m_store.LoadGroupTree(DEVICE_KIND_REL, &m_tree, m_branch);
    EXPECT_EQ(m_tree.GetChildItem(m_branch), nullptr);

    // A missing file reads as an empty branch.
    m_store.LoadGroupTree(DEVICE_KIND_VTL, &m_tree, m_branch);
    EXPECT_EQ(m_tree.GetChildItem(m_branch), nullptr);
    // Loading a kind whose file did not exist leaves that file in place at its path.
    EXPECT_TRUE(hxtest::FileExists(DataPath("GRP_DVI_VTL.dat")));
}

TEST_F(GroupTreeTest, DeepItemsNegativeWordsAndNamesWithEqualsSurvive)
{
    HTREEITEM g1 = Add(m_branch, "outer", kRealGroup);
    HTREEITEM g2 = Add(g1, "inner=group", kRealGroup);
    // This name holds an equals sign and non-ASCII bytes, and its word has the top bit set, so its
    // image is negative.
    Add(g2, "\xC0\xE5\xBA\xF1=1", 0x8904020B);
    Add(g1, "after", kNtDevice);
    // The plain number 7 here and DEVICE_KIND_NT below are both expected to use GRP_DVI_NT.dat.
    m_store.SaveGroupTree(7, &m_tree, m_branch);
    std::string file = hxtest::ReadFileBytes(DataPath("GRP_DVI_NT.dat"));
    // ATTR is written as a signed decimal: 0x8904020B read as a 32-bit signed number is
    // -1996226037.
    EXPECT_NE(file.find("GRP_DVI_ATTR=-1996226037\r\n"), std::string::npos);

    HTREEITEM copy = Add(m_top, "Devices", kRealBranch);
    m_store.LoadGroupTree(DEVICE_KIND_NT, &m_tree, copy);
    EXPECT_EQ(Shape(copy), Shape(m_branch));
}

TEST_F(GroupTreeTest, ReadingNeverClimbsAboveTheGivenItem)
{
    // The file opens with two PARENT records that would climb above m_branch, holds a stray
    // opening [DIVIDE-GRP] line, and gives Y the unparsable ATTR "x".
    ASSERT_TRUE(hxtest::WriteFileBytes(
        GroupFile(), StoredBytes({"GRP_DVI_LINK=PARENT", "[/DIVIDE-GRP]", "GRP_DVI_LINK=PARENT", "[/DIVIDE-GRP]",
                                  "GRP_DVI_LINK=NEXT", "GRP_DVI_NAME=X", "GRP_DVI_ATTR=50397707", "[/DIVIDE-GRP]",
                                  "[DIVIDE-GRP]", "GRP_DVI_LINK=CHILD", "GRP_DVI_NAME=Y", "GRP_DVI_ATTR=x",
                                  "[/DIVIDE-GRP]"},
                                 false)));
    m_store.LoadGroupTree(DEVICE_KIND_REL, &m_tree, m_branch);
    // Checking from m_top shows that X still lands under the branch and nothing is added beside
    // it. Y, read with ATTR "x", comes out with image and word 0.
    EXPECT_EQ(Shape(m_top), "Hollix[0,0,256](Devices[1,1,16843012](X[3,3,50397707](Y[0,0,0])))");
}
