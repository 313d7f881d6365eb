// The panes of the real main frame, built in this program from the program's own resources, with
// the data store of the test's program folder: device tree, port list, memo pane and dialog,
// splitter views and the frame's own rules.

#include "framework/Framework.h"
#include "manager/common/HMCommon.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMDeviceView.h"
#include "manager/devices/HMMemoDlg.h"
#include "manager/devices/HMMemoView.h"
#include "manager/devices/HMPortView.h"
#include "manager/shell/HMBasicView.h"
#include "manager/shell/HMShellDefs.h"
#include "manager/shell/HMSplitterWnd.h"
#include "manager/shell/HMTopWindow.h"
#include "manager/shell/MainFrame.h"
#include "manager/common/HMConsoleMessages.h"
#include "manager/telnet/session/HMConsoleSession.h"
#include "manager/telnet/console/HMConsoleView.h"
#include "res/HollixManager/resource.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/harness/HxTest.h"
#include "tests/shell/FrameKit.h"
#include "tests/shell/RecordingSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

using shelltest::DeleteDataFiles;
using shelltest::StoreDevice;

namespace {

shelltest::TestApp theApp;
CMainFrame* g_frame = nullptr;

CHMDataManager* Data()
{
    return CHMDataManager::GetInstance();
}

bool DeviceFileExists(int kind, const char* name)
{
    return hxtest::FileExists(static_cast<const char*>(Data()->GetDeviceFilePath(kind, name)));
}

void StorePort(const char* device, const char* ip, const char* title)
{
    PortInfo port;
    port.Reset();
    port.benable = "1";
    port.protocol = "0";
    port.destport = "4001";
    port.porttitle = title;
    port.device_ip = ip;
    ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_REL, device, port));
}

MSG KeyMessage(HWND window, WPARAM key)
{
    MSG msg = {};
    msg.hwnd = window;
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    return msg;
}

class PaneTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW);
        Data()->InitDataFolders();
        g_frame = shelltest::OpenMainFrame(theApp);
        ASSERT_NE(g_frame, nullptr);
        g_frame->ShowWindow(SW_SHOW);
    }

    void SetUp() override
    {
        ASSERT_NE(g_frame, nullptr);
        DeleteDataFiles("DVI_*.dat");
        DeleteDataFiles("GRP_*.dat");
    }

    void TearDown() override
    {
        if (g_frame->IsLoggedIn())
            g_frame->Logout();
    }

    CHMDeviceView* Tree() { return dynamic_cast<CHMDeviceView*>(g_frame->GetView(HM_PANE_DEVICE_TREE)); }
    CHMPortView* Ports() { return dynamic_cast<CHMPortView*>(g_frame->GetView(HM_PANE_PORT_LIST)); }
    CHMMemoView* Memo() { return dynamic_cast<CHMMemoView*>(g_frame->GetView(HM_PANE_MEMO)); }

    HTREEITEM Find(const char* label) { return Tree()->FindItemByLabel(Tree()->GetRootItem(), label); }
    // A device added as the Add Device commands add one: its name and address alone.
    bool AddRealDevice(const char* name, const char* ip)
    {
        DeviceInfo device;
        device.name = name;
        device.ip = ip;
        return Tree()->AddDevice(device, HM_NODE_REAL) != FALSE;
    }
    void Select(HTREEITEM item) { Tree()->GetTree().SelectItem(item); }
    // Ends a label edit the way Escape does.
    void CancelEdit()
    {
        HWND edit = reinterpret_cast<HWND>(Tree()->GetTree().SendMessage(TVM_GETEDITCONTROL, 0, 0));
        if (edit != nullptr) {
            MSG escape = KeyMessage(edit, VK_ESCAPE);
            Tree()->PreTranslateMessage(&escape);
        }
    }
};

TEST_F(PaneTest, FrameGivesEachPaneByIndex)
{
    EXPECT_NE(Tree(), nullptr);
    EXPECT_NE(Ports(), nullptr);
    EXPECT_NE(Memo(), nullptr);
    EXPECT_NE(dynamic_cast<CHMConsoleView*>(g_frame->GetView(HM_PANE_CONSOLE)), nullptr);
    EXPECT_EQ(g_frame->GetView(HM_PANE_RIGHT), g_frame->GetView(HM_PANE_CONSOLE));
    EXPECT_EQ(g_frame->GetView(0), nullptr);
    EXPECT_EQ(g_frame->GetView(6), nullptr);
}

TEST_F(PaneTest, LoginBuildsTheTreeAndGroupsComeBackAfterLogout)
{
    g_frame->LoginOK();
    CTreeCtrlEx& tree = Tree()->GetTree();
    EXPECT_EQ(tree.GetCount(), 4u);
    HTREEITEM devices = Find("Devices");
    ASSERT_NE(devices, nullptr);
    EXPECT_EQ(tree.GetParentItem(Find("NT Device")), devices);
    EXPECT_EQ(tree.GetParentItem(Find("Groups")), Tree()->GetRootItem());

    for (const char* expected : {"New Device Group", "New Device Group(2)", "New Device Group(3)"}) {
        Select(Find("Devices"));
        Tree()->NewGroup();
        CancelEdit();
        EXPECT_NE(Find(expected), nullptr) << expected;
    }
    g_frame->Logout();
    EXPECT_EQ(tree.GetCount(), 0u);
    g_frame->LoginOK();
    EXPECT_EQ(tree.GetCount(), 7u);
    EXPECT_NE(Find("New Device Group(3)"), nullptr);
    EXPECT_EQ(tree.GetParentItem(Find("NT Device")), Find("Devices"));
}

// Whether the window is the pane of the index or inside it.
bool PaneHolds(int index, HWND window)
{
    CWnd* pane = g_frame->GetView(index);
    if (pane == nullptr || window == nullptr)
        return false;
    return pane->GetSafeHwnd() == window || ::IsChild(pane->GetSafeHwnd(), window);
}

TEST_F(PaneTest, LoginFocusesTheTreeAndF6WalksThePanesBothWays)
{
    Ports()->SetFocus();
    ASSERT_TRUE(PaneHolds(HM_PANE_PORT_LIST, ::GetFocus()));
    g_frame->LoginOK();
    EXPECT_TRUE(PaneHolds(HM_PANE_DEVICE_TREE, ::GetFocus()));

    const struct {
        UINT command;
        int pane;
    } steps[] = {
        {ID_NEXT_PANE, HM_PANE_PORT_LIST}, {ID_PREV_PANE, HM_PANE_DEVICE_TREE}, {ID_PREV_PANE, HM_PANE_RIGHT},
        {ID_PREV_PANE, HM_PANE_MEMO},      {ID_NEXT_PANE, HM_PANE_RIGHT},       {ID_NEXT_PANE, HM_PANE_DEVICE_TREE},
    };
    for (const auto& step : steps) {
        g_frame->SendMessage(WM_COMMAND, step.command, 0);
        EXPECT_TRUE(PaneHolds(step.pane, ::GetFocus())) << "command " << step.command << " to pane " << step.pane;
    }
}

