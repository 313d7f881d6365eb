// What the real main frame shows of its commands and devices: the tool bar's tips through its own
// tooltip control, its fly-by prompts and the menus' prompts, its painted face, the pictures of the
// tool bar, the device tree and the port list, each told apart from the others, the memo pane's
// lines, the about box, and what the panes show after the everyday actions.

#include "framework/Framework.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMDeviceUpgradeFirmwareDlg.h"
#include "manager/devices/HMDeviceView.h"
#include "manager/devices/HMMemoView.h"
#include "manager/devices/HMPortView.h"
#include "manager/devices/HMProbeList.h"
#include "manager/shell/AboutDlg.h"
#include "manager/shell/HMShellDefs.h"
#include "manager/shell/MainFrame.h"
#include "res/HollixManager/DeviceDialogsRes.h"
#include "res/HollixManager/resource.h"
#include "tests/dialogs/DialogDriver.h"
#include "tests/dialogs/ScreenShot.h"
#include "tests/harness/HxTest.h"
#include "tests/shell/FrameKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using shelltest::StoreDevice;

shelltest::TestApp theApp;
CMainFrame* g_frame = nullptr;

// The tool bar's buttons: command and the tip it shows.
const struct {
    UINT command;
    const char* tip;
} kButtons[] = {
    {ID_FILE_LOGIN, "LogIn"},
    {ID_DEVICE_PROBE, "Probe"},
    {ID_DEVICE_GET_PARAMETERS, "Get Parameters"},
    {ID_TERMINAL_COMMAND_SENDER, "Command Sender"},
    {ID_TERMINAL_CASCADE, "Cascade"},
    {ID_TERMINAL_TILE_HORZ, "Tile Horizontal"},
    {ID_TERMINAL_TILE_VERT, "Tile Vertical"},
    {ID_LOG_MANAGER_LOG, "Hollix Manager Log"},
    {ID_APP_ABOUT, "About Hollix Manager"},
};
const int kButtonCount = static_cast<int>(sizeof kButtons / sizeof kButtons[0]);

const uint32_t kMagenta = 0xFF00FF;
const uint32_t kToolBarMask = 0xC0C0C0;

HWND ToolBar()
{
    return ::GetDlgItem(g_frame->GetSafeHwnd(), AFX_IDW_TOOLBAR);
}

CHMDeviceView* Tree()
{
    return dynamic_cast<CHMDeviceView*>(g_frame->GetView(HM_PANE_DEVICE_TREE));
}

CHMPortView* Ports()
{
    return dynamic_cast<CHMPortView*>(g_frame->GetView(HM_PANE_PORT_LIST));
}

HWND PortList()
{
    return ::GetDlgItem(Ports()->GetSafeHwnd(), IDC_PORT_LIST);
}

CHMDataManager* Data()
{
    return CHMDataManager::GetInstance();
}

// A port of a device, or a server of an NT device, with its enable flags.
void StorePort(int kind, const char* device, const char* title, const char* flags, const char* serverIp = "")
{
    PortInfo port;
    port.Reset();
    port.benable = flags;
    port.protocol = "0";
    port.destport = "4001";
    port.porttitle = title;
    port.device_ip = "127.0.0.1";
    port.server_ip = serverIp;
    if (kind == DEVICE_KIND_NT)
        port.run_proto = "3";
    ASSERT_TRUE(Data()->AppendPort(kind, device, port));
}

void Redraw(HWND window)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    hxtest::PumpMessages(100);
}

