// The main frame's File, Log, Tools and Terminal commands, posted to the real main frame with its
// real panes: each dialog opens (and only while its command is enabled), and the console view gets
// each Terminal-menu message exactly once, never while logged out or while the external terminal is on.

#include "framework/Framework.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMDeviceView.h"
#include "manager/devices/HMPortView.h"
#include "manager/shell/MainFrame.h"
#include "manager/common/HMConsoleMessages.h"
#include "res/HollixManager/DeviceDialogsRes.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "res/HollixManager/ParametersRes.h"
#include "res/HollixManager/resource.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/harness/HxTest.h"
#include "tests/shell/FrameKit.h"

#include <dlgs.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using namespace dlgtest;

namespace {

// The application object that the shared main frame is opened with.
shelltest::TestApp theApp;

// What the console view was sent: message -> count; each with wParam and lParam 0.
std::map<UINT, int> g_received;
// Set once any counted console message arrives with a nonzero wParam or lParam; the test expects
// both to be 0.
bool g_nonZeroArgs = false;
// The console view's own window procedure, returned by the subclassing, so every uncounted message
// still reaches it.
WNDPROC g_consoleProc = nullptr;

// Messages numerically from Command Sender to Tile Vertical are counted and swallowed; all others
// go on to the console's own procedure.
LRESULT CALLBACK CountingConsole(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_HM_CONSOLE_COMMAND_SENDER && message <= WM_HM_CONSOLE_TILE_VERT) {
        ++g_received[message];
        g_nonZeroArgs = g_nonZeroArgs || wParam != 0 || lParam != 0;
        return 0;   // the sessions themselves are not the subject here
    }
    return ::CallWindowProcA(g_consoleProc, window, message, wParam, lParam);
}

// The reloads the device tree pane is sent, seen by a hook of this thread so that the pane itself
// still does them.
int g_reloads = 0;
// The tree pane's window, set in SetUpTestSuite before the hook that compares against it is
// installed.
HWND g_tree = nullptr;

// A WH_CALLWNDPROC hook sees each message sent with SendMessage on this thread before the target's
// procedure runs, so the reload is counted and the pane still performs it.
LRESULT CALLBACK WatchTree(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->hwnd == g_tree && sent->message == WM_HM_DEVICE_RELOAD)
        ++g_reloads;
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// A Terminal-menu command and the console message it is expected to produce.
struct TerminalCommand {
    UINT command;
    UINT message;
};

const TerminalCommand kTerminal[] = {
    {ID_TERMINAL_COMMAND_SENDER, WM_HM_CONSOLE_COMMAND_SENDER},
    {ID_TERMINAL_CASCADE, WM_HM_CONSOLE_CASCADE},
    {ID_TERMINAL_TILE_HORZ, WM_HM_CONSOLE_TILE_HORZ},
    {ID_TERMINAL_TILE_VERT, WM_HM_CONSOLE_TILE_VERT},
    {ID_TERMINAL_CLOSE_ALL, WM_HM_CONSOLE_CLOSE_ALL},
    {ID_TERMINAL_MINIMIZE_ALL, WM_HM_CONSOLE_MINIMIZE_ALL},
    {ID_TERMINAL_RESTORE_ALL, WM_HM_CONSOLE_RESTORE_ALL},
};

// A menu command, the caption of the dialog it opens, and the button that closes that dialog.
struct DialogCommand {
    UINT command;
    const char* caption;
    int closeId;
};

const DialogCommand kDialogs[] = {
    {ID_FILE_EXPORT_IMPORT, "Import/Export", IDC_IE_CLOSE},
    {ID_LOG_MANAGER_LOG, " View log", IDC_LV_CLOSE},
    {ID_TOOLS_CONFIG, "Tools Configurations", IDC_TC_CANCEL},
    {ID_TERMINAL_CONFIG, "Terminal Configurations", IDC_TA_CANCEL},
    {ID_SYSLOG_VIEW_LOG, "Syslog View", IDC_SV_CLOSE},
    {ID_SYSLOG_CONFIG, "Syslog Configurations", IDC_SC_CANCEL},
    {ID_DEVICE_PROBE, "Probe", IDC_PROBE_CLOSE},
    {ID_DEVICE_PROBE_MANUAL, "Add device by manual", IDC_PROBE_CLOSE},
    {ID_DEVICE_PROBE_RANGE, "Probe by Territory", IDC_RANGE_CLOSE},
    {ID_DEVICE_GET_PARAMETERS, "Get Parameters", IDC_GP_CLOSE},
    {ID_DEVICE_GET_PARAMETERS_MANUAL, " Get Parameters By Manual", IDC_GPM_CLOSE},
    {ID_DEVICE_UPGRADE, "Upgrade firmware", IDC_PROBE_CLOSE},
};

