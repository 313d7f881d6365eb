// Drag and drop in the device tree of the real main frame, with real mouse input through the X
// server: moves within a branch rewrite the group file and keep the device files, drops on another
// branch or on the dragged group's own subgroup change nothing, the right button cancels, and a
// cursor held below the tree scrolls it to a target out of sight.

#include "framework/Framework.h"
#include "manager/common/HMCommon.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMDeviceView.h"
#include "manager/shell/MainFrame.h"
#include "res/HollixManager/resource.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/harness/HxTest.h"
#include "tests/shell/FrameKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace dlgtest;

using shelltest::DeleteDataFiles;

namespace {

shelltest::TestApp theApp;
CMainFrame* g_frame = nullptr;

CHMDataManager* Data()
{
    return CHMDataManager::GetInstance();
}

std::string FileOf(int kind, const char* name)
{
    return hxtest::ReadFileBytes(std::string(Data()->GetDeviceFilePath(kind, name)));
}

std::string GroupFile(int kind)
{
    return hxtest::ReadFileBytes(std::string(Data()->GetGroupFilePath(kind)));
}

void MoveCursor(POINT at)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = ::MulDiv(at.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = ::MulDiv(at.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof input);
}

void Button(DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    ::SendInput(1, &input, sizeof input);
}

void Key(WORD key, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(::MapVirtualKeyA(key, 0));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &input, sizeof input);
}

class TreeDragTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW);
        PrepareProgram();
        g_frame = shelltest::OpenMainFrame(theApp);
        ASSERT_NE(g_frame, nullptr);
        g_frame->SetWindowPos(nullptr, 0, 0, 1000, 760, SWP_NOZORDER);
        g_frame->ShowWindow(SW_SHOW);
    }

    void SetUp() override
    {
        ASSERT_NE(g_frame, nullptr);
        DeleteDataFiles("DVI_*.dat");
        DeleteDataFiles("GRP_*.dat");
        g_frame->LoginOK();
        g_frame->SetForegroundWindow();
        hxtest::PumpMessages(200);
    }

    void TearDown() override
    {
        Key(VK_CONTROL, true);
        Button(MOUSEEVENTF_LEFTUP);
        hxtest::PumpMessages(100);
        if (g_frame->IsLoggedIn())
            g_frame->Logout();
    }

    static CHMDeviceView* Tree() { return dynamic_cast<CHMDeviceView*>(g_frame->GetView(1)); }
    static CTreeCtrlEx& Control() { return Tree()->GetTree(); }
    static HTREEITEM Find(const char* label) { return Tree()->FindItemByLabel(Tree()->GetRootItem(), label); }
    static std::string ParentOf(const char* label)
    {
        HTREEITEM item = Find(label);
        HTREEITEM parent = item != nullptr ? Control().GetParentItem(item) : nullptr;
        return parent != nullptr ? std::string(Control().GetItemText(parent)) : std::string();
    }

    static void NewGroupIn(HTREEITEM parent)
    {
        Control().SelectItem(parent);
        Tree()->NewGroup();
        Control().SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
    }

    static void AddRealDevice(const char* name, const char* ip)
    {
        DeviceInfo device;
        device.name = name;
        device.ip = ip;
        ASSERT_TRUE(Tree()->AddDevice(device, HM_NODE_REAL));
    }

    // The item's label in the tree's client area.
    static RECT LabelRect(const char* label)
    {
        RECT rect = {};
        HTREEITEM item = Find(label);
        memcpy(&rect, &item, sizeof item);
        Control().SendMessage(TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
        return rect;
    }

    static bool InSight(const char* label)
    {
        RECT rect = LabelRect(label);
        RECT client;
        Control().GetClientRect(&client);
        return rect.top >= client.top && rect.bottom <= client.bottom;
    }

    // The middle of an item's label on the screen.
    static POINT At(const char* label)
    {
        RECT rect = LabelRect(label);
        POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        ::ClientToScreen(Control().GetSafeHwnd(), &point);
        return point;
    }

    // Presses the left button on the item and moves far enough for the tree to start a drag.
    static void StartDrag(const char* label)
    {
        POINT from = At(label);
        MoveCursor(from);
        hxtest::PumpMessages(100);
        Button(MOUSEEVENTF_LEFTDOWN);
        for (int step = 1; step <= 4; ++step) {
            POINT next = {from.x + 4 * step, from.y + 3 * step};
            MoveCursor(next);
        }
        hxtest::PumpMessages(300);
    }

    // Holds the cursor over the item until the tree shows it as the drop target.
    static bool HoverOver(const char* label)
    {
        MoveCursor(At(label));
        return hxtest::WaitUntil(
            [&] {
                return reinterpret_cast<HTREEITEM>(Control().SendMessage(TVM_GETNEXTITEM, TVGN_DROPHILITE, 0)) ==
                       Find(label);
            },
            5000);
    }

    static void Drop()
    {
        Button(MOUSEEVENTF_LEFTUP);
        hxtest::PumpMessages(300);
    }
};

} // namespace