// The tip that the bar's tooltip control gets for the command, asked the way the control asks
// when the mouse rests on the button.
std::string TipOf(UINT command)
{
    HWND tips = reinterpret_cast<HWND>(::SendMessageA(ToolBar(), TB_GETTOOLTIPS, 0, 0));
    char text[256] = "";
    TTTOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = ToolBar();
    tool.uId = command;
    tool.lpszText = text;
    ::SendMessageA(tips, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    return text;
}

std::string StatusText()
{
    char text[256] = "";
    ::GetWindowTextA(::GetDlgItem(g_frame->GetSafeHwnd(), AFX_IDW_STATUS_BAR), text, sizeof text);
    return text;
}

// Each picture of an image list drawn on white, as the list draws it.
std::vector<shot::Image> Pictures(HIMAGELIST list)
{
    std::vector<shot::Image> pictures;
    int cx = 0, cy = 0;
    if (list == nullptr || !ImageList_GetIconSize(list, &cx, &cy))
        return pictures;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, cx, cy);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    RECT all = {0, 0, cx, cy};
    for (int i = 0; i < ImageList_GetImageCount(list); ++i) {
        ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ImageList_Draw(list, i, memory, 0, 0, ILD_NORMAL);
        ::SelectObject(memory, old);
        pictures.push_back(shot::FromBitmap(bitmap));
        ::SelectObject(memory, bitmap);
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return pictures;
}

int Count(const shot::Image& image, uint32_t colour)
{
    int count = 0;
    for (uint32_t pixel : image.pixels)
        count += pixel == colour;
    return count;
}

// Every picture a drawing of its own: more than a square of one colour on the background, no
// pixel of the transparent colour left over, and no two alike.
void ExpectPicturesApart(const std::vector<shot::Image>& pictures, uint32_t transparent, const char* what)
{
    for (size_t i = 0; i < pictures.size(); ++i) {
        RECT all = {0, 0, pictures[i].width, pictures[i].height};
        EXPECT_GE(pictures[i].Colours(all), 3) << what << " picture " << i << " is a flat shape";
        EXPECT_EQ(Count(pictures[i], transparent), 0) << what << " picture " << i << " shows its transparent colour";
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(pictures[i].pixels, pictures[j].pixels) << what << " pictures " << j << " and " << i << " alike";
    }
}

class FrameLooksTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW);
        CHMDataManager::GetInstance()->InitDataFolders();
        g_frame = shelltest::OpenMainFrame(theApp);
        ASSERT_NE(g_frame, nullptr);
        g_frame->ShowWindow(SW_SHOW);
    }

    void SetUp() override
    {
        ASSERT_NE(g_frame, nullptr);
        ASSERT_NE(ToolBar(), nullptr);
    }

    void TearDown() override { shelltest::SetLoggedIn(g_frame, false); }
};