class MenuCommandTest : public testing::Test {
protected:
    // Runs once for the suite: every test shares this one frame, its subclassed console and its
    // tree hook, so each test restores the login and the external terminal flag it changed.
    static void SetUpTestSuite()
    {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW);
        PrepareProgram();
        CHMDataManager::GetInstance()->SetExternalTerminalUse("0");
        frame = shelltest::OpenMainFrame(theApp);
        ASSERT_NE(frame, nullptr);
        frame->ShowWindow(SW_SHOW);
        CWnd* console = frame->GetView(HM_PANE_CONSOLE);
        ASSERT_NE(console, nullptr);
        // SetWindowLongPtr returns the previous procedure, which CountingConsole forwards to.
        g_consoleProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
            console->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingConsole)));
        CWnd* tree = frame->GetView(HM_PANE_DEVICE_TREE);
        ASSERT_NE(tree, nullptr);
        g_tree = tree->GetSafeHwnd();
        // The device commands reach the tree while it is the active pane.
        frame->SetActiveView(static_cast<CView*>(tree));
        ::SetWindowsHookExA(WH_CALLWNDPROC, WatchTree, nullptr, ::GetCurrentThreadId());
    }

    // Counters are cleared per test; the frame and hook stay from SetUpTestSuite.
    void SetUp() override
    {
        ASSERT_NE(frame, nullptr);
        g_received.clear();
        g_nonZeroArgs = false;
    }

    // Posted like a menu pick: command id in wParam, lParam 0.
    static void PostCommand(UINT command) { frame->PostMessage(WM_COMMAND, command, 0); }

    // Posts each Terminal command once, then an F12 press and release; 1 is the repeat count, and
    // 0xC0000001 also sets bits 30 and 31, marking a key-up of a key that was down.
    static void PostAllTerminalCommands()
    {
        for (const TerminalCommand& c : kTerminal)
            PostCommand(c.command);
        // F12 is the Command Sender's key.
        ::PostMessageA(frame->GetSafeHwnd(), WM_KEYDOWN, VK_F12, 1);
        ::PostMessageA(frame->GetSafeHwnd(), WM_KEYUP, VK_F12, 0xC0000001);
    }

    static void SetLogin(bool in) { shelltest::SetLoggedIn(frame, in); }

    // Shared by all tests of the suite; defined below.
    static CMainFrame* frame;
};

CMainFrame* MenuCommandTest::frame = nullptr;

} // namespace

TEST_F(MenuCommandTest, TerminalCommandsReachTheConsoleOnceEachOnlyWhenEnabled)
{
    struct Case {
        bool loggedIn;
        int externalTerminal;
        int expected;   // times each message arrives (F12 adds one to Command Sender)
    };
    // Logged out gives nothing, logged in with the external terminal on gives nothing, logged in
    // with it off gives one of each.
    const Case cases[] = {{false, 0, 0}, {true, 1, 0}, {true, 0, 1}};
    for (const Case& c : cases) {
        SetLogin(c.loggedIn);
        frame->m_externalTerminal = c.externalTerminal;
        g_received.clear();
        // All posts go first; PostedHandled waits until the frame has handled them before
        // counting.
        ASSERT_TRUE(RunSteps({Do([] { PostAllTerminalCommands(); }), PostedHandled()}));
        for (const TerminalCommand& t : kTerminal) {
            // Command Sender gets the menu command and F12, so 1 becomes 2 in the enabled case and
            // 0 stays 0.
            int expected = c.expected * (t.message == WM_HM_CONSOLE_COMMAND_SENDER ? 2 : 1);
            EXPECT_EQ(g_received[t.message], expected)
                << "message " << t.message << " logged in " << c.loggedIn << " external " << c.externalTerminal;
        }
    }
    EXPECT_FALSE(g_nonZeroArgs);
    // Restores the shared frame for the tests that follow.
    frame->m_externalTerminal = 0;
    SetLogin(false);
}

