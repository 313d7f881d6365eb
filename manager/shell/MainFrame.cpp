/*
 * Builds the main frame: the tool and status bars, and nested static splitters whose cells hold
 * the device tree, the port list, the memo and, in one cell, a basic view and a console view. The
 * window rectangle and the splitter sizes are read from the user's registry key while the client
 * area is built, and written back when the frame is destroyed. A log-in flag, set by LoginOK and
 * cleared by Logout, enables menu commands through the update handlers and is sent to every pane.
 * The frame also starts, watches and stops the syslog program, restarting it from a five-second
 * timer while monitoring is on. It answers that program's copy-data records by opening a detected
 * port in the console.
 */
#include "manager/shell/MainFrame.h"

#include "manager/common/HMCommon.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMDeviceView.h"
#include "manager/devices/HMMemoView.h"
#include "manager/devices/HMPortView.h"
#include "manager/shell/HMBasicView.h"
#include "manager/shell/HMFileChangePasswordDlg.h"
#include "manager/shell/HMFileImportExportDlg.h"
#include "manager/shell/HMFileLoginDlg.h"
#include "manager/shell/HMLogViewlogDlg.h"
#include "manager/shell/HMShellDefs.h"
#include "manager/shell/HMSyslogConfigDlg.h"
#include "manager/shell/HMSyslogViewLogDlg.h"
#include "manager/shell/HMTerminalConfigDlg.h"
#include "manager/shell/HMToolsConfigDlg.h"
#include "manager/shell/HMTopWindow.h"
#include "manager/shell/SplashWnd.h"
#include "manager/common/HMConsoleMessages.h"
#include "manager/telnet/console/HMConsoleView.h"
#include "res/HollixManager/resource.h"

namespace {

// The key under HKEY_CURRENT_USER that holds LastWindowPos and LastFramePos as binary arrays of
// LONG.
const char kRegistryKey[] = "SOFTWARE\\PARVANE\\HollixManager";

// The panes in the order F6 walks them; Shift+F6 walks back.
const int kPaneCycle[] = {HM_PANE_DEVICE_TREE, HM_PANE_PORT_LIST, HM_PANE_MEMO, HM_PANE_RIGHT};
// The element count, used by MovePaneFocus to wrap around.
const int kPaneCycleLength = static_cast<int>(sizeof(kPaneCycle) / sizeof(kPaneCycle[0]));

// The message pane, then the Caps, Num and Scroll lock indicators.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// Owns one open registry key.
class RegKey {
public:
    // The key is closed only if Open or Create succeeded, so a failed open leaves nothing to
    // release.
    ~RegKey()
    {
        if (m_key != nullptr)
            ::RegCloseKey(m_key);
    }
    // Opens only an existing key. It returns FALSE when nothing was ever saved, so loading finds
    // nothing on the first run.
    BOOL Open(LPCSTR path) { return ::RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &m_key) == 0; }
    // Opens the key or creates it, so saving also works on the first run.
    BOOL Create(LPCSTR path)
    {
        return ::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key,
                                 nullptr) == 0;
    }
    // Accepts a value only when its stored size equals size exactly. A value of another length
    // fails and leaves out unchanged, and so does one longer than the 64-byte buffer, because the
    // query itself fails. Example: LastWindowPos must be 16 bytes, four LONGs.
    BOOL Read(LPCSTR name, void* out, DWORD size)
    {
        BYTE buffer[64];
        DWORD type = 0, got = sizeof buffer;
        if (::RegQueryValueExA(m_key, name, nullptr, &type, buffer, &got) != 0 || got != size)
            return FALSE;
        memcpy(out, buffer, size);
        return TRUE;
    }
    // Stores the raw bytes as REG_BINARY, in the layout Read copies back byte for byte.
    void Write(LPCSTR name, const void* data, DWORD size)
    {
        ::RegSetValueExA(m_key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size);
    }

private:
    // Stays null until Open or Create succeeds; the destructor depends on this.
    HKEY m_key = nullptr;
};

// The tool bar's pictures: 20 x 20 each, light grey transparent.
BOOL LoadToolBarImages(CImageList& images, UINT bitmapId)
{
    CBitmap strip;
    // Fails if either the bitmap resource or the list cannot be made. The list starts with room
    // for 10 images and grows by 1.
    if (!strip.LoadBitmap(bitmapId) || !images.Create(20, 20, ILC_MASK | ILC_COLORDDB, 10, 1))
        return FALSE;
    // Add cuts the strip into 20-pixel-wide images and makes the light grey pixels transparent.
    images.Add(static_cast<HBITMAP>(strip.GetSafeHandle()), RGB(192, 192, 192));
    return TRUE;
}

// The program folder from the data manager followed by HS_PROGRAM_FILE. OnStartup and StartSyslog
// use this one path both to test that the file exists and to launch it.
CString SyslogProgramPath()
{
    return CHMDataManager::GetInstance()->GetProgramFolder() + HS_PROGRAM_FILE;
}

} // namespace