TEST_F(FrameLooksTest, EachButtonShowsTheTipOfItsCommand)
{
    HWND tips = reinterpret_cast<HWND>(::SendMessageA(ToolBar(), TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tips, nullptr) << "the tool bar has no tooltip control";
    std::vector<UINT> commands;
    int buttons = static_cast<int>(::SendMessageA(ToolBar(), TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < buttons; ++i) {
        TBBUTTON button = {};
        ::SendMessageA(ToolBar(), TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
        if ((button.fsStyle & TBSTYLE_SEP) == 0)
            commands.push_back(static_cast<UINT>(button.idCommand));
    }
    ASSERT_EQ(static_cast<int>(commands.size()), kButtonCount);
    EXPECT_GE(static_cast<int>(::SendMessageA(tips, TTM_GETTOOLCOUNT, 0, 0)), kButtonCount);
    for (int i = 0; i < kButtonCount; ++i) {
        EXPECT_EQ(commands[i], kButtons[i].command) << "button " << i;
        EXPECT_EQ(TipOf(kButtons[i].command), kButtons[i].tip) << "button " << i;
    }

    // The log-in button says what a click does now.
    shelltest::SetLoggedIn(g_frame, true);
    EXPECT_EQ(TipOf(ID_FILE_LOGIN), "LogOut");
    EXPECT_EQ(TipOf(ID_DEVICE_PROBE), "Probe");
    shelltest::SetLoggedIn(g_frame, false);
    EXPECT_EQ(TipOf(ID_FILE_LOGIN), "LogIn");
}

TEST_F(FrameLooksTest, ButtonUnderTheMouseShowsItsPromptInTheStatusBar)
{
    const struct {
        int index;
        const char* prompt;
    } cases[] = {
        {0, "Log in to Hollix Manager, or log out"},
        {8, "Show the program's version"},
        {-1, ""},
    };
    for (const auto& c : cases) {
        // The bar tells its frame while it makes the button hot, as it does when the mouse comes.
        ::SendMessageA(ToolBar(), TB_SETHOTITEM, static_cast<WPARAM>(c.index), 0);
        EXPECT_EQ(StatusText(), c.prompt) << "hot button " << c.index;
    }
}

TEST_F(FrameLooksTest, ToolBarPicturesAndTheirGreyedOnesAreEachTheirOwn)
{
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(::SendMessageA(ToolBar(), TB_GETIMAGELIST, 0, 0));
    HIMAGELIST greyed = reinterpret_cast<HIMAGELIST>(::SendMessageA(ToolBar(), TB_GETDISABLEDIMAGELIST, 0, 0));
    std::vector<shot::Image> normal = Pictures(images);
    std::vector<shot::Image> disabled = Pictures(greyed);
    ASSERT_EQ(static_cast<int>(normal.size()), kButtonCount);
    ASSERT_EQ(disabled.size(), normal.size());
    EXPECT_EQ(normal[0].width, 20);
    EXPECT_EQ(normal[0].height, 20);
    ExpectPicturesApart(normal, kToolBarMask, "tool bar");
    ExpectPicturesApart(disabled, kToolBarMask, "greyed tool bar");
    for (size_t i = 0; i < normal.size(); ++i) {
        EXPECT_NE(disabled[i].pixels, normal[i].pixels) << "picture " << i << " is not greyed";
        // Greyed, yet the same shape: what is background in one is background in the other.
        for (size_t p = 0; p < normal[i].pixels.size(); ++p) {
            if ((normal[i].pixels[p] == 0xFFFFFF) != (disabled[i].pixels[p] == 0xFFFFFF) &&
                normal[i].pixels[p] != 0xFFFFFF) {
                ADD_FAILURE() << "greyed picture " << i << " loses pixel " << p;
                break;
            }
        }
    }
}

TEST_F(FrameLooksTest, ToolBarPaintsItsFaceAndEachButton)
{
    g_frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    hxtest::PumpMessages(100);
    shot::Image bar = shot::Capture(ToolBar());
    shot::Keep(bar, "toolbar");
    ASSERT_GT(bar.width, 0);
    int buttons = static_cast<int>(::SendMessageA(ToolBar(), TB_BUTTONCOUNT, 0, 0));
    RECT last = {};
    for (int i = 0; i < buttons; ++i) {
        RECT button = {};
        ASSERT_TRUE(::SendMessageA(ToolBar(), TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&button)));
        EXPECT_GE(bar.Colours(button), 4) << "button " << i << " shows no picture";
        last = button;
    }
    // Past the last button only the bar's face: nothing left unpainted.
    RECT rest = {last.right + 4, 0, bar.width, bar.height};
    ASSERT_LT(rest.left, rest.right);
    EXPECT_EQ(bar.Colours(rest), 1);
    EXPECT_EQ(bar.At(rest.left, bar.height / 2), shot::Pixel(::GetSysColor(COLOR_BTNFACE)));
}

TEST_F(FrameLooksTest, TreePicturesTellEachKindAndStateApart)
{
    HWND tree = Tree()->GetTree().GetSafeHwnd();
    std::vector<shot::Image> pictures =
        Pictures(reinterpret_cast<HIMAGELIST>(::SendMessageA(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0)));
    ASSERT_EQ(pictures.size(), 11u);
    EXPECT_EQ(pictures[0].width, 16);
    EXPECT_EQ(pictures[0].height, 15);
    ExpectPicturesApart(pictures, kMagenta, "tree");
}

// Every kind of item in the shown tree: the pictures keep their transparent parts transparent in the
// real control.
TEST_F(FrameLooksTest, TreeShowsEveryKindOfItemWithoutItsTransparentColour)
{
    shelltest::DeleteDataFiles("DVI_*.dat");
    shelltest::DeleteDataFiles("GRP_*.dat");
    shelltest::SetLoggedIn(g_frame, true);
    CHMDeviceView* view = Tree();
    CTreeCtrlEx& tree = view->GetTree();
    auto find = [&](const char* label) { return view->FindItemByLabel(view->GetRootItem(), label); };
    auto endEdit = [&] { tree.SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0); };
    const struct {
        const char* branch;
        const char* name;
        DWORD bit;
    } devices[] = {
        {"Devices", "console-a", HM_NODE_REAL},
        {"Devices", "console-b", HM_NODE_REAL},
        {"Groups", "virtual-a", HM_NODE_VIRTUAL},
        {"NT Device", "server-a", HM_NODE_NT},
    };
    int address = 10;
    for (const auto& d : devices) {
        tree.SelectItem(find(d.branch));
        view->NewGroup();
        endEdit();
        DeviceInfo device;
        device.name = d.name;
        device.ip.Format("127.0.0.%d", address++);
        tree.SelectItem(find(d.branch));
        ASSERT_TRUE(view->SendMessage(WM_HM_DEVICE_ADD, reinterpret_cast<WPARAM>(&device), d.bit)) << d.name;
        endEdit();
    }
    // The second console as one that did not answer its ping.
    HTREEITEM silent = find("console-b");
    ASSERT_NE(silent, nullptr);
    tree.SetItemImage(silent, 10, 10);
    tree.SelectItem(nullptr);
    std::vector<int> seen(11, 0);
    for (HTREEITEM item = tree.GetRootItem(); item != nullptr; item = tree.GetNextItem(item, TVGN_NEXTVISIBLE)) {
        tree.Expand(item, TVE_EXPAND);
        int image = 0, selected = 0;
        tree.GetItemImage(item, image, selected);
        if (image >= 0 && image < 11)
            ++seen[image];
    }
    for (int i = 0; i < 11; ++i)
        EXPECT_GT(seen[i], 0) << "no item shows picture " << i;

    g_frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    hxtest::PumpMessages(100);
    shot::Image shown = shot::Capture(tree.GetSafeHwnd());
    shot::Keep(shown, "tree");
    ASSERT_GT(shown.width, 0);
    EXPECT_EQ(Count(shown, kMagenta), 0);
}

TEST_F(FrameLooksTest, AboutBoxOpensCentredOnTheMainWindow)
{
    // Away from the screen's middle, so that a box centred on the screen is told apart.
    CRect before;
    g_frame->GetWindowRect(&before);
    g_frame->SetWindowPos(nullptr, 30, 40, 760, 560, SWP_NOZORDER);
    CRect frame;
    g_frame->GetWindowRect(&frame);
    CAboutDlg about;
    CRect box;
    dlgtest::ScriptResult result = dlgtest::RunScript(about, {
        [&] { return ::IsWindowVisible(dlgtest::Dialog()) != FALSE; },
        dlgtest::Do([&] {
            ::GetWindowRect(dlgtest::Dialog(), &box);
            about.EndDialog(IDOK);
        }),
    });
    g_frame->SetWindowPos(nullptr, before.left, before.top, before.Width(), before.Height(), SWP_NOZORDER);
    EXPECT_TRUE(result.finished);
    EXPECT_NEAR(box.CenterPoint().x, frame.CenterPoint().x, 2) << "about box at " << box.left << "," << box.top;
    EXPECT_NEAR(box.CenterPoint().y, frame.CenterPoint().y, 2) << "about box at " << box.left << "," << box.top;
}

// A walk through a real menu with the keys, one step a tick of a thread timer (the menu's own loop
// dispatches it); the status bar is read once the last key has been handled.
struct MenuWalk {
    int downs = 0;
    int sent = 0;
    bool read = false;
    std::string seen;
};
MenuWalk* g_walk = nullptr;

void CALLBACK WalkMenu(HWND, UINT, UINT_PTR, DWORD)
{
    HWND menu = ::FindWindowA("#32768", nullptr);
    if (g_walk == nullptr || menu == nullptr || !::IsWindowVisible(menu) || g_walk->read)
        return;
    if (g_walk->sent < g_walk->downs) {
        ::PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
        ++g_walk->sent;
        return;
    }
    g_walk->seen = StatusText();
    g_walk->read = true;
    ::PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
}

TEST_F(FrameLooksTest, MenuItemUnderTheKeysShowsItsPromptInTheStatusBar)
{
    const struct {
        int menu;   // position in the menu bar
        int downs;  // key presses from the menu's top (separators are skipped)
        const char* prompt;
    } cases[] = {
        {2, 1, "Find the Hollix devices on the local network"},
        {2, 2, "Find the Hollix devices of an address range"},
        {2, 5, "Fetch the port configuration from one device by its address"},
        {0, 2, "Change the log-in password"},
        {4, 8, "Set the colours and the font of the terminals"},
        {3, 1, ""},  // a sub-menu says nothing of its own
    };
    HMENU bar = ::GetMenu(g_frame->GetSafeHwnd());
    ASSERT_NE(bar, nullptr);
    CRect frame;
    g_frame->GetWindowRect(&frame);
    for (const auto& c : cases) {
        g_frame->SetMessageText("left over");
        MenuWalk walk;
        walk.downs = c.downs;
        g_walk = &walk;
        UINT_PTR timer = ::SetTimer(nullptr, 0, 50, WalkMenu);
        ::TrackPopupMenu(::GetSubMenu(bar, c.menu), TPM_LEFTALIGN | TPM_RETURNCMD, frame.left + 40, frame.top + 80, 0,
                         g_frame->GetSafeHwnd(), nullptr);
        ::KillTimer(nullptr, timer);
        g_walk = nullptr;
        EXPECT_TRUE(walk.read) << "menu " << c.menu << ": the walk did not end";
        EXPECT_EQ(walk.seen, c.prompt) << "menu " << c.menu << ", item " << c.downs;
        // A closed menu gives the bar back to its idle text.
        EXPECT_EQ(StatusText(), "") << "menu " << c.menu << " closed";
    }
}

// Rows of ink in a window's client area: runs of pixel rows that hold any colour but the background.
std::vector<std::pair<int, int>> InkRows(HWND window, uint32_t background)
{
    shot::Image image = shot::Capture(window);
    CRect outer, client;
    ::GetWindowRect(window, &outer);
    ::GetClientRect(window, &client);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<LPPOINT>(&client), 2);
    client.OffsetRect(-outer.left, -outer.top);
    std::vector<std::pair<int, int>> runs;
    bool inRun = false;
    for (int y = client.top; y < client.bottom && y < image.height; ++y) {
        bool ink = false;
        for (int x = client.left; x < client.right && x < image.width && !ink; ++x)
            ink = image.At(x, y) != background;
        if (ink && !inRun)
            runs.push_back({y, y});
        if (ink)
            runs.back().second = y;
        inRun = ink;
    }
    return runs;
}