TEST_F(MenuCommandTest, DialogCommandsOpenTheirDialogsOnlyWhileLoggedIn)
{
    // The device tree's commands reach it while it is the active pane.
    frame->SetActiveView(static_cast<CView*>(frame->GetView(1)), FALSE);
    SetLogin(false);
    for (const DialogCommand& d : kDialogs) {
        // The check step always returns true so a failed expectation ends the script instead of
        // leaving it waiting.
        bool done = RunSteps({Do([&] { PostCommand(d.command); }), PostedHandled(), [&] {
                                  EXPECT_EQ(FindPopup(d.caption), nullptr) << d.caption << " opened while logged out";
                                  return true;
                              }});
        EXPECT_TRUE(done);
    }
    SetLogin(true);
    for (const DialogCommand& d : kDialogs) {
        bool done = RunSteps({
            Do([&] { PostCommand(d.command); }),
            [&] {
                // Returns false until the dialog appears, so the step is retried; then the close
                // button's click is posted to it.
                HWND dialog = FindPopup(d.caption);
                if (dialog == nullptr)
                    return false;
                ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(d.closeId, STN_CLICKED),
                               reinterpret_cast<LPARAM>(::GetDlgItem(dialog, d.closeId)));
                return true;
            },
            [&] { return FindPopup(d.caption) == nullptr; },
        });
        EXPECT_TRUE(done) << d.caption;
    }
    SetLogin(false);
}

// The tools dialog's OK hands the switch's new state to the frame, which greys the Terminal menu.
TEST_F(MenuCommandTest, ToolsOkSetsTheExternalTerminalFlag)
{
    SetLogin(true);
    // An executable path in the program folder, given to the terminal path box with the use switch
    // checked.
    std::string terminal = std::string(CHMDataManager::GetInstance()->GetProgramFolder()) + "HollixSysLog.exe";
    bool done = RunSteps({
        Do([] { PostCommand(ID_TOOLS_CONFIG); }),
        [&] {
            HWND dialog = FindPopup("Tools Configurations");
            if (dialog == nullptr)
                return false;
            ::SetDlgItemTextA(dialog, IDC_TC_TERMINAL_PATH, terminal.c_str());
            ::CheckDlgButton(dialog, IDC_TC_TERMINAL_USE, BST_CHECKED);
            ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_TC_OK, STN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_TC_OK)));
            return true;
        },
        [] { return FindPopup("Tools Configurations") == nullptr; },
        Do([] { PostAllTerminalCommands(); }),
        PostedHandled(),
    });
    EXPECT_TRUE(done);
    // After OK the frame's flag is 1 and no Terminal message, not even from F12, reaches the
    // console.
    EXPECT_EQ(frame->m_externalTerminal, 1);
    EXPECT_TRUE(g_received.empty());
    // Resets both the stored setting and the frame's flag for the other tests.
    CHMDataManager::GetInstance()->SetExternalTerminalUse("0");
    frame->m_externalTerminal = 0;
    SetLogin(false);
}