// A device dropped on another group of its branch moves there: the group file changes, the device
// file does not; the layout comes back after logout and login.
TEST_F(TreeDragTest, DeviceMovesIntoAnotherGroupOfItsBranch)
{
    NewGroupIn(Tree()->GetRealItem());
    NewGroupIn(Tree()->GetRealItem());
    AddRealDevice("d1", "10.50.0.1");
    std::string device = FileOf(DEVICE_KIND_REL, "d1");
    std::string groups = GroupFile(DEVICE_KIND_REL);
    StartDrag("d1");
    ASSERT_TRUE(HoverOver("New Device Group(2)"));
    Drop();
    EXPECT_EQ(ParentOf("d1"), "New Device Group(2)");
    EXPECT_NE(GroupFile(DEVICE_KIND_REL), groups);
    EXPECT_EQ(FileOf(DEVICE_KIND_REL, "d1"), device);
    g_frame->Logout();
    g_frame->LoginOK();
    EXPECT_EQ(ParentOf("d1"), "New Device Group(2)");
    EXPECT_EQ(ParentOf("New Device Group(2)"), "Devices");
}

// A drop on another branch, and a drag cancelled by the right button, leave the tree as it was.
TEST_F(TreeDragTest, OtherBranchesAndTheRightButtonChangeNothing)
{
    NewGroupIn(Tree()->GetRealItem());
    AddRealDevice("d2", "10.50.0.2");
    std::string groups = GroupFile(DEVICE_KIND_REL);
    StartDrag("d2");
    ASSERT_TRUE(HoverOver("Groups"));
    Drop();
    EXPECT_EQ(ParentOf("d2"), "Devices");

    StartDrag("d2");
    ASSERT_TRUE(HoverOver("New Device Group"));
    Button(MOUSEEVENTF_RIGHTDOWN);
    Button(MOUSEEVENTF_RIGHTUP);
    hxtest::PumpMessages(300);
    EXPECT_EQ(Control().SendMessage(TVM_GETNEXTITEM, TVGN_DROPHILITE, 0), 0) << "the drag did not end";
    Drop();
    EXPECT_EQ(ParentOf("d2"), "Devices");
    EXPECT_EQ(GroupFile(DEVICE_KIND_REL), groups);
}