// The rows of ink of a line of text drawn whole in the font, on a white page taller than the font.
std::pair<int, int> InkOfText(HFONT font, const char* text, int* lineHeight)
{
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP page = ::CreateCompatibleBitmap(screen, 400, 100);
    HGDIOBJ oldPage = ::SelectObject(memory, page);
    HGDIOBJ oldFont = ::SelectObject(memory, font);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(memory, &metrics);
    *lineHeight = metrics.tmHeight;
    RECT all = {0, 0, 400, 100};
    ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetBkMode(memory, TRANSPARENT);
    ::TextOutA(memory, 0, 30, text, lstrlenA(text));
    ::SelectObject(memory, oldFont);
    ::SelectObject(memory, oldPage);
    shot::Image image = shot::FromBitmap(page);
    ::DeleteObject(page);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    std::pair<int, int> rows(-1, -1);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.At(x, y) == 0xFFFFFF)
                continue;
            if (rows.first < 0)
                rows.first = y;
            rows.second = y;
            break;
        }
    }
    return rows;
}

// Two lines of Hangul with the same letters: each line's ink whole, as the font draws the text on
// its own, and inside the line's own height, so that the lines neither overlap nor cut each other.
TEST_F(FrameLooksTest, MemoPaneLinesOfHangulStandApart)
{
    const char line[] = "한글 메모를 썼다 Memo";
    shelltest::DeleteDataFiles("DVI_*.dat");
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, "memo-looks", "127.0.0.20", (std::string(line) + "<EN>" + line).c_str()));
    shelltest::SetLoggedIn(g_frame, true);
    CWnd* memo = g_frame->GetView(HM_PANE_MEMO);
    MemoTarget target;
    target.kind = DEVICE_KIND_REL;
    target.deviceName = "memo-looks";
    memo->SendMessage(WM_HM_SHOW_MEMO, reinterpret_cast<WPARAM>(&target), 0);
    HWND edit = ::GetDlgItem(memo->GetSafeHwnd(), IDC_MEMO_EDIT);
    int lineHeight = 0;
    std::pair<int, int> whole =
        InkOfText(reinterpret_cast<HFONT>(::SendMessageA(edit, WM_GETFONT, 0, 0)), line, &lineHeight);
    ASSERT_GE(whole.first, 0);
    int inkHeight = whole.second - whole.first + 1;
    EXPECT_LE(inkHeight, lineHeight) << "the text is taller than the line the font gives it";
    Redraw(g_frame->GetSafeHwnd());
    shot::Keep(shot::Capture(edit), "memo");
    std::vector<std::pair<int, int>> runs = InkRows(edit, shot::Pixel(0xF5E4DA));
    ASSERT_EQ(runs.size(), 2u) << "the lines' ink runs together";
    for (const auto& run : runs)
        EXPECT_EQ(run.second - run.first + 1, inkHeight) << "a line's ink at rows " << run.first << "-" << run.second;
}