// An import through the File menu reaches the real device tree pane through the frame.
TEST_F(MenuCommandTest, ImportThroughTheFrameReloadsTheDeviceTree)
{
    CHMDataManager* data = CHMDataManager::GetInstance();
    // The three group files are created empty when absent before the export.
    for (const char* name : {"GRP_DVI_REL.dat", "GRP_DVI_VTL.dat", "GRP_DVI_NT.dat"}) {
        std::string path = std::string(data->GetDataFilePath(name));
        if (!hxtest::FileExists(path))
            hxtest::WriteFileBytes(path, "");
    }
    DeviceInfo device;
    device.name = "zeta";
    device.ip = "10.0.0.9";
    ASSERT_TRUE(data->WriteDeviceSection(DEVICE_KIND_REL, &device));
    std::string bundle = hxtest::MakeTempFolder("framebundle") + "set.hme";
    // The bundle is written straight through the data store, before logging in, so it holds
    // "zeta".
    ASSERT_TRUE(data->ExportData(bundle.c_str(), nullptr));
    SetLogin(true);
    g_reloads = 0;
    HWND dialog = nullptr;
    // Captures dialog by reference, so clicks go to the handle found once the dialog opens.
    auto click = [&dialog](int id) {
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, STN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    };
    // Builds a step that waits for a box with the program's caption, checks its text contains the
    // given words and answers it.
    auto answer = [](const char* text, int id) -> Step {
        return [text, id] {
            HWND box = FindPopup(kCaption);
            if (box == nullptr)
                return false;
            EXPECT_NE(PopupText(box).find(text), std::string::npos) << PopupText(box);
            Answer(box, id);
            return true;
        };
    };
    bool done = RunSteps({
        Do([] { PostCommand(ID_FILE_EXPORT_IMPORT); }),
        [&] {
            dialog = FindPopup("Import/Export");
            if (dialog == nullptr)
                return false;
            click(IDC_IE_IMPORT_BROWSE);
            return true;
        },
        [&] {
            HWND chooser = FindPopup("Import File");
            if (chooser == nullptr)
                return false;
            HWND name = ::GetDlgItem(chooser, cmb13);
            ::SetWindowTextA(name != nullptr ? name : ::GetDlgItem(chooser, edt1), bundle.c_str());
            Answer(chooser, IDOK);
            return true;
        },
        [] { return FindPopup("Import File") == nullptr; },
        Do([&] { click(IDC_IE_IMPORT); }),
        answer("Existing device, port information file is erased.", IDYES),
        answer("Completed the import", IDOK),
        Until([] { return g_reloads >= 1; }),
        Do([&] {
            // The import through the frame reloads the tree exactly once.
            EXPECT_EQ(g_reloads, 1);
            click(IDC_IE_CLOSE);
        }),
        [] { return FindPopup("Import/Export") == nullptr; },
    });
    EXPECT_TRUE(done);
    SetLogin(false);
}

// Ports made by hand for the device selected in the tree show in the port list once the dialog's
// work is done, through the real frame and panes.
TEST_F(MenuCommandTest, PortsMadeByHandShowInThePortListOfTheSelectedDevice)
{
    SetLogin(true);
    // View 1 is the device tree and view 2 the port list.
    CHMDeviceView* tree = static_cast<CHMDeviceView*>(frame->GetView(1));
    CHMPortView* ports = static_cast<CHMPortView*>(frame->GetView(2));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(ports, nullptr);
    DeviceInfo device;
    device.name = "byhand";
    device.ip = "127.0.0.71";
    device.mac = "00-11-22-33-44-71";
    ASSERT_TRUE(tree->AddDevice(device, HM_NODE_REAL));
    HTREEITEM item = tree->FindItemByLabel(tree->GetRealItem(), "byhand");
    ASSERT_NE(item, nullptr);
    // Selecting the new device makes it the one the manual dialog acts on; its port list starts
    // empty.
    tree->GetTree().SelectItem(item);
    EXPECT_EQ(ports->GetRowCount(), 0);
    HWND dialog = nullptr;
    bool done = RunSteps({
        Do([] { PostCommand(ID_DEVICE_GET_PARAMETERS_MANUAL); }),
        [&] {
            dialog = FindPopup(" Get Parameters By Manual");
            if (dialog == nullptr)
                return false;
            EXPECT_EQ(ItemText(dialog, IDC_GPM_DEVICE), "byhand");
            // Three ports numbered from 6001.
            SetItemText(dialog, IDC_GPM_COUNT, "3");
            SetItemText(dialog, IDC_GPM_FIRST_PORT, "6001");
            ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_GPM_START, STN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_GPM_START)));
            return true;
        },
        [] {
            HWND box = FindPopup(kCaption);
            if (box == nullptr)
                return false;
            EXPECT_NE(PopupText(box).find("Completed the get parameters by manual!"), std::string::npos);
            Answer(box, IDOK);
            return true;
        },
        [&] {
            // Waits until the port list shows the three ports before closing; the whole script may
            // take up to 20000 ms.
            if (ports->GetRowCount() != 3)
                return false;
            ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_GPM_CLOSE, STN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_GPM_CLOSE)));
            return true;
        },
        [] { return FindPopup(" Get Parameters By Manual") == nullptr; },
    }, 20000);
    EXPECT_TRUE(done);
    EXPECT_EQ(ports->GetRowCount(), 3);
    // Removes the device so the shared data store is as before.
    CHMDataManager::GetInstance()->DeleteDevice(DEVICE_KIND_REL, "byhand");
    SetLogin(false);
}