// F6 pressed in a pane reaches the frame's accelerator through the message pump's walk, though the
// panes are forms that take keys for their own controls.
TEST_F(PaneTest, F6KeyInAPaneMovesTheFocus)
{
    g_frame->LoginOK();
    HWND focus = ::GetFocus();
    ASSERT_TRUE(PaneHolds(HM_PANE_DEVICE_TREE, focus));
    MSG f6 = KeyMessage(focus, VK_F6);
    EXPECT_TRUE(CWnd::WalkPreTranslateTree(nullptr, &f6));
    EXPECT_TRUE(PaneHolds(HM_PANE_PORT_LIST, ::GetFocus()));
}

// Removing deletes the devices of the removed branch only; the tree torn down later while logged
// in (as when its window goes) must not delete the others.
TEST_F(PaneTest, RemoveDeletesOnlyTheRemovedDevices)
{
    g_frame->LoginOK();
    DeviceInfo first, second;
    first.name = "r1";
    first.ip = "10.0.0.1";
    second.name = "r2";
    second.ip = "10.0.0.2";
    ASSERT_TRUE(Tree()->AddDevice(first, HM_NODE_REAL));
    ASSERT_TRUE(Tree()->AddDevice(second, HM_NODE_REAL));
    EXPECT_TRUE(DeviceFileExists(DEVICE_KIND_REL, "r1"));
    Select(Find("r1"));
    Tree()->RemoveCurrent(FALSE);
    EXPECT_EQ(Find("r1"), nullptr);
    EXPECT_FALSE(DeviceFileExists(DEVICE_KIND_REL, "r1"));
    Tree()->GetTree().DeleteAllItems();
    EXPECT_TRUE(DeviceFileExists(DEVICE_KIND_REL, "r2"));
    Tree()->SendMessage(WM_HM_DEVICE_RELOAD, 0, 0);
    EXPECT_NE(Find("r2"), nullptr);
}

// A move copies the branch under its new parent and keeps every device; the layout is stored.
TEST_F(PaneTest, MovedBranchKeepsItsDevicesAndIsStored)
{
    g_frame->LoginOK();
    Select(Find("Devices"));
    Tree()->NewGroup();
    CancelEdit();
    Select(Find("Devices"));
    Tree()->NewGroup();
    CancelEdit();
    ASSERT_TRUE(AddRealDevice("d1", "10.0.5.1"));
    Tree()->MoveBranch(Find("d1"), Find("New Device Group"));
    CTreeCtrlEx& tree = Tree()->GetTree();
    EXPECT_EQ(tree.GetParentItem(Find("d1")), Find("New Device Group"));
    EXPECT_TRUE(DeviceFileExists(DEVICE_KIND_REL, "d1"));
    Tree()->MoveBranch(Find("New Device Group"), Find("New Device Group(2)"));
    EXPECT_EQ(tree.GetParentItem(Find("New Device Group")), Find("New Device Group(2)"));
    g_frame->Logout();
    g_frame->LoginOK();
    EXPECT_EQ(tree.GetParentItem(Find("d1")), Find("New Device Group"));
    EXPECT_EQ(tree.GetParentItem(Find("New Device Group")), Find("New Device Group(2)"));
    EXPECT_TRUE(DeviceFileExists(DEVICE_KIND_REL, "d1"));
}

namespace {

std::function<void()> g_later;

void CALLBACK RunLater(HWND, UINT, UINT_PTR timer, DWORD)
{
    ::KillTimer(nullptr, timer);
    std::function<void()> action = g_later;
    action();
}

// A step that has the action run from this thread's own loop, as a posted message is: a box that
// it opens is then answered by the steps after it.
dlgtest::Step Later(std::function<void()> action)
{
    return dlgtest::Do([action] {
        g_later = action;
        ::SetTimer(nullptr, 0, 0, RunLater);
    });
}

std::string DeviceBytes(int kind, const char* name)
{
    return hxtest::ReadFileBytes(static_cast<const char*>(Data()->GetDeviceFilePath(kind, name)));
}

std::string GroupBytes(int kind)
{
    return hxtest::ReadFileBytes(static_cast<const char*>(Data()->GetGroupFilePath(kind)));
}

} // namespace

// A label that cannot be a device name (typed past the key filter, by paste) or that another item
// of the branch has is refused with one message, once, whether Enter or the tree itself ends the
// edit; the item and its file stay as they were. Blanks alone keep the edit open.
TEST_F(PaneTest, RenameRefusesNamesThatCannotBeFileNamesOrAreTaken)
{
    g_frame->LoginOK();
    ASSERT_TRUE(AddRealDevice("r3", "10.0.0.3"));
    ASSERT_TRUE(AddRealDevice("r4", "10.0.0.4"));
    HTREEITEM item = Find("r3");
    CTreeCtrlEx& tree = Tree()->GetTree();
    const std::string stored = DeviceBytes(DEVICE_KIND_REL, "r3");
    const std::string groups = GroupBytes(DEVICE_KIND_REL);
    auto openEdit = [&](const char* text) {
        Select(item);
        tree.SetFocus();
        HWND edit = reinterpret_cast<HWND>(tree.SendMessage(TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item)));
        ASSERT_NE(edit, nullptr);
        ::SetWindowTextA(edit, text);
    };
    auto enter = [&] {
        HWND edit = reinterpret_cast<HWND>(tree.SendMessage(TVM_GETEDITCONTROL, 0, 0));
        ::PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
    };
    auto treeEnds = [&] { tree.SendMessage(TVM_ENDEDITLABELNOW, FALSE, 0); };
    const std::string tooLong(260, 'n');
    struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"x\\..\\..\\pwned", "[x\\..\\..\\pwned/10.0.0.3] This name cannot be used as a device name!"},
        {"a/b", "[a/b/10.0.0.3] This name cannot be used as a device name!"},
        {"x:y", "This name cannot be used as a device name!"},
        {tooLong, "This name cannot be used as a device name!"},
        {"r4", "Already exist!"},
    };
    for (const auto& c : cases) {
        for (bool byEnter : {true, false}) {
            bool done = dlgtest::RunSteps({
                Later([&] {
                    openEdit(c.text.c_str());
                    if (byEnter)
                        enter();
                    else
                        treeEnds();
                }),
                dlgtest::ExpectBox(c.message, IDOK),
                dlgtest::PostedHandled(),
                dlgtest::NoBoxFor(500),
            });
            EXPECT_TRUE(done) << c.text << (byEnter ? " by Enter" : " by the tree");
            EXPECT_EQ(tree.SendMessage(TVM_GETEDITCONTROL, 0, 0), 0) << c.text;
            CancelEdit();
            EXPECT_EQ(std::string(tree.GetItemText(item)), "r3") << c.text;
        }
    }
    EXPECT_EQ(DeviceBytes(DEVICE_KIND_REL, "r3"), stored);
    EXPECT_EQ(GroupBytes(DEVICE_KIND_REL), groups);

    openEdit("  ");
    MSG blank = KeyMessage(reinterpret_cast<HWND>(tree.SendMessage(TVM_GETEDITCONTROL, 0, 0)), VK_RETURN);
    EXPECT_TRUE(Tree()->PreTranslateMessage(&blank));
    EXPECT_NE(tree.SendMessage(TVM_GETEDITCONTROL, 0, 0), 0) << "blanks alone must keep the edit open";
    CancelEdit();

    openEdit("  good ");
    MSG good = KeyMessage(reinterpret_cast<HWND>(tree.SendMessage(TVM_GETEDITCONTROL, 0, 0)), VK_RETURN);
    Tree()->PreTranslateMessage(&good);
    EXPECT_EQ(std::string(tree.GetItemText(item)), "good");
    EXPECT_TRUE(DeviceFileExists(DEVICE_KIND_REL, "good"));
    EXPECT_FALSE(DeviceFileExists(DEVICE_KIND_REL, "r3"));
}