// The started HollixSysLog; its handles are closed when the record goes.
struct CMainFrame::SyslogProcess {
    // Zero-filled, so the destructor closes only the handles that CreateProcess filled in.
    PROCESS_INFORMATION info = {};
    ~SyslogProcess()
    {
        if (info.hThread != nullptr)
            ::CloseHandle(info.hThread);
        if (info.hProcess != nullptr)
            ::CloseHandle(info.hProcess);
    }
};

// Dynamic creation lets the document template build the frame from its runtime class.
IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_COPYDATA()
    ON_MESSAGE(WM_HM_STARTUP, &CMainFrame::OnStartup)
    ON_COMMAND(ID_FILE_LOGIN, &CMainFrame::OnFileLogin)
    ON_COMMAND(ID_FILE_CHANGE_PASSWORD, &CMainFrame::OnFileChangePassword)
    ON_COMMAND(ID_FILE_EXPORT_IMPORT, &CMainFrame::OnFileExportImport)
    ON_COMMAND(ID_LOG_MANAGER_LOG, &CMainFrame::OnLogManagerLog)
    ON_COMMAND(ID_TOOLS_CONFIG, &CMainFrame::OnToolsConfig)
    ON_COMMAND(ID_TERMINAL_CONFIG, &CMainFrame::OnTerminalConfig)
    ON_COMMAND(ID_SYSLOG_VIEW_LOG, &CMainFrame::OnSyslogViewLog)
    ON_COMMAND(ID_SYSLOG_CONFIG, &CMainFrame::OnSyslogConfig)
    ON_COMMAND(ID_SYSLOG_START, &CMainFrame::OnSyslogStartStop)
    ON_COMMAND(ID_TERMINAL_COMMAND_SENDER, &CMainFrame::OnTerminalCommandSender)
    ON_COMMAND(ID_TERMINAL_CASCADE, &CMainFrame::OnTerminalCascade)
    ON_COMMAND(ID_TERMINAL_TILE_HORZ, &CMainFrame::OnTerminalTileHorz)
    ON_COMMAND(ID_TERMINAL_TILE_VERT, &CMainFrame::OnTerminalTileVert)
    ON_COMMAND(ID_TERMINAL_CLOSE_ALL, &CMainFrame::OnTerminalCloseAll)
    ON_COMMAND(ID_TERMINAL_MINIMIZE_ALL, &CMainFrame::OnTerminalMinimizeAll)
    ON_COMMAND(ID_TERMINAL_RESTORE_ALL, &CMainFrame::OnTerminalRestoreAll)
    ON_COMMAND(ID_VIEW_TOOLBAR, &CMainFrame::OnViewToolBar)
    ON_COMMAND(ID_VIEW_STATUS_BAR, &CMainFrame::OnViewStatusBar)
    ON_COMMAND(ID_NEXT_PANE, &CMainFrame::OnNextPane)
    ON_COMMAND(ID_PREV_PANE, &CMainFrame::OnPrevPane)
    ON_UPDATE_COMMAND_UI(ID_FILE_CHANGE_PASSWORD, &CMainFrame::OnUpdateNeedsLogin)
    ON_UPDATE_COMMAND_UI(ID_FILE_EXPORT_IMPORT, &CMainFrame::OnUpdateNeedsLogin)
    ON_UPDATE_COMMAND_UI(ID_APP_EXIT, &CMainFrame::OnUpdateNeedsLogout)
    ON_UPDATE_COMMAND_UI(ID_TERMINAL_COMMAND_SENDER, &CMainFrame::OnUpdateTerminal)
    ON_UPDATE_COMMAND_UI(ID_TERMINAL_CASCADE, &CMainFrame::OnUpdateTerminal)
    ON_UPDATE_COMMAND_UI(ID_TERMINAL_TILE_HORZ, &CMainFrame::OnUpdateTerminal)
    ON_UPDATE_COMMAND_UI(ID_TERMINAL_TILE_VERT, &CMainFrame::OnUpdateTerminal)
    ON_UPDATE_COMMAND_UI(ID_TERMINAL_CLOSE_ALL, &CMainFrame::OnUpdateTerminal)
    ON_UPDATE_COMMAND_UI(ID_TERMINAL_MINIMIZE_ALL, &CMainFrame::OnUpdateTerminal)
    ON_UPDATE_COMMAND_UI(ID_TERMINAL_RESTORE_ALL, &CMainFrame::OnUpdateTerminal)
    ON_UPDATE_COMMAND_UI(ID_TERMINAL_CONFIG, &CMainFrame::OnUpdateTerminal)
    ON_UPDATE_COMMAND_UI(ID_TOOLS_CONFIG, &CMainFrame::OnUpdateNeedsLogin)
    ON_UPDATE_COMMAND_UI(ID_LOG_MANAGER_LOG, &CMainFrame::OnUpdateNeedsLogin)
    ON_UPDATE_COMMAND_UI(ID_SYSLOG_START, &CMainFrame::OnUpdateNeedsLogin)
    ON_UPDATE_COMMAND_UI(ID_SYSLOG_VIEW_LOG, &CMainFrame::OnUpdateNeedsLogin)
    ON_UPDATE_COMMAND_UI(ID_SYSLOG_CONFIG, &CMainFrame::OnUpdateSyslogConfig)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CMainFrame::OnUpdateViewToolBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CMainFrame::OnUpdateViewStatusBar)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    // A cached copy of the external-terminal switch. OnUpdateTerminal reads it, and OnToolsConfig
    // refreshes it after the dialog's OK.
    m_externalTerminal = CHMDataManager::GetInstance()->GetExternalTerminalUse();
}