// Every kind of row: ports off and on, with a server address, a server port or both, and the
// servers of an NT device with and without an address.
TEST_F(FrameLooksTest, EveryPortRowShowsAPictureOfItsOwn)
{
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(::SendMessageA(PortList(), LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    std::vector<shot::Image> pictures = Pictures(images);
    EXPECT_GE(pictures.size(), 9u) << "a picture for each kind of row";
    EXPECT_EQ(pictures[0].width, 16);
    ExpectPicturesApart(pictures, kMagenta, "port list");

    shelltest::DeleteDataFiles("DVI_*.dat");
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, "rows-real", "127.0.0.1"));
    for (const char* flags : {"0", "1", "2", "3", "4", "5", "6", "7"})
        StorePort(DEVICE_KIND_REL, "rows-real", flags, flags);
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_NT, "rows-nt", ""));
    StorePort(DEVICE_KIND_NT, "rows-nt", "with", "8", "127.0.0.2");
    StorePort(DEVICE_KIND_NT, "rows-nt", "without", "0");
    shelltest::SetLoggedIn(g_frame, true);
    const struct {
        const char* name;
        LPARAM flags;
        int rows;
    } devices[] = {{"rows-real", HM_PORT_FLAGS_REAL, 8}, {"rows-nt", HM_PORT_FLAGS_NT, 2}};
    for (const auto& d : devices) {
        DeviceInfo device;
        device.name = d.name;
        Ports()->SendMessage(WM_HM_SHOW_PORTS, reinterpret_cast<WPARAM>(&device), d.flags);
        ASSERT_EQ(Ports()->GetRowCount(), d.rows) << d.name;
        Redraw(g_frame->GetSafeHwnd());
        HWND list = PortList();
        shot::Image shown = shot::Capture(list);
        shot::Keep(shown, std::string("ports-") + d.name);
        CRect outer, client;
        ::GetWindowRect(list, &outer);
        ::GetClientRect(list, &client);
        ::MapWindowPoints(list, nullptr, reinterpret_cast<LPPOINT>(&client), 2);
        for (int row = 0; row < d.rows; ++row) {
            RECT icon = {LVIR_ICON, 0, 0, 0};
            ASSERT_TRUE(::SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&icon)));
            ::OffsetRect(&icon, client.left - outer.left, client.top - outer.top);
            EXPECT_GE(shown.Colours(icon), 3) << d.name << " row " << row << " shows no picture";
        }
    }
}