// A refusal names a long name by its first 40 characters and "...", so that its box fits the
// screen and the reason shows; a short name is named whole.
TEST_F(PaneTest, RefusalsCutALongNameSoTheirBoxFitsTheScreen)
{
    g_frame->LoginOK();
    DeviceInfo kept;
    kept.name = "r5";
    kept.ip = "10.0.0.5";
    ASSERT_TRUE(Tree()->AddDevice(kept, HM_NODE_REAL));
    HTREEITEM item = Find("r5");
    CTreeCtrlEx& tree = Tree()->GetTree();
    const std::string longName = "x:" + std::string(298, 'n');
    const std::string cut = "[x:" + std::string(38, 'n') + ".../";
    RECT work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    struct {
        const char* how;
        std::function<void()> act;
        std::string message;
    } cases[] = {
        {"rename", [&] {
             Select(item);
             tree.SetFocus();
             HWND edit = reinterpret_cast<HWND>(tree.SendMessage(TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item)));
             ::SetWindowTextA(edit, longName.c_str());
             tree.SendMessage(TVM_ENDEDITLABELNOW, FALSE, 0);
         }, cut + "10.0.0.5] This name cannot be used as a device name!"},
        {"add", [&] {
             AddRealDevice(longName.c_str(), "10.0.0.6");
         }, cut + "10.0.0.6] This name cannot be used as a device name!"},
        {"add of a taken address", [&] {
             AddRealDevice(longName.c_str(), "10.0.0.5");
         }, cut + "10.0.0.5] Already exist!"},
        {"short name", [&] {
             AddRealDevice("r6:", "10.0.0.7");
         }, "[r6:/10.0.0.7] This name cannot be used as a device name!"},
    };
    for (const auto& c : cases) {
        RECT box = {};
        std::string text;
        bool done = dlgtest::RunSteps({
            Later(c.act),
            [&] {
                HWND popup = dlgtest::FindPopup(dlgtest::kCaption);
                if (popup == nullptr)
                    return false;
                text = dlgtest::PopupText(popup);
                ::GetWindowRect(popup, &box);
                dlgtest::Answer(popup, IDOK);
                return true;
            },
            dlgtest::PostedHandled(),
        });
        EXPECT_TRUE(done) << c.how;
        EXPECT_EQ(text, c.message) << c.how;
        EXPECT_LE(box.right - box.left, work.right - work.left) << c.how;
        EXPECT_GE(box.left, work.left) << c.how;
        EXPECT_LE(box.right, work.right) << c.how;
        CancelEdit();
    }
    EXPECT_EQ(std::string(tree.GetItemText(item)), "r5");
}

static std::map<std::string, std::string> DataFolder()
{
    return hxtest::FolderFiles(std::string(Data()->GetProgramFolder()) + "data\\");
}

// Device names are file names, which the file system compares without case: a name that differs
// from another device's only in case is taken like an equal one, by the rename and by an add, and a
// rename that the store refuses leaves the item, the group file and the device files as they were.
TEST_F(PaneTest, ADeviceNameOfAnotherCaseIsTakenAndARefusedRenameChangesNothing)
{
    g_frame->LoginOK();
    ASSERT_TRUE(AddRealDevice("rack4-cs", "10.0.4.4"));
    ASSERT_TRUE(AddRealDevice("HXDEV_B7", "10.0.4.7"));
    StorePort("HXDEV_B7", "10.0.4.7", "b7 console");
    HTREEITEM item = Find("rack4-cs");
    CTreeCtrlEx& tree = Tree()->GetTree();
    const std::map<std::string, std::string> before = DataFolder();
    auto rename = [&](const char* text) {
        return Later([this, &tree, item, text] {
            Select(item);
            tree.SetFocus();
            HWND edit = reinterpret_cast<HWND>(tree.SendMessage(TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item)));
            ::SetWindowTextA(edit, text);
            tree.SendMessage(TVM_ENDEDITLABELNOW, FALSE, 0);
        });
    };
    DeviceInfo added;
    added.name = "hxdev_B7";
    added.ip = "10.0.4.9";
    std::string held = static_cast<const char*>(Data()->GetDeviceFilePath(DEVICE_KIND_REL, "rack4-cs"));
    HANDLE holder = INVALID_HANDLE_VALUE;
    bool done = dlgtest::RunSteps({
        rename("hxdev_b7"),
        dlgtest::ExpectBox("Already exist!", IDOK),
        dlgtest::PostedHandled(),
        Later([&] { Tree()->AddDevice(added, HM_NODE_REAL); }),
        dlgtest::ExpectBox("[hxdev_B7/10.0.4.9] Already exist!", IDOK),
        dlgtest::PostedHandled(),
        // Another program holds the device file: the store cannot read or move it.
        dlgtest::Do([&] {
            holder = ::CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        }),
        rename("rack5"),
        dlgtest::ExpectBox("[rack4-cs] The device could not be renamed!", IDOK),
        dlgtest::PostedHandled(),
        dlgtest::NoBoxFor(300),
    });
    if (holder != INVALID_HANDLE_VALUE)
        ::CloseHandle(holder);
    EXPECT_TRUE(done);
    EXPECT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::string(tree.GetItemText(item)), "rack4-cs");
    EXPECT_EQ(Find("rack5"), nullptr);
    EXPECT_EQ(DataFolder(), before);

    // A change of its own name's case is a rename like any other.
    done = dlgtest::RunSteps({rename("RACK4-CS"), dlgtest::PostedHandled(), dlgtest::NoBoxFor(300)});
    EXPECT_TRUE(done);
    EXPECT_EQ(std::string(tree.GetItemText(item)), "RACK4-CS");
    EXPECT_EQ(DataFolder().count("DVI_REL_RACK4-CS.dat"), 1u);
    EXPECT_NE(GroupBytes(DEVICE_KIND_REL).find("GRP_DVI_NAME=RACK4-CS\r\n"), std::string::npos);
}