// Defined here, where SyslogProcess is complete, so destroying m_syslog can run that record's
// destructor.
CMainFrame::~CMainFrame() = default;

// Null when the application has no main window yet or its main window is not a CMainFrame.
CMainFrame* CMainFrame::GetMainFrame()
{
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

// Maps a pane index to its window. Returns null while the splitter holding that pane is not
// created yet, and for any unknown index.
CWnd* CMainFrame::GetView(int index)
{
    switch (index) {
    case HM_PANE_DEVICE_TREE:
        return vlh.GetSafeHwnd() ? vlh.GetPane(0, 0) : nullptr;
    case HM_PANE_PORT_LIST:
        return vlh.GetSafeHwnd() ? vlh.GetPane(1, 0) : nullptr;
    case HM_PANE_MEMO:
        return h.GetSafeHwnd() ? h.GetPane(1, 0) : nullptr;
    // HM_PANE_RIGHT and HM_PANE_CONSOLE give the same window: the child of v that carries the ID
    // of row 0, column 1.
    case HM_PANE_RIGHT:
    case HM_PANE_CONSOLE:
        return v.GetSafeHwnd() ? v.GetDlgItem(v.IdFromRowCol(0, 1)) : nullptr;
    default:
        return nullptr;
    }
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // The caption must stay exactly the title: HollixSysLog and a second start find the window by it.
    cs.style &= ~FWS_ADDTOTITLE;
    return TRUE;
}

// The framework calls this whenever the title may change. It ignores the document and writes the
// fixed title back each time.
void CMainFrame::OnUpdateFrameTitle(BOOL)
{
    m_strTitle = HM_MAIN_WINDOW_TITLE;
    SetWindowText(HM_MAIN_WINDOW_TITLE);
}

// The log-in button's tip names what a click does now, as its menu entry does.
CString CMainFrame::GetToolTipText(UINT id)
{
    if (id == ID_FILE_LOGIN && m_loggedIn)
        return "LogOut";
    return CFrameWnd::GetToolTipText(id);
}

// Returning -1 from here aborts the creation of the frame. The tool bar takes its buttons from
// IDR_MAINFRAME, and their pictures are then replaced by the 20 x 20 image lists.
int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                   CBRS_SIZE_DYNAMIC,
                               CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME)) {
        TRACE0("Failed to create toolbar\n");
        return -1;
    }
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, sizeof kIndicators / sizeof kIndicators[0])) {
        TRACE0("Failed to create status bar\n");
        return -1;
    }
    // Docking must be enabled on both the bar and the frame before DockControlBar can place the
    // bar.
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);

    // If the images fail to load, the bar keeps the bitmap that LoadToolBar gave it.
    if (LoadToolBarImages(m_toolBarImages, IDB_TOOLBAR_IMAGES))
        m_wndToolBar.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_toolBarImages.GetSafeHandle()));
    // Greyed pictures of their own: the bar's own greying turns a dark picture into a blot.
    if (LoadToolBarImages(m_toolBarDisabledImages, IDB_TOOLBAR_DISABLED))
        m_wndToolBar.SendMessage(TB_SETDISABLEDIMAGELIST, 0,
                                 reinterpret_cast<LPARAM>(m_toolBarDisabledImages.GetSafeHandle()));
    SetWindowText(HM_MAIN_WINDOW_TITLE);
    // The splash is tied to this frame. DestroyWindow later tells it the frame is gone.
    CSplashWnd::ShowSplashScreen(this);
    return 0;
}