// The list scrolled to its server cells for an edit starts again at its left edge for the next
// device and after logging out and in: the row numbers and pictures are in sight.
TEST_F(FrameLooksTest, PortListStartsAtItsLeftEdgeAfterAServerCellWasEdited)
{
    shelltest::DeleteDataFiles("DVI_*.dat");
    for (const char* name : {"wide-a", "wide-b"}) {
        EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, name, "127.0.0.1"));
        StorePort(DEVICE_KIND_REL, name, "console", "1");
    }
    shelltest::SetLoggedIn(g_frame, true);
    HWND list = PortList();
    auto show = [&](const char* name) {
        DeviceInfo device;
        device.name = name;
        Ports()->SendMessage(WM_HM_SHOW_PORTS, reinterpret_cast<WPARAM>(&device), HM_PORT_FLAGS_REAL);
    };
    auto editServerIp = [&] {
        // Narrower than its columns, as the pane is on a small screen.
        CRect pane;
        ::GetClientRect(list, &pane);
        ::MoveWindow(list, 0, 0, 200, pane.Height(), TRUE);
        ListView_SetItemState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ::SendMessageA(list, LVM_SETSELECTIONMARK, 0, 0);
        Ports()->SendMessage(WM_COMMAND, ID_PORT_SET_SERVER_IP, 0);
        HWND editor = ::GetFocus();
        ASSERT_NE(editor, list) << "no editor opened";
        ::SetWindowTextA(editor, "127.0.0.9");
        MSG enter = {};
        enter.hwnd = editor;
        enter.message = WM_KEYDOWN;
        enter.wParam = VK_RETURN;
        Ports()->PreTranslateMessage(&enter);
        ASSERT_GT(::GetScrollPos(list, SB_HORZ), 0) << "the edit did not scroll the list";
    };
    auto firstColumnLeft = [&] {
        RECT row = {LVIR_BOUNDS, 0, 0, 0};
        ::SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
        return row.left;
    };
    show("wide-a");
    editServerIp();
    show("wide-b");
    EXPECT_EQ(::GetScrollPos(list, SB_HORZ), 0) << "after another device";
    EXPECT_EQ(firstColumnLeft(), 0) << "after another device";

    show("wide-a");
    editServerIp();
    shelltest::SetLoggedIn(g_frame, false);
    shelltest::SetLoggedIn(g_frame, true);
    show("wide-a");
    EXPECT_EQ(::GetScrollPos(list, SB_HORZ), 0) << "after logging out and in";
    EXPECT_EQ(firstColumnLeft(), 0) << "after logging out and in";
}