// A group label takes what the key filter keeps out neither from a paste: it is dropped.
TEST_F(PaneTest, GroupLabelDropsWhatNoKeyMayType)
{
    g_frame->LoginOK();
    Select(Find("Devices"));
    Tree()->NewGroup();
    HTREEITEM group = Find("New Device Group");
    ASSERT_NE(group, nullptr);
    CTreeCtrlEx& tree = Tree()->GetTree();
    HWND edit = reinterpret_cast<HWND>(tree.SendMessage(TVM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(edit, nullptr);
    ::SetWindowTextA(edit, " a\\b|c<d>\"e:f*g?h/i ");
    MSG enter = KeyMessage(edit, VK_RETURN);
    EXPECT_TRUE(Tree()->PreTranslateMessage(&enter));
    EXPECT_EQ(std::string(tree.GetItemText(group)), "abcdefghi");
    EXPECT_NE(GroupBytes(DEVICE_KIND_REL).find("GRP_DVI_NAME=abcdefghi\r\n"), std::string::npos);

    // The tree ending the edit itself follows the same rule.
    tree.SendMessage(TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(group));
    edit = reinterpret_cast<HWND>(tree.SendMessage(TVM_GETEDITCONTROL, 0, 0));
    ASSERT_NE(edit, nullptr);
    ::SetWindowTextA(edit, "x\\y");
    tree.SendMessage(TVM_ENDEDITLABELNOW, FALSE, 0);
    EXPECT_EQ(std::string(tree.GetItemText(group)), "xy");
}

// A group file that could not be read when the tree was built (another program held it for a
// while) is said once and never saved over: after the changes of that session and the logout it
// holds what it held.
TEST_F(PaneTest, AGroupFileThatCouldNotBeReadIsNeverSavedOver)
{
    g_frame->LoginOK();
    Select(Find("Devices"));
    Tree()->NewGroup();
    CancelEdit();
    ASSERT_TRUE(AddRealDevice("kept", "10.0.7.1"));
    Tree()->MoveBranch(Find("kept"), Find("New Device Group"));
    g_frame->Logout();
    const std::string real = GroupBytes(DEVICE_KIND_REL);
    const std::string nt = GroupBytes(DEVICE_KIND_NT);
    ASSERT_NE(real.find("GRP_DVI_NAME=kept"), std::string::npos);

    std::string path = static_cast<const char*>(Data()->GetGroupFilePath(DEVICE_KIND_REL));
    HANDLE holder = ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    bool done = dlgtest::RunSteps({
        Later([] { g_frame->LoginOK(); }),
        dlgtest::ExpectBox("[GRP_DVI_REL.dat] The group file could not be read!", IDOK),
        dlgtest::PostedHandled(),
        dlgtest::NoBoxFor(300),
    });
    ::CloseHandle(holder);
    EXPECT_TRUE(done);
    ASSERT_TRUE(g_frame->IsLoggedIn());
    EXPECT_EQ(Find("kept"), nullptr);
    // The file is free again: changes and the logout could write it now. A change to the branch
    // that was read is saved as ever and not said; the first change to the other says that it is
    // not saved, and the next ones are not said again. Each runs from the loop, so that a box it
    // opens is seen.
    auto newGroupIn = [this](const char* branch) {
        return Later([this, branch] {
            Select(Find(branch));
            Tree()->NewGroup();
        });
    };
    const dlgtest::Step editCancelled = dlgtest::Do([this] { CancelEdit(); });
    done = dlgtest::RunSteps({
        newGroupIn("Groups"),
        dlgtest::NoBoxFor(300),
        editCancelled,
        newGroupIn("Devices"),
        dlgtest::ExpectBox("[GRP_DVI_REL.dat] The group file could not be read!", IDOK),
        dlgtest::PostedHandled(),
        editCancelled,
        newGroupIn("Devices"),
        dlgtest::NoBoxFor(300),
        editCancelled,
    });
    EXPECT_TRUE(done);
    EXPECT_NE(Find("New Device Group(2)"), nullptr);
    EXPECT_NE(Find("New Group"), nullptr);
    g_frame->Logout();
    EXPECT_EQ(GroupBytes(DEVICE_KIND_REL), real);
    EXPECT_EQ(GroupBytes(DEVICE_KIND_NT), nt);
    EXPECT_TRUE(DeviceFileExists(DEVICE_KIND_REL, "kept"));
    std::string log = static_cast<const char*>(Data()->GetLogFilePath(CTime::GetCurrentTime()));
    std::string stored = hxtest::ReadFileBytes(log);
    std::string logged;
    for (size_t start = 0; start < stored.size();) {
        size_t end = stored.find("\r\n", start);
        if (end == std::string::npos)
            end = stored.size();
        logged += static_cast<const char*>(DecryptString(stored.substr(start, end - start).c_str()));
        logged += "\n";
        start = end + 2;
    }
    EXPECT_NE(logged.find("Group file could not be read, kept unchanged: " + path), std::string::npos) << logged;

    // Readable again, it brings the device back where it was.
    g_frame->LoginOK();
    ASSERT_NE(Find("kept"), nullptr);
    EXPECT_EQ(Tree()->GetTree().GetParentItem(Find("kept")), Find("New Device Group"));
}

// The port list keeps no pointer into a list that went, nor a row number of another device.
TEST_F(PaneTest, PortListForgetsRowsAndRecordsThatGo)
{
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, "p1", "10.0.1.1"));
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, "p2", "10.0.1.2"));
    for (const char* title : {"a", "b", "c"})
        StorePort("p1", "10.0.1.1", title);
    StorePort("p2", "10.0.1.2", "z");
    g_frame->LoginOK();
    DeviceInfo p1, p2;
    p1.name = "p1";
    p2.name = "p2";
    CHMPortView* ports = Ports();
    ports->SendMessage(WM_HM_SHOW_PORTS, reinterpret_cast<WPARAM>(&p1), HM_PORT_FLAGS_REAL);
    ASSERT_EQ(ports->GetRowCount(), 3);
    CListCtrl* list = static_cast<CListCtrl*>(ports->GetDlgItem(IDC_PORT_LIST));
    list->SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list->SendMessage(LVM_SETSELECTIONMARK, 0, 2);
    list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(ports->GetSelectedRow(), 2);
    ASSERT_NE(ports->GetCurrentPort(), nullptr);
    EXPECT_EQ(std::string(ports->GetCurrentPort()->porttitle), "c");
    EXPECT_EQ(std::string(Memo()->GetTarget().portTitle), "c");

    ports->SendMessage(WM_HM_SHOW_PORTS, reinterpret_cast<WPARAM>(&p2), HM_PORT_FLAGS_REAL);
    EXPECT_EQ(ports->GetRowCount(), 1);
    EXPECT_EQ(ports->GetSelectedRow(), -1);
    EXPECT_EQ(ports->GetCurrentPort(), nullptr);

    ports->SendMessage(WM_HM_SHOW_PORTS, reinterpret_cast<WPARAM>(&p1), HM_PORT_FLAGS_REAL);
    ports->RenamePort(1, "renamed");
    PortInfo port;
    port.porttitle = "renamed";
    EXPECT_TRUE(Data()->ReadPort(DEVICE_KIND_REL, "p1", &port));
    EXPECT_EQ(ports->FindRow(1, "c"), 2);
    EXPECT_EQ(ports->FindRow(1, "none"), -1);

    ports->SendMessage(WM_HM_PORT_LOGIN_STATE, 0, 0);
    EXPECT_EQ(ports->GetRowCount(), 0);
    EXPECT_EQ(ports->GetCurrentPort(), nullptr);
}

