// What the real main frame shows of its commands and devices: the tool bar's tips through its own
// tooltip control, its fly-by prompts, its painted face, and the pictures of the tool bar and the
// device tree, each told apart from the others.

#include "framework/Framework.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMDeviceView.h"
#include "manager/shell/HMShellDefs.h"
#include "manager/shell/MainFrame.h"
#include "res/HollixManager/resource.h"
#include "tests/dialogs/ScreenShot.h"
#include "tests/harness/HxTest.h"
#include "tests/shell/FrameKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

} // namespace