// The probe's Add, from the list the probe dialogs show: the first device added is selected and in
// sight, its branch opened, however the tree stood before.
TEST_F(FrameLooksTest, DevicesAddedFromTheProbeAreInSightAndTheFirstSelected)
{
    shelltest::DeleteDataFiles("DVI_*.dat");
    shelltest::DeleteDataFiles("GRP_*.dat");
    shelltest::SetLoggedIn(g_frame, true);
    CHMDeviceView* view = Tree();
    CTreeCtrlEx& tree = view->GetTree();
    HTREEITEM devices = view->FindItemByLabel(view->GetRootItem(), "Devices");
    ASSERT_NE(devices, nullptr);
    tree.Expand(devices, TVE_COLLAPSE);
    tree.SelectItem(view->GetRootItem());

    CHMProbeList list;
    ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 300, 100), g_frame, 0x7F00));
    list.SetUp(TRUE);
    list.InsertDevice("probed-b", "127.0.0.32", "00:11:22:33:44:02", "1.0");
    list.InsertDevice("probed-a", "127.0.0.31", "00:11:22:33:44:01", "1.0");
    for (int row = 0; row < list.GetItemCount(); ++row)
        list.SetCheck(row, TRUE);
    list.AddTickedToTree();
    list.DestroyWindow();

    HTREEITEM selected = tree.GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(std::string(tree.GetItemText(selected)), "probed-a");
    EXPECT_TRUE(tree.GetItemState(devices, TVIS_EXPANDED) & TVIS_EXPANDED) << "the branch stays closed";
    RECT shown = {};
    std::memcpy(&shown, &selected, sizeof selected);
    EXPECT_TRUE(::SendMessageA(tree.GetSafeHwnd(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&shown)))
        << "the device is out of sight";
}