std::function<void(HWND)> g_memoAction;
bool g_memoDone = false;

void CALLBACK MemoTimer(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = ::FindWindowA("#32770", " Memo");
    if (g_memoDone || dialog == nullptr)
        return;
    g_memoDone = true;
    g_memoAction(dialog);
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_MEMO_SAVE, STN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_MEMO_SAVE)));
}

// Runs the memo dialog; the action runs once the dialog is up, then Save is pressed.
void RunMemoDialog(const MemoTarget& target, const std::function<void(HWND)>& action)
{
    g_memoAction = action;
    g_memoDone = false;
    UINT_PTR timer = ::SetTimer(nullptr, 0, 100, MemoTimer);
    CHMMemoDlg dialog(g_frame);
    dialog.SetTarget(target);
    dialog.DoModal();
    ::KillTimer(nullptr, timer);
}

TEST_F(PaneTest, MemoIsOneStoredLineShownAsLines)
{
    g_frame->LoginOK();
    DeviceInfo added;
    added.name = "m1";
    added.ip = "10.0.2.1";
    ASSERT_TRUE(Tree()->AddDevice(added, HM_NODE_REAL));
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, "m1", "10.0.2.1", "first<EN>second"));
    Select(Find("Devices"));
    Select(Find("m1"));
    EXPECT_EQ(std::string(Memo()->GetShownText()), "first\r\nsecond");

    MemoTarget target;
    target.kind = DEVICE_KIND_REL;
    target.deviceName = "m1";
    std::string shown;
    RunMemoDialog(target, [&](HWND dialog) {
        char text[512] = "";
        ::GetDlgItemTextA(dialog, IDC_MEMO_EDIT, text, sizeof text);
        shown = text;
        ::SetDlgItemTextA(dialog, IDC_MEMO_EDIT, "  one\r\ntwo  \r\n\r\n");
    });
    EXPECT_EQ(shown, "first\r\nsecond");
    DeviceInfo device;
    device.name = "m1";
    ASSERT_TRUE(Data()->ReadDeviceSection(DEVICE_KIND_REL, &device));
    EXPECT_EQ(std::string(device.memo), "  one<EN>two");
    EXPECT_EQ(std::string(device.ip), "10.0.2.1");

    // Selecting a group empties the pane.
    Select(Find("Devices"));
    EXPECT_EQ(std::string(Memo()->GetShownText()), "");
}

// A port memo whose port cannot be read must not write a record that holds only its title over
// the device's port.
// A memo whose record could not be read (the port has gone since its row was shown, the device
// file is gone) saves nothing, which would write a record of empty fields, and says so: the dialog
// stays open with the typed text, as for a failed write.
TEST_F(PaneTest, MemoOfAnUnreadableRecordSavesNothingAndSaysSo)
{
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, "m2", "10.0.2.2"));
    StorePort("m2", "10.0.2.2", "console");
    const std::map<std::string, std::string> before = DataFolder();
    MemoTarget port;
    port.kind = 3;
    port.deviceName = "m2";
    port.deviceIp = "10.0.2.2";
    port.portTitle = "missing";
    MemoTarget device;
    device.kind = DEVICE_KIND_REL;
    device.deviceName = "nobody";
    for (const MemoTarget& target : {port, device}) {
        CHMMemoDlg dialog(g_frame);
        dialog.SetTarget(target);
        dlgtest::ScriptResult result = dlgtest::RunScript(dialog, {
            dlgtest::Do([] {
                dlgtest::SetItemText(dlgtest::Dialog(), IDC_MEMO_EDIT, "typed text");
                dlgtest::Click(IDC_MEMO_SAVE);
            }),
            dlgtest::ExpectBox("Memo save failure!", IDOK),
            dlgtest::PostedHandled(),
            dlgtest::Do([&dialog] {
                EXPECT_TRUE(::IsWindow(dlgtest::Dialog()));
                EXPECT_EQ(dlgtest::ItemText(dlgtest::Dialog(), IDC_MEMO_EDIT), "typed text");
                dialog.EndDialog(IDCANCEL);
            }),
        });
        EXPECT_TRUE(result.finished) << std::string(target.deviceName) << " stuck at step " << result.failedStep;
        EXPECT_EQ(DataFolder(), before) << std::string(target.deviceName);
    }
}