// A group dropped on its own subgroup is refused with a message.
TEST_F(TreeDragTest, GroupOntoItsOwnSubgroupIsRefused)
{
    NewGroupIn(Tree()->GetRealItem());
    NewGroupIn(Find("New Device Group"));
    ASSERT_EQ(ParentOf("New Device Group(2)"), "New Device Group");
    Control().Expand(Find("New Device Group"), TVE_EXPAND);
    StartDrag("New Device Group");
    ASSERT_TRUE(HoverOver("New Device Group(2)"));
    bool done = RunSteps({
        Do([] { Button(MOUSEEVENTF_LEFTUP); }),
        [] {
            HWND box = FindPopup("cancelled");
            if (box == nullptr)
                return false;
            EXPECT_NE(PopupText(box).find("invalid drag & drop : destination can't be a child of source (infinite loop)"),
                      std::string::npos);
            Answer(box, IDOK);
            return true;
        },
    });
    EXPECT_TRUE(done);
    hxtest::PumpMessages(200);
    EXPECT_EQ(ParentOf("New Device Group"), "Devices");
    EXPECT_EQ(ParentOf("New Device Group(2)"), "New Device Group");
}

// Held below the tree's bottom edge, the cursor scrolls a long tree until a target out of sight
// shows, and the device can be dropped on it.
TEST_F(TreeDragTest, CursorBelowTheTreeScrollsToAnUnseenTarget)
{
    for (int i = 0; i < 60; ++i) {
        char name[8];
        wsprintfA(name, "s%02d", i);
        char ip[16];
        wsprintfA(ip, "10.51.0.%d", i + 1);
        AddRealDevice(name, ip);
    }
    NewGroupIn(Tree()->GetRealItem());
    Control().EnsureVisible(Find("s00"));
    hxtest::PumpMessages(200);
    ASSERT_FALSE(InSight("New Device Group")) << "the target must start out of sight";
    StartDrag("s00");
    RECT tree;
    Control().GetWindowRect(&tree);
    POINT below = {(tree.left + tree.right) / 2, tree.bottom + 30};
    MoveCursor(below);
    bool shown = hxtest::WaitUntil([] { return InSight("New Device Group"); }, 20000);
    ASSERT_TRUE(shown) << "the tree did not scroll";
    ASSERT_TRUE(HoverOver("New Device Group"));
    Drop();
    EXPECT_EQ(ParentOf("s00"), "New Device Group");
}

// Ctrl pressed during a drag opens or closes the target once a press, however many ticks it is
// held down.
TEST_F(TreeDragTest, CtrlTogglesTheTargetOncePerPress)
{
    NewGroupIn(Tree()->GetRealItem());
    AddRealDevice("inside", "10.52.0.1");
    Tree()->MoveBranch(Find("inside"), Find("New Device Group"));
    AddRealDevice("d5", "10.52.0.2");
    Control().Expand(Find("New Device Group"), TVE_COLLAPSE);
    auto expanded = [] { return (Control().GetItemState(Find("New Device Group"), TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
    ASSERT_FALSE(expanded());
    StartDrag("d5");
    ASSERT_TRUE(HoverOver("New Device Group"));
    for (bool open : {true, false}) {
        Key(VK_CONTROL, false);
        EXPECT_TRUE(hxtest::WaitUntil([] { return ::GetKeyState(VK_CONTROL) < 0; }, 5000)) << "Ctrl did not come";
        EXPECT_TRUE(hxtest::WaitUntil([&] { return expanded() == open; }, 5000)) << "Ctrl did not toggle to " << open;
        // Held for some twenty ticks of the drag, it keeps the target as it made it.
        bool steady = true;
        DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < 500) {
            hxtest::PumpMessages(10);
            steady = steady && expanded() == open;
        }
        EXPECT_TRUE(steady) << "the target flips while Ctrl is held";
        Key(VK_CONTROL, true);
        EXPECT_TRUE(hxtest::WaitUntil([] { return ::GetKeyState(VK_CONTROL) >= 0; }, 5000));
        hxtest::PumpMessages(200);   // some ticks of the drag see the key up
    }
    Button(MOUSEEVENTF_RIGHTDOWN);
    Button(MOUSEEVENTF_RIGHTUP);
    EXPECT_TRUE(hxtest::WaitUntil(
        [] { return Control().SendMessage(TVM_GETNEXTITEM, TVGN_DROPHILITE, 0) == 0; }, 5000));
    EXPECT_EQ(ParentOf("d5"), "Devices");
}