namespace {

// One tree item, the popup PopupOf must name for it, and the commands enabled on it while logged
// in.
struct TreeItemRow {
    const char* label;       // the item's label ("" for the root)
    UINT menu;               // the popup it opens: menu resource and position
    int popup;
    std::vector<UINT> enabled;   // enabled while logged in; every other command of the popup is not
};

// Enabled means neither grayed nor disabled, checked by position.
bool MenuItemEnabled(HMENU popup, int index)
{
    return (::GetMenuState(popup, static_cast<UINT>(index), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) == 0;
}

// Records what an update handler passes to Enable, so a command's state can be read without a
// menu.
class EnabledProbe : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on; }
    BOOL enabled = FALSE;
};

} // namespace

// Every item of the tree opens its popup, and each command of it is enabled by its rule for that
// kind of item; logged out none is.
TEST_F(MenuCommandTest, TreeCommandsFollowTheItemTheyActOn)
{
    SetLogin(true);
    CHMDeviceView* tree = dynamic_cast<CHMDeviceView*>(frame->GetView(1));
    ASSERT_NE(tree, nullptr);
    CTreeCtrlEx& control = tree->GetTree();
    // Adding a device or group starts a label edit; TVM_ENDEDITLABELNOW with TRUE discards it, so
    // the default labels such as "New Group" stay for the lookups below.
    auto add = [&](HTREEITEM parent, const char* name, DWORD branch) {
        control.SelectItem(parent);
        DeviceInfo device;
        device.name = name;
        device.ip = "10.99.0.1";
        ASSERT_TRUE(tree->AddDevice(device, branch));
        control.SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
    };
    auto group = [&](HTREEITEM parent) {
        control.SelectItem(parent);
        tree->NewGroup();
        control.SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
    };
    group(tree->GetRealItem());
    add(tree->GetRealItem(), "rd", HM_NODE_REAL);
    group(tree->GetVirtualItem());
    add(tree->GetVirtualItem(), "vd", HM_NODE_VIRTUAL);
    group(tree->GetNtItem());
    add(tree->GetNtItem(), "nd", HM_NODE_NT);

    const UINT common[] = {ID_DEVICE_PROBE, ID_DEVICE_PROBE_RANGE, ID_DEVICE_PROBE_MANUAL, ID_DEVICE_UPGRADE,
                           ID_DEVICE_GET_PARAMETERS, ID_DEVICE_GET_PARAMETERS_MANUAL};
    std::vector<UINT> probes(std::begin(common), std::end(common));
    // Appends the six probe commands to a row's own list.
    auto with = [&](std::vector<UINT> ids) {
        ids.insert(ids.end(), probes.begin(), probes.end());
        return ids;
    };
    // The root uses popup 2 of the main menu with only the probe commands; each other item uses
    // its branch's popup of the tree menu.
    const TreeItemRow rows[] = {
        {"", IDR_MAINFRAME, 2, probes},
        {"Devices", IDR_TREE_POPUP, 4, {ID_DEVICE_NEW_GROUP}},
        {"New Device Group", IDR_TREE_POPUP, 1, with({ID_DEVICE_NEW_GROUP, ID_DEVICE_RENAME, ID_DEVICE_REMOVE})},
        {"rd", IDR_TREE_POPUP, 1,
         with({ID_DEVICE_CONNECT_ALL, ID_DEVICE_ID_PASSWORD, ID_DEVICE_WEB_HTTP, ID_DEVICE_WEB_HTTPS,
               ID_DEVICE_TELNET, ID_DEVICE_CHANGE_IP, ID_DEVICE_ONLINE_CHECK, ID_DEVICE_RENAME, ID_DEVICE_REMOVE,
               ID_DEVICE_MEMO})},
        {"Groups", IDR_TREE_POPUP, 2, {ID_DEVICE_NEW_GROUP, ID_DEVICE_ADD_VIRTUAL}},
        {"New Group", IDR_TREE_POPUP, 2,
         {ID_DEVICE_NEW_GROUP, ID_DEVICE_RENAME_V, ID_DEVICE_REMOVE_V, ID_DEVICE_ADD_VIRTUAL}},
        {"vd", IDR_TREE_POPUP, 2,
         {ID_DEVICE_CONNECT_ALL, ID_DEVICE_RENAME_V, ID_DEVICE_REMOVE_V, ID_DEVICE_ADD_PORT, ID_DEVICE_MEMO_V}},
        {"NT Device", IDR_TREE_POPUP, 3, {ID_DEVICE_NEW_GROUP, ID_DEVICE_ADD_NT}},
        {"New NT Group", IDR_TREE_POPUP, 3,
         {ID_DEVICE_NEW_GROUP, ID_DEVICE_RENAME_NT, ID_DEVICE_REMOVE_NT, ID_DEVICE_ADD_NT}},
        {"nd", IDR_TREE_POPUP, 3,
         {ID_DEVICE_CONNECT_ALL, ID_DEVICE_RENAME_NT, ID_DEVICE_REMOVE_NT, ID_DEVICE_ADD_SERVER, ID_DEVICE_MEMO_NT}},
    };
    frame->SetActiveView(tree, FALSE);
    // Each row is checked twice: PopupOf runs logged in, then for the second pass the login is
    // dropped just for the enable checks and restored before the next row.
    for (bool loggedIn : {true, false}) {
        for (const TreeItemRow& row : rows) {
            HTREEITEM item = *row.label == '\0' ? tree->GetRootItem()
                                                : tree->FindItemByLabel(tree->GetRootItem(), row.label);
            ASSERT_NE(item, nullptr) << row.label;
            control.SelectItem(item);
            UINT menuId = 0;
            int position = -1;
            tree->PopupOf(item, &menuId, &position);
            EXPECT_EQ(menuId, row.menu) << row.label;
            EXPECT_EQ(position, row.popup) << row.label;
            if (!loggedIn)
                SetLogin(false);
            // A fresh copy of the menu is loaded and WM_INITMENUPOPUP makes the frame run the
            // update handler for each item; separators (id 0) and submenus (-1) are skipped.
            HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(row.menu));
            HMENU popup = ::GetSubMenu(menu, row.popup);
            frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), row.popup);
            for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
                UINT id = ::GetMenuItemID(popup, i);
                if (id == 0 || id == static_cast<UINT>(-1))
                    continue;
                // Enabled exactly when logged in and listed for the row.
                bool expected = loggedIn && std::find(row.enabled.begin(), row.enabled.end(), id) != row.enabled.end();
                EXPECT_EQ(MenuItemEnabled(popup, i), expected) << row.label << " command " << id << " logged in "
                                                               << loggedIn;
            }
            ::DestroyMenu(menu);
            // Add Device only in its own branch, whatever the popup.
            for (UINT id : {ID_DEVICE_ADD_VIRTUAL, ID_DEVICE_ADD_NT}) {
                EnabledProbe probe;
                probe.m_nID = id;
                // Routes the update request straight through the frame's command handlers, so the
                // add commands are checked for every row; on "rd", for example, neither is listed
                // and both must be off.
                frame->OnCmdMsg(id, static_cast<int>(CN_UPDATE_COMMAND_UI), &probe, nullptr);
                bool expected = loggedIn && std::find(row.enabled.begin(), row.enabled.end(), id) != row.enabled.end();
                EXPECT_EQ(probe.enabled != FALSE, expected) << row.label << " command " << id;
            }
            if (!loggedIn)
                SetLogin(true);
        }
    }
    // Leaves the shared frame logged out.
    SetLogin(false);
}