// A port memo is stored where its port is: a real device's port with its copies in virtual
// devices, a virtual device's copy, an NT device's server in that NT device's own file; the pane
// then shows it.
TEST_F(PaneTest, PortMemoIsStoredForEachKindOfDevice)
{
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, "pm", "10.0.8.1"));
    StorePort("pm", "10.0.8.1", "console");
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_VTL, "pv", ""));
    PortInfo copy;
    copy.Reset();
    copy.benable = "1";
    copy.destport = "4001";
    copy.porttitle = "console";
    copy.device_ip = "10.0.8.1";
    ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_VTL, "pv", copy));
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_NT, "pn", ""));
    PortInfo server;
    server.Reset();
    server.benable = "8";
    server.run_proto = "3";
    server.porttitle = "srv";
    server.server_ip = "10.0.8.9";
    ASSERT_TRUE(Data()->AppendPort(DEVICE_KIND_NT, "pn", server));
    g_frame->LoginOK();
    struct {
        int kind;
        const char* device;
        const char* ip;
        const char* title;
        const char* memo;
    } cases[] = {
        {3, "pm", "10.0.8.1", "console", "real"},
        {4, "pv", "10.0.8.1", "console", "virtual"},
        {5, "pn", "", "srv", "nt"},
    };
    for (const auto& c : cases) {
        MemoTarget target;
        target.kind = c.kind;
        target.deviceName = c.device;
        target.deviceIp = c.ip;
        target.portTitle = c.title;
        RunMemoDialog(target, [&](HWND dialog) { ::SetDlgItemTextA(dialog, IDC_MEMO_EDIT, c.memo); });
        PortInfo port;
        port.Reset();
        port.porttitle = c.title;
        ASSERT_TRUE(Data()->ReadPort(c.kind - 3, c.device, &port)) << c.device;
        EXPECT_EQ(std::string(port.memo), c.memo) << c.device;
        EXPECT_EQ(std::string(port.device_ip), c.ip) << c.device;
        Memo()->SendMessage(WM_HM_SHOW_MEMO, reinterpret_cast<WPARAM>(&target), 0);
        EXPECT_EQ(std::string(Memo()->GetShownText()), c.memo) << c.device;
    }
    PortInfo stored;
    stored.Reset();
    stored.porttitle = "srv";
    ASSERT_TRUE(Data()->ReadPort(DEVICE_KIND_NT, "pn", &stored));
    EXPECT_EQ(std::string(stored.server_ip), "10.0.8.9");
    EXPECT_EQ(std::string(stored.run_proto), "3");
}

TEST_F(PaneTest, SplitterPaneHoldsSeveralViewsOneShown)
{
    CHMSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(g_frame, 1, 1, WS_CHILD, 0x4321));
    EXPECT_EQ(splitter.AddView(0, 0, RUNTIME_CLASS(CHMBasicView), nullptr), 0);
    EXPECT_EQ(splitter.AddView(0, 0, RUNTIME_CLASS(CHMBasicView), nullptr), 1);
    EXPECT_EQ(splitter.GetPane(0, 0), splitter.GetView(1));
    EXPECT_EQ(splitter.GetView(0)->GetDlgCtrlID(), 0);
    EXPECT_FALSE(splitter.GetView(0)->IsWindowVisible());
    EXPECT_EQ(splitter.GetView(7), nullptr);
    splitter.SwitchView(7);
    EXPECT_EQ(splitter.GetPane(0, 0), splitter.GetView(1));
    splitter.SwitchView(0);
    EXPECT_EQ(splitter.GetPane(0, 0), splitter.GetView(0));
    int shown = -1;
    EXPECT_EQ(splitter.GetCurrentView(0, 0, &shown), splitter.GetView(0));
    EXPECT_EQ(shown, 0);
    splitter.DestroyWindow();
}

IHMConsoleSession* MakeRecordingSession()
{
    return RecordingSession::Make();
}

TEST_F(PaneTest, ConsoleReusesSessionsAndNumbersExtraOnes)
{
    HMSetConsoleSessionFactory(MakeRecordingSession);
    g_frame->LoginOK();
    CHMConsoleView* console = dynamic_cast<CHMConsoleView*>(g_frame->GetView(HM_PANE_CONSOLE));
    ASSERT_NE(console, nullptr);
    ConnectRequest request;
    request.Set("10.0.0.5", "T", 4001);
    console->SendMessage(WM_HM_CONNECT_PORT, reinterpret_cast<WPARAM>(&request), 0);
    console->SendMessage(WM_HM_CONNECT_PORT, reinterpret_cast<WPARAM>(&request), 0);
    EXPECT_EQ(console->GetSessionCount(), 1);
    ConnectRequest other;
    other.Set("10.0.0.5", "U", 4002);
    console->SendMessage(WM_HM_CONNECT_PORT, reinterpret_cast<WPARAM>(&other), 0);
    EXPECT_EQ(console->GetSessionCount(), 2);
    for (const char* expected : {"T (1)", "T (2)"}) {
        ConnectRequest extend;
        extend.Set("10.0.0.5", "T", 4001);
        console->SendMessage(WM_HM_CONNECT_EXTEND_PORT, reinterpret_cast<WPARAM>(&extend), 0);
        EXPECT_STREQ(extend.title, expected);
    }
    EXPECT_EQ(console->GetSessionCount(), 4);
    EXPECT_EQ(std::string(console->GetSession(3)->GetTitle()), "T (2)");
    g_frame->Logout();
    EXPECT_EQ(console->GetSessionCount(), 0);
    HMSetConsoleSessionFactory(nullptr);
}

// A unique title is looked for until none of the open sessions has it: with "T (1)" and "T" open,
// the next T is "T (2)".
TEST_F(PaneTest, ConsoleUniqueTitleSkipsEveryTakenNumber)
{
    HMSetConsoleSessionFactory(MakeRecordingSession);
    g_frame->LoginOK();
    CHMConsoleView* console = dynamic_cast<CHMConsoleView*>(g_frame->GetView(5));
    ASSERT_NE(console, nullptr);
    for (const char* title : {"T (1)", "T"}) {
        ConnectRequest request;
        request.Set("10.0.0.5", title, 4001);
        console->SendMessage(WM_HM_CONNECT_PORT, reinterpret_cast<WPARAM>(&request), 0);
    }
    ConnectRequest extend;
    extend.Set("10.0.0.5", "T", 4001);
    console->SendMessage(WM_HM_CONNECT_EXTEND_PORT, reinterpret_cast<WPARAM>(&extend), 0);
    EXPECT_STREQ(extend.title, "T (2)");
    g_frame->Logout();
    EXPECT_EQ(console->GetSessionCount(), 0);
    HMSetConsoleSessionFactory(nullptr);
}

// With the external terminal in use, "{IP}" and "{PORT}" of the parameter template are replaced
// and the program is started; no session is listed.
TEST_F(PaneTest, ConsoleStartsTheExternalTerminal)
{
    std::string out = Data()->GetProgramFolder().operator LPCSTR() + std::string("external.txt");
    ::DeleteFileA(out.c_str());
    char system[MAX_PATH];
    ::GetSystemDirectoryA(system, MAX_PATH);
    Data()->SetExternalTerminalPath(CString(system) + "\\cmd.exe");
    Data()->SetExternalTerminalParam(CString("/c echo {IP} {PORT}>") + out.c_str());
    g_frame->LoginOK();
    g_frame->m_externalTerminal = 1;
    CHMConsoleView* console = dynamic_cast<CHMConsoleView*>(g_frame->GetView(HM_PANE_CONSOLE));
    ConnectRequest request;
    request.Set("10.0.0.5", "T", 4001);
    console->SendMessage(WM_HM_CONNECT_PORT, reinterpret_cast<WPARAM>(&request), 0);
    g_frame->m_externalTerminal = 0;
    EXPECT_EQ(console->GetSessionCount(), 0);
    EXPECT_TRUE(hxtest::WaitUntil([&] { return hxtest::ReadFileBytes(out).find("4001") != std::string::npos; },
                                  15000));
    EXPECT_EQ(hxtest::ReadFileBytes(out).substr(0, 13), "10.0.0.5 4001");
    Data()->SetExternalTerminalPath("");
    Data()->SetExternalTerminalParam("");
}