// The order matters here. Each nested splitter is created as a child of the one before it, with
// the ID of the cell it fills, so a parent must exist before its child. Any failure returns FALSE,
// and frame creation fails.
BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT /*cs*/, CCreateContext* context)
{
    if (!h.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) {
        TRACE0("Can't create splitter window. (h)");
        return FALSE;
    }
    if (!v.CreateStatic(&h, 1, 2, WS_CHILD | WS_VISIBLE | WS_BORDER, h.IdFromRowCol(0, 0))) {
        TRACE0("Can't create splitter window. (v)");
        return FALSE;
    }
    if (!vlh.CreateStatic(&v, 2, 1, WS_CHILD | WS_VISIBLE | WS_BORDER, v.IdFromRowCol(0, 0))) {
        TRACE0("Can't create splitter window. (vlh)");
        return FALSE;
    }
    // The views are made with CSize(0, 0) because ApplyPanePlacement sets the real sizes
    // afterwards.
    if (!vlh.CreateView(0, 0, RUNTIME_CLASS(CHMDeviceView), CSize(0, 0), context) ||
        !vlh.CreateView(1, 0, RUNTIME_CLASS(CHMPortView), CSize(0, 0), context) ||
        !h.CreateView(1, 0, RUNTIME_CLASS(CHMMemoView), CSize(0, 0), context))
        return FALSE;
    m_basicViewId = v.AddView(0, 1, RUNTIME_CLASS(CHMBasicView), context);
    m_consoleViewId = v.AddView(0, 1, RUNTIME_CLASS(CHMConsoleView), context);

    // The window gets its size first, because the pane defaults are computed from the client area.
    // The three RecalcLayout calls then apply the new row and column sizes.
    ApplyWindowPlacement();
    ApplyPanePlacement();
    h.RecalcLayout();
    v.RecalcLayout();
    vlh.RecalcLayout();
    return TRUE;
}