// The upgrade dialog in the program, whose main window has no font of its own: the list's header
// in the rows' font, each column as wide as its title in it.
TEST_F(FrameLooksTest, UpgradeListHeaderSpeaksInTheRowsFont)
{
    EXPECT_TRUE(StoreDevice(DEVICE_KIND_REL, "upgrade-looks", "127.0.0.40"));
    CHMDeviceUpgradeFirmwareDlg dialog(g_frame);
    HFONT rows = nullptr, header = nullptr;
    std::vector<std::string> cut;
    dlgtest::ScriptResult result = dlgtest::RunScript(dialog, {
        [&] { return ::IsWindowVisible(dlgtest::Dialog()) != FALSE; },
        dlgtest::Do([&] {
            HWND list = ::GetDlgItem(dlgtest::Dialog(), IDC_UPGRADE_LIST);
            HWND titles = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
            rows = reinterpret_cast<HFONT>(::SendMessageA(list, WM_GETFONT, 0, 0));
            header = reinterpret_cast<HFONT>(::SendMessageA(titles, WM_GETFONT, 0, 0));
            HDC dc = ::GetDC(titles);
            HGDIOBJ old = ::SelectObject(dc, header != nullptr ? header : ::GetStockObject(SYSTEM_FONT));
            for (int column = 0; column < 4; ++column) {
                char title[64] = "";
                LVCOLUMNA info = {};
                info.mask = LVCF_TEXT;
                info.pszText = title;
                info.cchTextMax = sizeof title;
                ::SendMessageA(list, LVM_GETCOLUMNA, column, reinterpret_cast<LPARAM>(&info));
                SIZE extent = {};
                ::GetTextExtentPoint32A(dc, title, lstrlenA(title), &extent);
                int width = static_cast<int>(::SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
                if (width < extent.cx + 12)
                    cut.push_back(std::string(title) + " in " + std::to_string(width) + " pixels");
            }
            ::SelectObject(dc, old);
            ::ReleaseDC(titles, dc);
            if (HWND box = dlgtest::FindAnyPopup())
                dlgtest::Answer(box, IDOK);
            dialog.EndDialog(IDCANCEL);
        }),
    });
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(header, rows) << "the header speaks in another font than the rows";
    for (const std::string& title : cut)
        ADD_FAILURE() << "column title cut: " << title;
}

} // namespace