// The port list showing a stored device's ports, with its first row selected and the focus.
static CListCtrl* ShowPortsFirstRowSelected(CHMPortView* ports, DeviceInfo& device)
{
    ports->SendMessage(WM_HM_SHOW_PORTS, reinterpret_cast<WPARAM>(&device), HM_PORT_FLAGS_REAL);
    CListCtrl* list = static_cast<CListCtrl*>(ports->GetDlgItem(IDC_PORT_LIST));
    list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list->SetFocus();
    return list;
}

// F2 opens the title editor on the selected row and Enter stores the trimmed title; a virtual
// device's titles cannot be edited.
TEST_F(PaneTest, PortTitleEditedInPlace)
{
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, "e1", "10.0.3.1"));
    for (const char* title : {"a", "b"})
        StorePort("e1", "10.0.3.1", title);
    g_frame->LoginOK();
    DeviceInfo device;
    device.name = "e1";
    CHMPortView* ports = Ports();
    CListCtrl* list = ShowPortsFirstRowSelected(ports, device);
    ASSERT_EQ(ports->GetSelectedRow(), 0);
    MSG f2 = KeyMessage(list->GetSafeHwnd(), VK_F2);
    ports->PreTranslateMessage(&f2);
    HWND editor = ::GetFocus();
    ASSERT_NE(editor, list->GetSafeHwnd()) << "no editor opened";
    ::SetWindowTextA(editor, "  first ");
    MSG enter = KeyMessage(editor, VK_RETURN);
    EXPECT_TRUE(ports->PreTranslateMessage(&enter));
    EXPECT_EQ(std::string(list->GetItemText(0, 1)), "first");
    PortInfo port;
    port.porttitle = "first";
    EXPECT_TRUE(Data()->ReadPort(DEVICE_KIND_REL, "e1", &port));

    ports->SendMessage(WM_HM_SHOW_PORTS, reinterpret_cast<WPARAM>(&device), HM_PORT_FLAGS_VIRTUAL);
    list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list->SetFocus();
    ports->PreTranslateMessage(&f2);
    EXPECT_EQ(::GetFocus(), list->GetSafeHwnd());
}

// The list's own editor never opens on the "No" column, whose text nothing keeps. A server cell
// takes a port from 1 to 65535 or an address of four numbers 0-255, or nothing; anything else is
// refused with one message and stores nothing.
TEST_F(PaneTest, PortCellsRefuseWhatNoConnectionCanUse)
{
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, "sv", "10.0.3.9"));
    StorePort("sv", "10.0.3.9", "a");
    g_frame->LoginOK();
    DeviceInfo device;
    device.name = "sv";
    CHMPortView* ports = Ports();
    CListCtrl* list = ShowPortsFirstRowSelected(ports, device);
    ASSERT_EQ(ports->GetSelectedRow(), 0);
    EXPECT_EQ(list->SendMessage(LVM_EDITLABELA, 0, 0), 0) << "an editor opened on the No column";

    const std::string before = DeviceBytes(DEVICE_KIND_REL, "sv");
    const char kPort[] = "Input a server port from 1 to 65535!";
    const char kAddress[] = "Input a server IP address such as 192.168.0.1!";
    struct {
        UINT command;
        const char* text;
        const char* refusal;   // null: taken
    } cases[] = {
        {ID_PORT_SET_SERVER_PORT, "70000", kPort},
        {ID_PORT_SET_SERVER_PORT, "abc", kPort},
        {ID_PORT_SET_SERVER_PORT, "0", kPort},
        {ID_PORT_SET_SERVER_PORT, "-1", kPort},
        {ID_PORT_SET_SERVER_IP, "999.1.2.3 junk", kAddress},
        {ID_PORT_SET_SERVER_IP, "999.1.2.3", kAddress},
        {ID_PORT_SET_SERVER_IP, "1.2.3", kAddress},
        {ID_PORT_SET_SERVER_IP, "1.2.3.4.5", kAddress},
        {ID_PORT_SET_SERVER_IP, "1..3.4", kAddress},
        {ID_PORT_SET_SERVER_PORT, "65535", nullptr},
        {ID_PORT_SET_SERVER_IP, "10.0.3.20", nullptr},
        {ID_PORT_SET_SERVER_IP, "", nullptr},
    };
    for (const auto& c : cases) {
        std::vector<dlgtest::Step> steps = {Later([&] {
            g_frame->SetActiveView(ports, FALSE);
            g_frame->SendMessage(WM_COMMAND, c.command, 0);
            HWND editor = ::GetFocus();
            ASSERT_NE(editor, list->GetSafeHwnd()) << "no editor opened";
            ::SetWindowTextA(editor, c.text);
            ::PostMessageA(editor, WM_KEYDOWN, VK_RETURN, 1);
        })};
        if (c.refusal != nullptr)
            steps.push_back(dlgtest::ExpectBox(c.refusal, IDOK));
        steps.push_back(dlgtest::PostedHandled());
        steps.push_back(dlgtest::NoBoxFor(300));
        EXPECT_TRUE(dlgtest::RunSteps(steps)) << c.text;
        if (c.refusal != nullptr) {
            EXPECT_EQ(DeviceBytes(DEVICE_KIND_REL, "sv"), before) << c.text;
        }
    }
    PortInfo port;
    port.Reset();
    port.porttitle = "a";
    ASSERT_TRUE(Data()->ReadPort(DEVICE_KIND_REL, "sv", &port));
    EXPECT_EQ(std::string(port.destport), "65535");
    EXPECT_EQ(std::string(port.server_ip), "");
    EXPECT_EQ(std::string(list->GetItemText(0, 5)), "65535");
}