// Uses the saved rectangle when LoadPlacement returned a valid one. Otherwise it picks a default
// from the full-screen height. Up to 600, the window fills the maximized area. Example: a height
// of 768 gives the maximized size shrunk by 50 and moved in by 25 pixels. Above 1024, the window
// is a fixed 1280 x 1024 at the origin.
void CMainFrame::ApplyWindowPlacement()
{
    // Starts empty, so a missing or rejected registry value falls through to the defaults.
    CRect rect(0, 0, 0, 0);
    LoadPlacement(PLACEMENT_WINDOW, &rect);
    if (!rect.IsRectEmpty()) {
        SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    int screenHeight = ::GetSystemMetrics(SM_CYFULLSCREEN);
    int maxWidth = ::GetSystemMetrics(SM_CXMAXIMIZED);
    int maxHeight = ::GetSystemMetrics(SM_CYMAXIMIZED);
    if (screenHeight <= 600)
        SetWindowPos(nullptr, 0, 0, maxWidth, maxHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    else if (screenHeight <= 1024)
        SetWindowPos(nullptr, 25, 25, maxWidth - 50, maxHeight - 50, SWP_NOZORDER | SWP_NOACTIVATE);
    else
        SetWindowPos(nullptr, 0, 0, 1280, 1024, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A zero in any of the three loaded sizes makes all three take defaults from the client area.
// Example: a 1200 x 900 client gives 600 for outerRow0, 400 for middleCol0 and 300 for leftRow0.
void CMainFrame::ApplyPanePlacement()
{
    FramePanePos pos;
    LoadPlacement(PLACEMENT_PANES, &pos);
    if (pos.outerRow0 == 0 || pos.middleCol0 == 0 || pos.leftRow0 == 0) {
        CRect client;
        GetClientRect(&client);
        pos.outerRow0 = (client.Height() / 3) * 2;
        pos.middleCol0 = client.Width() / 3;
        pos.leftRow0 = client.Width() / 4;
    }
    // HM_SPLITTER_PANE_MIN is the smallest size each of these first rows or columns may shrink to.
    h.SetRowInfo(0, pos.outerRow0, HM_SPLITTER_PANE_MIN);
    v.SetColumnInfo(0, pos.middleCol0, HM_SPLITTER_PANE_MIN);
    vlh.SetRowInfo(0, pos.leftRow0, HM_SPLITTER_PANE_MIN);
}

// Rejects a rectangle that has no positive width or height or covers under 10000 square pixels. It
// also rejects one that shows a tenth or less of its area on the primary screen. Example: 800 x
// 600 gives 480000; if only 40000 of it overlaps the screen, 48000 < 40000 is false, so the
// rectangle is refused. The areas are held in long long so large rectangles cannot overflow.
BOOL CMainFrame::IsValidWindowRect(const CRect& rect)
{
    long long area = (long long)rect.Width() * rect.Height();
    if (rect.Width() <= 0 || rect.Height() <= 0 || area < 10000)
        return FALSE;
    CRect screen(0, 0, ::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN));
    CRect visible;
    if (!visible.IntersectRect(&rect, &screen))
        return FALSE;
    long long visibleArea = (long long)visible.Width() * visible.Height();
    return area / 10 < visibleArea;
}

// out points to a CRect for PLACEMENT_WINDOW or to a FramePanePos for PLACEMENT_PANES. On any
// failure, such as no key or a value of the wrong size, out is left as it was, and the callers
// rely on that for their defaults.
void CMainFrame::LoadPlacement(int kind, void* out)
{
    RegKey key;
    if (!key.Open(kRegistryKey))
        return;
    if (kind == PLACEMENT_WINDOW) {
        LONG values[4];
        if (!key.Read("LastWindowPos", values, sizeof values))
            return;
        CRect* rect = static_cast<CRect*>(out);
        // Stored as left, top, right, bottom, the order in which SavePlacement writes them.
        rect->SetRect(values[0], values[1], values[2], values[3]);
        if (!IsValidWindowRect(*rect))
            rect->SetRectEmpty();
        return;
    }
    if (kind == PLACEMENT_PANES) {
        LONG values[3];
        if (!key.Read("LastFramePos", values, sizeof values))
            return;
        FramePanePos* pos = static_cast<FramePanePos*>(out);
        pos->outerRow0 = values[0];
        pos->middleCol0 = values[1];
        pos->leftRow0 = values[2];
    }
}

// Writes the frame's screen rectangle and the first row or column size of h, v and vlh, in the
// order LoadPlacement reads them back. Create makes the key on the first save.
void CMainFrame::SavePlacement()
{
    RegKey key;
    if (!key.Create(kRegistryKey))
        return;
    CRect rect;
    GetWindowRect(&rect);
    LONG window[4] = {rect.left, rect.top, rect.right, rect.bottom};
    key.Write("LastWindowPos", window, sizeof window);
    // Only current is stored; minimum is filled by the calls but not written.
    int current = 0, minimum = 0;
    LONG panes[3] = {0, 0, 0};
    h.GetRowInfo(0, current, minimum);
    panes[0] = current;
    v.GetColumnInfo(0, current, minimum);
    panes[1] = current;
    vlh.GetRowInfo(0, current, minimum);
    panes[2] = current;
    key.Write("LastFramePos", panes, sizeof panes);
}

// The placement is saved while the splitters still exist. The monitoring flag is cleared before
// SetSyslogMonitoring(FALSE), so the watchdog in OnTimer can no longer start the program again.
BOOL CMainFrame::DestroyWindow()
{
    CSplashWnd::MainWindowGone();
    SavePlacement();
    m_syslogMonitoring = FALSE;
    SetSyslogMonitoring(FALSE);
    return CFrameWnd::DestroyWindow();
}

// The splash window sees each message first and may consume it.
BOOL CMainFrame::PreTranslateMessage(MSG* msg)
{
    if (CSplashWnd::PreTranslateAppMessage(msg))
        return TRUE;
    return CFrameWnd::PreTranslateMessage(msg);
}

// Closing is for logged-out users only: Exit and the system menu's Close are disabled while logged
// in, and a close request from elsewhere is refused the same way.
void CMainFrame::OnClose()
{
    if (m_loggedIn)
        return;
    // The panes belong to the document, so closing the documents already destroys this frame;
    // nothing of it may be touched afterwards.
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) {
        app->CloseAllDocuments(FALSE);
        if (app->m_pMainWnd == nullptr)
            return;
    }
    // Reached when closing the documents did not destroy the frame, or when this frame is not the
    // application's main window.
    DestroyWindow();
}

// The frame starts hidden and is shown here. When the syslog program is missing, the item at
// position 1 of top-level menu 6 (counting from 0) is removed.
LRESULT CMainFrame::OnStartup(WPARAM, LPARAM)
{
    if (!FileExists(SyslogProgramPath())) {
        HMENU logMenu = ::GetSubMenu(::GetMenu(GetSafeHwnd()), 6);
        if (logMenu != nullptr)
            ::DeleteMenu(logMenu, 1, MF_BYPOSITION);
        DrawMenuBar();
    }
    ShowWindow(SW_SHOW);
    // The log-in dialog comes before any idle time: the buttons show their real state behind it.
    m_wndToolBar.OnUpdateCmdUI(this, TRUE);
    // Paints the frame now, before the modal log-in dialog takes over the message loop.
    UpdateWindow();
    OnFileLogin();
    return 0;
}

// One command serves both directions. While logged in, it asks and then logs out. While logged
// out, the dialog logs in only when it returns IDOK.
void CMainFrame::OnFileLogin()
{
    if (m_loggedIn) {
        if (::MessageBoxA(GetSafeHwnd(), "Are you sure log out?", HM_MAIN_WINDOW_TITLE,
                          MB_YESNO | MB_ICONQUESTION) == IDYES)
            Logout();
        return;
    }
    CHMFileLoginDlg dialog(this);
    if (dialog.DoModal() == IDOK)
        LoginOK();
}

// Replaces an item's label by its command ID, wherever the item sits in the menu bar. It does
// nothing when the window has no menu.
void CMainFrame::SetMenuText(UINT commandId, LPCSTR text)
{
    HMENU menu = ::GetMenu(GetSafeHwnd());
    if (menu != nullptr)
        ::ModifyMenuA(menu, commandId, MF_BYCOMMAND | MF_STRING, commandId, text);
}

// Each pane gets its own message. The console's message carries HM_LOGIN_STATE in wParam and the
// state in lParam. Panes that are not created yet are skipped, and each SendMessage returns only
// after the pane has handled it.
void CMainFrame::SendLoginState(BOOL loggedIn)
{
    WPARAM state = loggedIn ? 1 : 0;
    if (CWnd* tree = GetView(HM_PANE_DEVICE_TREE))
        tree->SendMessage(WM_HM_DEVICE_LOGIN_STATE, state, 0);
    if (CWnd* ports = GetView(HM_PANE_PORT_LIST))
        ports->SendMessage(WM_HM_PORT_LOGIN_STATE, state, 0);
    if (CWnd* memo = GetView(HM_PANE_MEMO))
        memo->SendMessage(WM_HM_MEMO_LOGIN_STATE, state, 0);
    if (CWnd* console = GetView(HM_PANE_CONSOLE))
        console->SendMessage(WM_HM_CONSOLE_LOGIN, HM_LOGIN_STATE, state);
}

// The place in kPaneCycle of the pane holding the keyboard focus, or -1 when none does.
int CMainFrame::FocusedPaneSlot() const
{
    HWND focus = ::GetFocus();
    if (focus == nullptr)
        return -1;
    for (int slot = 0; slot < kPaneCycleLength; ++slot) {
        CWnd* pane = const_cast<CMainFrame*>(this)->GetView(kPaneCycle[slot]);
        HWND paneWindow = pane != nullptr ? pane->GetSafeHwnd() : nullptr;
        // IsChild also counts a control inside a pane as that pane's focus.
        if (paneWindow != nullptr && (paneWindow == focus || ::IsChild(paneWindow, focus)))
            return slot;
    }
    return -1;
}

// The pane becomes the active view too, so the focus comes back to it when the frame is
// activated again.
void CMainFrame::FocusPane(int index)
{
    CWnd* pane = GetView(index);
    if (pane == nullptr || pane->GetSafeHwnd() == nullptr)
        return;
    // Only a view can become the active view; any other window just gets the focus.
    if (CView* view = dynamic_cast<CView*>(pane))
        SetActiveView(view, FALSE);
    pane->SetFocus();
}

// With no pane focused, F6 starts at the first slot and Shift+F6 at the last. Otherwise, adding
// the length before % keeps the result non-negative. Example: from slot 0 with step -1, (0 - 1 +
// 4) % 4 = 3, the right pane.
void CMainFrame::MovePaneFocus(int step)
{
    int slot = FocusedPaneSlot();
    if (slot < 0)
        slot = step > 0 ? 0 : kPaneCycleLength - 1;
    else
        slot = (slot + step + kPaneCycleLength) % kPaneCycleLength;
    FocusPane(kPaneCycle[slot]);
}

void CMainFrame::OnNextPane() { MovePaneFocus(1); }

void CMainFrame::OnPrevPane() { MovePaneFocus(-1); }

void CMainFrame::LoginOK()
{
    // The flag is set first, so the update handlers and the panes' handling of the login message
    // see the new state.
    m_loggedIn = TRUE;
    SetMenuText(ID_FILE_LOGIN, "&LogOut");
    ::EnableMenuItem(::GetSystemMenu(GetSafeHwnd(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    SendLoginState(TRUE);
    // Keys work at once on the tree the administrator starts from, without a click first.
    FocusPane(HM_PANE_DEVICE_TREE);
    CHMDataManager::GetInstance()->WriteLog("User Login");
}

void CMainFrame::Logout()
{
    // Mirrors LoginOK: clears the flag, restores the menu label, re-enables Close, tells the panes
    // and writes the log line.
    m_loggedIn = FALSE;
    SetMenuText(ID_FILE_LOGIN, "&LogIn...");
    ::EnableMenuItem(::GetSystemMenu(GetSafeHwnd(), FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    SendLoginState(FALSE);
    CHMDataManager::GetInstance()->WriteLog("User Logout");
}

// Accepts only records of exactly the expected size. A detected-line record is answered with
// ConnectDetectedLine's code, and only while logged in. Every other record, including a
// log-deleted one after its log line, goes on to the base class, whose result returns to the
// sender.
BOOL CMainFrame::OnCopyData(CWnd* sender, COPYDATASTRUCT* data)
{
    if (data != nullptr && data->cbData == sizeof(HMCopyDataRecord) && data->lpData != nullptr) {
        HMCopyDataRecord record;
        memcpy(&record, data->lpData, sizeof record);
        // The sender may not have terminated its texts.
        record.text1[sizeof record.text1 - 1] = '\0';
        record.text2[sizeof record.text2 - 1] = '\0';
        // While logged out, a detected line falls through to the base class instead of opening
        // anything.
        if (record.code == HMCD_DETECTED_LINE && m_loggedIn)
            return ConnectDetectedLine(record.text1, record.text2);
        if (record.code == HMCD_LOG_DELETED)
            CHMDataManager::GetInstance()->WriteLog(CString("Syslog Deamon! ") + record.text1 + " Delete ");
    }
    return CFrameWnd::OnCopyData(sender, data);
}

// The leading decimal number of a port text, held at 65536 once it passes 65535: a stored text
// too long for an int must not wrap to another port; the session refuses anything above 65535.
static int SaturatedPortNumber(const CString& text)
{
    // Stops at the first non-digit, so an empty or non-numeric text gives 0. Example: "70000"
    // passes 65535 at its fifth digit and returns 65536, while "23abc" gives 23.
    int value = 0;
    for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 65535)
            return 65536;
    }
    return value;
}

// The checks run in order: both names are non-empty after trimming, the device exists among
// DEVICE_KIND_REL devices, the port exists on that device, and the port is openable. Openable
// means some enable flag is set and the port text is not the dashes text. Each failed check
// returns its own answer code. Only after all of them pass does the console get a connect request
// for the device's IP, the port title and the port number.
HMDetectedLineAnswer CMainFrame::ConnectDetectedLine(CString deviceName, CString portTitle)
{
    deviceName.TrimLeft();
    deviceName.TrimRight();
    portTitle.TrimLeft();
    portTitle.TrimRight();
    if (deviceName.IsEmpty() || portTitle.IsEmpty())
        return HM_DETECTED_NOT_TAKEN;
    CHMDataManager* data = CHMDataManager::GetInstance();
    DeviceInfo device;
    device.name = deviceName;
    if (!data->ReadDeviceSection(DEVICE_KIND_REL, &device))
        return HM_DETECTED_NO_DEVICE;
    PortInfo port;
    port.porttitle = portTitle;
    if (!data->ReadPort(DEVICE_KIND_REL, deviceName, &port))
        return HM_DETECTED_NO_PORT;
    port.MakeDisplayTexts();
    if (port.enableFlags == 0 || port.portText == "-----")
        return HM_DETECTED_NOT_OPENABLE;
    ConnectRequest request;
    request.Set(device.ip, port.porttitle, SaturatedPortNumber(port.portText));
    if (CWnd* console = GetView(HM_PANE_CONSOLE))
        console->SendMessage(WM_HM_CONNECT_PORT, reinterpret_cast<WPARAM>(&request), 0);
    // HM_DETECTED_OPENED is returned even when no console pane exists to receive the request.
    return HM_DETECTED_OPENED;
}

void CMainFrame::OnFileChangePassword()
{
    CHMFileChangePasswordDlg dialog(this);
    dialog.DoModal();
}

// ---- Menu dialogs ----

void CMainFrame::OnFileExportImport()
{
    CHMFileImportExportDlg dialog(this);
    dialog.DoModal();
}

void CMainFrame::OnLogManagerLog()
{
    CHMLogViewlogDlg dialog(this);
    dialog.DoModal();
}

void CMainFrame::OnToolsConfig()
{
    CHMToolsConfigDlg dialog(this);
    // The Terminal menu is greyed while ports open in the external terminal.
    if (dialog.DoModal() == IDOK)
        m_externalTerminal = CHMDataManager::GetInstance()->GetExternalTerminalUse();
}

void CMainFrame::OnTerminalConfig()
{
    CHMTerminalConfigDlg dialog(this);
    dialog.DoModal();
}

void CMainFrame::OnSyslogViewLog()
{
    CHMSyslogViewLogDlg dialog(this);
    dialog.DoModal();
}

void CMainFrame::OnSyslogConfig()
{
    CHMSyslogConfigDlg dialog(this);
    dialog.DoModal();
}

// ---- Syslog program ----

void CMainFrame::OnSyslogStartStop()
{
    // The flag flips only when the change succeeds. A failed start leaves monitoring off and the
    // menu label at Start.
    if (SetSyslogMonitoring(!m_syslogMonitoring))
        m_syslogMonitoring = !m_syslogMonitoring;
}

// Stopping always succeeds. The menu label names the action the next click will take.
BOOL CMainFrame::SetSyslogMonitoring(BOOL on)
{
    if (on) {
        if (!StartSyslog())
            return FALSE;
        SetMenuText(ID_SYSLOG_START, "&Stop");
        return TRUE;
    }
    StopSyslog();
    SetMenuText(ID_SYSLOG_START, "&Start");
    return TRUE;
}

// A process that is still running counts as started. A dead one is terminated and released before
// a new launch. The new record is adopted only after CreateProcess succeeds, so a failure leaves
// m_syslog empty. Each success re-arms the five-second watchdog timer under the same ID.
BOOL CMainFrame::StartSyslog()
{
    CString path = SyslogProgramPath();
    if (!FileExists(path)) {
        ::MessageBoxA(GetSafeHwnd(), "Syslog program does not exist!", HM_MAIN_WINDOW_TITLE,
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (m_syslog) {
        if (IsSyslogAlive())
            return TRUE;
        ::TerminateProcess(m_syslog->info.hProcess, 0);
        m_syslog.reset();
    }
    std::unique_ptr<SyslogProcess> process(new SyslogProcess);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    ::GetStartupInfoA(&startup);
    if (!::CreateProcessA(path, nullptr, nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                          &process->info)) {
        ::MessageBoxA(GetSafeHwnd(), "Syslog program execute failure!", HM_MAIN_WINDOW_TITLE,
                      MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_syslog = std::move(process);
    SetTimer(HM_TIMER_SYSLOG_WATCHDOG, 5000, nullptr);
    return TRUE;
}

// Asks the program's window to stop, waits up to HM_SYSLOG_STOP_WAIT, and terminates the program
// if it is still running. A program that has already ended is only released. Killing the timer
// keeps the watchdog from starting it again.
void CMainFrame::StopSyslog()
{
    if (!m_syslog)
        return;
    if (IsSyslogAlive()) {
        // A hung HollixSysLog must not hang us: the request may time out, then the wait, then the end.
        HWND window = HMFindTopWindow(HS_WINDOW_TITLE);
        if (window != nullptr) {
            // The stop message carries WM_CLOSE as its wParam; the reply in result is not used.
            DWORD_PTR result = 0;
            ::SendMessageTimeoutA(window, WM_HM_SYSLOG_STOP, WM_CLOSE, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG,
                                  HM_SYSLOG_STOP_SEND_TIMEOUT, &result);
        }
        if (::WaitForSingleObject(m_syslog->info.hProcess, HM_SYSLOG_STOP_WAIT) == WAIT_TIMEOUT)
            ::TerminateProcess(m_syslog->info.hProcess, 0);
    }
    m_syslog.reset();
    KillTimer(HM_TIMER_SYSLOG_WATCHDOG);
}

// Returns FALSE when no process was started or its exit code cannot be read.
BOOL CMainFrame::IsSyslogAlive()
{
    if (!m_syslog)
        return FALSE;
    DWORD code = 0;
    if (!::GetExitCodeProcess(m_syslog->info.hProcess, &code))
        return FALSE;
    return code == STILL_ACTIVE;
}

// Returns 0 when no process record is held.
DWORD CMainFrame::GetSyslogProcessId() const
{
    return m_syslog ? m_syslog->info.dwProcessId : 0;
}

void CMainFrame::OnTimer(UINT_PTR timerId)
{
    // A message box of a failed start runs its own loop that goes on delivering this timer: one
    // attempt (and so one box) at a time.
    if (timerId == HM_TIMER_SYSLOG_WATCHDOG && m_syslogMonitoring && !m_syslogStarting && !IsSyslogAlive()) {
        m_syslogStarting = TRUE;
        StartSyslog();
        m_syslogStarting = FALSE;
    }
    // Every timer, including the watchdog, also goes on to the base class.
    CFrameWnd::OnTimer(timerId);
}

// ---- Terminal menu ----

void CMainFrame::SendToConsole(UINT message)
{
    // The message is dropped when the console pane does not exist.
    if (CWnd* console = GetView(HM_PANE_CONSOLE))
        console->SendMessage(message, 0, 0);
}

// Each Terminal menu command maps to one console message with no parameters.
void CMainFrame::OnTerminalCommandSender() { SendToConsole(WM_HM_CONSOLE_COMMAND_SENDER); }
void CMainFrame::OnTerminalCascade() { SendToConsole(WM_HM_CONSOLE_CASCADE); }
void CMainFrame::OnTerminalTileHorz() { SendToConsole(WM_HM_CONSOLE_TILE_HORZ); }
void CMainFrame::OnTerminalTileVert() { SendToConsole(WM_HM_CONSOLE_TILE_VERT); }
void CMainFrame::OnTerminalCloseAll() { SendToConsole(WM_HM_CONSOLE_CLOSE_ALL); }
void CMainFrame::OnTerminalMinimizeAll() { SendToConsole(WM_HM_CONSOLE_MINIMIZE_ALL); }
void CMainFrame::OnTerminalRestoreAll() { SendToConsole(WM_HM_CONSOLE_RESTORE_ALL); }

void CMainFrame::OnViewToolBar()
{
    // The third argument, FALSE, shows or hides the bar at once rather than delaying the change.
    ShowControlBar(&m_wndToolBar, !m_wndToolBar.IsWindowVisible(), FALSE);
}

void CMainFrame::OnViewStatusBar()
{
    ShowControlBar(&m_wndStatusBar, !m_wndStatusBar.IsWindowVisible(), FALSE);
}

// ---- Command states ----

void CMainFrame::OnUpdateNeedsLogin(CCmdUI* cmdUI) { cmdUI->Enable(m_loggedIn); }
void CMainFrame::OnUpdateNeedsLogout(CCmdUI* cmdUI) { cmdUI->Enable(!m_loggedIn); }
// A nonzero m_externalTerminal greys every Terminal command even while logged in.
void CMainFrame::OnUpdateTerminal(CCmdUI* cmdUI) { cmdUI->Enable(m_externalTerminal == 0 && m_loggedIn); }
// The syslog settings are greyed while monitoring is on, as well as while logged out.
void CMainFrame::OnUpdateSyslogConfig(CCmdUI* cmdUI) { cmdUI->Enable(m_loggedIn && !m_syslogMonitoring); }
// The check marks follow each bar's real visibility, so a bar hidden some other way is still shown
// correctly.
void CMainFrame::OnUpdateViewToolBar(CCmdUI* cmdUI) { cmdUI->SetCheck(m_wndToolBar.IsWindowVisible()); }
void CMainFrame::OnUpdateViewStatusBar(CCmdUI* cmdUI) { cmdUI->SetCheck(m_wndStatusBar.IsWindowVisible()); }