// The Server Port cell, the last column, opens its editor over the whole cell, inside the pane,
// however much of the cell the pane showed before: the list scrolls to bring it in.
TEST_F(PaneTest, ServerPortEditorOpensOverTheWholeCellInsideThePane)
{
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, "sw", "10.0.3.10"));
    StorePort("sw", "10.0.3.10", "a");
    g_frame->LoginOK();
    DeviceInfo device;
    device.name = "sw";
    CHMPortView* ports = Ports();
    CRect paneBefore;
    ports->GetWindowRect(&paneBefore);
    ports->GetParent()->ScreenToClient(&paneBefore);
    CListCtrl* list = ShowPortsFirstRowSelected(ports, device);
    const int lastColumn = 5;
    int columnsWidth = 0;
    for (int i = 0; i <= lastColumn; ++i)
        columnsWidth += list->GetColumnWidth(i);
    const int serverPortWidth = list->GetColumnWidth(lastColumn);
    // The pane cuts the cell a few pixels in, in the middle, not at all; or is narrower than it.
    for (int cut : {serverPortWidth - 4, serverPortWidth / 2, -40, columnsWidth - serverPortWidth / 2}) {
        SCOPED_TRACE(cut);
        ports->MoveWindow(paneBefore.left, paneBefore.top, columnsWidth - cut + 4, paneBefore.Height());
        list->SendMessage(WM_HSCROLL, SB_LEFT, 0);
        list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        list->SetFocus();
        g_frame->SetActiveView(ports, FALSE);
        g_frame->SendMessage(WM_COMMAND, ID_PORT_SET_SERVER_PORT, 0);
        HWND editor = ::GetFocus();
        ASSERT_NE(editor, list->GetSafeHwnd()) << "no editor opened";
        CRect box, client, cell;
        ::GetWindowRect(editor, &box);
        list->ScreenToClient(&box);
        list->GetClientRect(&client);
        ListView_GetSubItemRect(list->GetSafeHwnd(), 0, lastColumn, LVIR_BOUNDS, &cell);
        const int shown = std::min<int>(serverPortWidth, client.Width());
        EXPECT_GE(box.left, std::max<int>(cell.left, 0));
        EXPECT_LE(box.right, std::min<int>(cell.right + 1, client.right));
        EXPECT_GE(box.Width(), shown - 8) << "the editor is cut: " << box.left << ".." << box.right;
        list->SetFocus();
    }
    ports->MoveWindow(&paneBefore);
}

// A port opens in the console pane unless it is disabled or has no TCP port; a memo "EXTEND"
// always asks for a new session.
TEST_F(PaneTest, PortConnectsThroughTheConsole)
{
    HMSetConsoleSessionFactory(MakeRecordingSession);
    g_frame->LoginOK();
    CHMConsoleView* console = dynamic_cast<CHMConsoleView*>(g_frame->GetView(HM_PANE_CONSOLE));
    PortInfo port;
    port.Reset();
    port.benable = "1";
    port.protocol = "0";
    port.destport = "4001";
    port.porttitle = "P";
    port.device_ip = "10.0.4.1";
    port.MakeDisplayTexts();
    Ports()->ConnectPort(port);
    Ports()->ConnectPort(port);
    ASSERT_EQ(console->GetSessionCount(), 1);
    RecordingSession* session = static_cast<RecordingSession*>(console->GetSession(0));
    EXPECT_EQ(std::string(session->m_address), "10.0.4.1");
    EXPECT_EQ(session->m_port, 4001);
    port.memo = "EXTEND";
    Ports()->ConnectPort(port);
    EXPECT_EQ(console->GetSessionCount(), 2);
    PortInfo disabled = port;
    disabled.benable = "0";
    disabled.MakeDisplayTexts();
    Ports()->ConnectPort(disabled);
    PortInfo noPort = port;
    noPort.protocol = "2";
    noPort.MakeDisplayTexts();
    Ports()->ConnectPort(noPort);
    EXPECT_EQ(console->GetSessionCount(), 2);
    g_frame->Logout();
    HMSetConsoleSessionFactory(nullptr);
}

void CALLBACK CancelLoginTimer(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = ::FindWindowA("#32770", " Log-in");
    if (dialog != nullptr)
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_LOGIN_CANCEL, STN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_LOGIN_CANCEL)));
}

// Without the syslog program beside HollixManager the start-up takes the Syslog popup out of the
// Log menu; a cancelled log-in leaves the frame shown and logged out.
TEST_F(PaneTest, StartupWithoutSyslogProgramDropsItsMenu)
{
    ::DeleteFileA(Data()->GetProgramFolder() + "HollixSysLog.exe");
    HMENU log = ::GetSubMenu(::GetMenu(g_frame->GetSafeHwnd()), 6);
    ASSERT_NE(log, nullptr);
    char text[64] = "";
    ::GetMenuStringA(log, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Syslog");
    UINT_PTR timer = ::SetTimer(nullptr, 0, 100, CancelLoginTimer);
    g_frame->SendMessage(WM_HM_STARTUP, 0, 0);
    ::KillTimer(nullptr, timer);
    EXPECT_FALSE(g_frame->IsLoggedIn());
    EXPECT_TRUE(g_frame->IsWindowVisible());
    ::GetMenuStringA(log, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "&Help");
}

TEST(FrameRules, WindowRectanglesAndWheelSteps)
{
    int width = ::GetSystemMetrics(SM_CXFULLSCREEN);
    struct {
        CRect rect;
        BOOL valid;
    } rects[] = {
        {CRect(0, 0, 99, 100), FALSE},                                 // 9900 square pixels
        {CRect(0, 0, 100, 100), TRUE},
        {CRect(width - 10, 0, width + 90, 100), FALSE},                // a tenth on the screen
        {CRect(width - 20, 0, width + 80, 100), TRUE},
        {CRect(-500, -500, -100, -100), FALSE},
        {CRect(25, 25, 1000, 700), TRUE},
    };
    for (const auto& c : rects)
        EXPECT_EQ(CMainFrame::IsValidWindowRect(c.rect), c.valid)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;

    struct {
        int position;
        short delta;
        int limit;
        int expected;
    } wheel[] = {{4, 120, 100, 0}, {10, 120, 100, 4}, {0, -120, 100, 6}, {97, -120, 100, 99}, {3, -120, 0, 0}};
    for (const auto& c : wheel)
        EXPECT_EQ(CHMBasicView::NextWheelPosition(c.position, c.delta, c.limit), c.expected) << c.position;
}

// A message box carrying the program's title must not be taken for its main window.
TEST(FrameRules, TopWindowSearchSkipsDialogs)
{
    HWND box = ::CreateWindowExA(0, "#32770", "HxFindTest", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(HMFindTopWindow("HxFindTest"), nullptr);
    HWND frame = ::CreateWindowExA(0, "Static", "HxFindTest", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                   nullptr);
    EXPECT_EQ(HMFindTopWindow("HxFindTest"), frame);
    ::DestroyWindow(frame);
    ::DestroyWindow(box);
}

} // namespace
