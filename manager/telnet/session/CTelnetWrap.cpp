// The session's life: set up by the console view, then Init, Run and Exit on its own thread.
#include "manager/telnet/session/CTelnetWrap.h"

#include "manager/common/ThreadStop.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/telnet/config/DialogControlOps.h"
#include "manager/telnet/core/MemAlloc.h"
#include "manager/telnet/core/OsVersion.h"
#include "manager/telnet/settings/SessionSettings.h"
#include "manager/telnet/session/WindowCover.h"
#include "res/HollixManager/resource.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// Process-wide: where the next window goes (0..4), shared by every session thread.
std::atomic<int> g_placeCounter{0};
CTelnetWrap::ReconfigureDialog g_reconfigureDialog = nullptr;

const UINT_PTR kTimerId = 1;
const DWORD kSendTimeoutMs = 5000;
const DWORD kStopWaitMs = 8000;
// While output flows the window is drawn at most once a frame: the terminal takes every byte at
// once, the eye needs no more, and every drawing costs every other session on the one display.
const DWORD kFrameMs = 20;
// The sessions share one display: with more of them flowing at once each draws less often, so that
// the display keeps time for all (and for a typed key's echo) instead of falling behind.
const int kSessionsAFrame = 8;
const DWORD kLongestFrameMs = 200;
std::atomic<int> g_flowingSessions{0};
std::atomic<DWORD> g_leastFrameMs{0};
// After a typed key the window is drawn at once for a while, so that its echo shows without a wait.
const DWORD kEchoMs = 100;
const DWORD kFlowMs = 250;
// More in a frame than a console line sends even at the longest frame: the host floods (a file
// listed, a paste echoed).
const unsigned long long kFloodBytes = 32768;

IHMConsoleSession* MakeSession()
{
    return new CTelnetWrap;
}

bool PutTextOnClipboard(HWND owner, const std::string& text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
    if (!block)
        return false;
    if (void* p = GlobalLock(block)) {
        memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
    }
    if (!OpenClipboard(owner)) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    const bool put = SetClipboardData(CF_TEXT, block) != nullptr;
    CloseClipboard();
    if (!put)
        GlobalFree(block);
    return put;
}

std::string Format(const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

void SplitColour(COLORREF colour, unsigned char* rgb)
{
    rgb[0] = GetRValue(colour);
    rgb[1] = GetGValue(colour);
    rgb[2] = GetBValue(colour);
}

// Drops blanks, takes "user@" off the front and ":anything" off the end.
void CleanHostName(SessionConfig& cfg)
{
    std::string host = cfg.HostName;
    size_t start = host.find_first_not_of(" \t");
    host = start == std::string::npos ? std::string() : host.substr(start);
    size_t at = host.rfind('@');
    if (at != std::string::npos) {
        std::string user = host.substr(0, at);
        if (user.size() < sizeof cfg.UserName)
            lstrcpynA(cfg.UserName, user.c_str(), sizeof cfg.UserName);
        host = host.substr(at + 1);
    }
    size_t colon = host.find(':');
    if (colon != std::string::npos)
        host.resize(colon);
    host.erase(std::remove_if(host.begin(), host.end(), [](char c) { return c == ' ' || c == '\t'; }),
               host.end());
    lstrcpynA(cfg.HostName, host.c_str(), sizeof cfg.HostName);
}

bool FileExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The help file beside the program, and its contents file; none ships, so usually neither.
void LookForHelpFile()
{
    char program[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    if (length == 0 || length >= sizeof program) {
        dlg_set_help_file("", false);
        return;
    }
    std::string folder(program);
    folder.resize(folder.find_last_of("\\/") + 1);
    const std::string help = folder + "Hollix.hlp";
    if (!FileExists(help)) {
        dlg_set_help_file("", false);
        return;
    }
    dlg_set_help_file(help.c_str(), FileExists(folder + "Hollix.cnt"));
}

} // namespace

void CTelnetWrap::InstallFactory()
{
    HMSetConsoleSessionFactory(MakeSession);
}

void HMInstallTelnetSessions()
{
    CTelnetWrap::InstallFactory();
}

void CTelnetWrap::SetReconfigureDialog(ReconfigureDialog dialog)
{
    g_reconfigureDialog = dialog;
}

CTelnetWrap::ReconfigureDialog CTelnetWrap::InstalledReconfigureDialog()
{
    return g_reconfigureDialog;
}

CTelnetWrap::CTelnetWrap()
    : m_ldisc(new CLineDiscipline),
      m_ldiscInput(new CLineDisciplineUnicode(m_ldisc->Record())),
      m_term(new CTelnetTerminal(static_cast<TermSessionFront*>(this))),
      m_dialogs(new CWindowDlg),
      m_network(new CWinNetwork(this)),
      m_telnet(new CTelnetParser(this)),
      m_proxy(new CHollixProxy(this)),
      m_clock(InstalledClock()),
      m_sounds(InstalledBellSounds())
{
    CWindowObject::m_hWnd = nullptr;
    // Taking a shown top-level window down can take the window system a couple of seconds (it
    // waits for the window manager to withdraw it); a stop must not force the thread meanwhile.
    SetWaitTimeout(kStopWaitMs);
}

CTelnetWrap::~CTelnetWrap()
{
    // The thread is over (the console view stopped it); what it left is freed here.
    if (m_backend && m_backendHandle)
        m_backend->Free(m_backendHandle);
    m_backendHandle = nullptr;
    mem_free(m_realHost);
    m_realHost = nullptr;
    if (m_log)
        log_close(*m_log);
}

// ---- The console view's side ----

void CTelnetWrap::Setup(LPCSTR title, HWND parent)
{
    m_title = title ? title : "";
    m_parent = parent;
    m_dialogs->SetTitle(m_title.c_str());
    m_dialogs->SetClipboardWriter(PutTextOnClipboard);
    // The socket library's table is bound here, on the user-interface thread, once per process;
    // the library itself was started by the application.
    m_network->Load();
    HANDLE once = CreateMutexA(nullptr, FALSE, "MutexHollix_Telent_Wrapper_Initializer____");
    if (once && GetLastError() != ERROR_ALREADY_EXISTS) {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        return;   // kept for the process's life: its existence marks the work as done
    }
    if (once)
        CloseHandle(once);
}

void CTelnetWrap::SetAddress(LPCSTR address, int port)
{
    m_address = address ? address : "";
    m_port = port;
}

BOOL CTelnetWrap::Start()
{
    return CThread::Start() == 0;
}

BOOL CTelnetWrap::IsRunning()
{
    return CThread::IsRunning() ? TRUE : FALSE;
}

void CTelnetWrap::PostQuit()
{
    // Also before the window exists (a message box of Init open): the quit goes to the thread.
    m_quitAsked = true;
    DWORD id = m_threadId.load();
    if (id != 0)
        PostThreadMessageA(id, WM_QUIT, 0, 0);
}

BOOL CTelnetWrap::Stop()
{
    // The wait serves what the session thread sends us meanwhile. A thread that does not end in
    // time may be inside the window system holding one of its locks: ending it there would leave
    // the lock held and freeze the program, so it is left to end by itself.
    if (CThread::IsRunning() && !HMWaitServingSends(DoneEvent(), WaitTimeout())) {
        CHMDataManager::GetInstance()->WriteLog(
            CString(Format("session thread of %s did not end in time; left to end by itself", m_title.c_str()).c_str()));
        return FALSE;
    }
    CThread::Stop();
    return TRUE;
}

BOOL CTelnetWrap::HasFocus()
{
    return m_hasFocus.load() ? TRUE : FALSE;
}

BOOL CTelnetWrap::ConsoleIsIconic()
{
    HWND window = m_hWnd;
    return window && ::IsIconic(window) ? TRUE : FALSE;
}

LRESULT CTelnetWrap::SendOp(TermConsoleOp op, LPARAM arg)
{
    HWND window = m_hWnd;
    if (!window)
        return 0;
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, WM_TERM_CONSOLE_OP, op, arg, SMTO_NORMAL, kSendTimeoutMs, &result);
    return static_cast<LRESULT>(result);
}

void CTelnetWrap::ShowWindow(int command) { SendOp(TERM_OP_SHOW, command); }
void CTelnetWrap::Focus() { SendOp(TERM_OP_FOCUS, 0); }

// The console view's requests wait for the session's answer; the host's (on the session's own
// thread) are noted and served once the input at hand is read, the last of a burst winning.
void CTelnetWrap::MoveWindow(int x, int y)
{
    if (!OnSessionThread()) {
        SendOp(TERM_OP_MOVE, MAKELPARAM(x, y));
        return;
    }
    m_host.move = true;
    m_host.x = x;
    m_host.y = y;
    PostHostRequests();
}

void CTelnetWrap::RequestResize(int columns, int rows)
{
    if (!OnSessionThread()) {
        SendOp(TERM_OP_REQUEST_RESIZE, MAKELPARAM(columns, rows));
        return;
    }
    m_host.resize = true;
    m_host.columns = columns;
    m_host.rows = rows;
    PostHostRequests();
}

void CTelnetWrap::PostHostRequests()
{
    if (m_host.posted || !m_hWnd)
        return;
    m_host.posted = PostMessageA(m_hWnd, WM_TERM_HOST_REQUESTS, 0, 0) != FALSE;
}
void CTelnetWrap::SetTermSize(int columns, int rows) { SendOp(TERM_OP_SET_TERM_SIZE, MAKELPARAM(columns, rows)); }
void CTelnetWrap::SetDefaultForeground(COLORREF colour) { SendOp(TERM_OP_SET_FOREGROUND, static_cast<LPARAM>(colour)); }
void CTelnetWrap::RestoreDefaultForeground() { SendOp(TERM_OP_RESTORE_FOREGROUND, 0); }

void CTelnetWrap::ForwardKey(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = m_hWnd;
    if (!window)
        return;
    // The modifiers as they are on this thread now, for this keystroke.
    TermForwardedKey* key = new TermForwardedKey;
    key->message = message;
    key->wParam = static_cast<unsigned long>(wParam);
    key->lParam = static_cast<long>(lParam);
    key->shift = (GetKeyState(VK_SHIFT) & 0x8000) ? 0x80 : 0;
    key->control = (GetKeyState(VK_CONTROL) & 0x8000) ? 0x80 : 0;
    key->alt = (GetKeyState(VK_MENU) & 0x8000) ? 0x80 : 0;
    key->capsLock = (GetKeyState(VK_CAPITAL) & 1) ? 1 : 0;
    key->numLock = (GetKeyState(VK_NUMLOCK) & 1) ? 1 : 0;
    key->rightAlt = (GetKeyState(VK_RMENU) & 0x8000) ? 0x80 : 0;
    if (!PostMessageA(window, WM_TERM_FORWARD_KEY, 0, reinterpret_cast<LPARAM>(key)))
        delete key;
}

// ---- The session's thread ----

int CTelnetWrap::InitFail(const char* text, const char* captionFormat, UINT icon)
{
    std::string caption = Format(captionFormat, m_title.c_str());
    MessageBoxA(m_hWnd, text, caption.c_str(), MB_OK | icon);
    Cleanup();
    if (m_hWnd) {
        HWND window = m_hWnd;
        DestroyWindow(window);
        m_hWnd = nullptr;
    }
    return -1;
}

void CTelnetWrap::ApplyRequest()
{
    settings_load("", 0, &m_cfg);
    lstrcpynA(m_cfg.HostName, m_address.c_str(), sizeof m_cfg.HostName);
    m_cfg.PortNumber = m_port;
    m_cfg.Protocol = 1;
    m_cfg.Font.charSet = 129;
    CHMDataManager* data = CHMDataManager::GetInstance();
    // A size from the settings file is bounded: a stray large value must not make a giant font.
    m_cfg.Font.height = std::min(std::max(data->GetTerminalFontSize(), 4), 72);
    m_cfg.Font.isBold = 0;
    lstrcpynA(m_cfg.Font.name, data->GetTerminalFontName(), sizeof m_cfg.Font.name);
    m_configuredForeground = data->GetTerminalFontColor();
    SplitColour(m_configuredForeground, m_cfg.Colours[0]);
    SplitColour(data->GetTerminalBackColor(), m_cfg.Colours[2]);
    CleanHostName(m_cfg);
    m_cfg.TermWidth = std::min(std::max(m_cfg.TermWidth, 1), static_cast<int>(TERM_MAX_COLUMNS));
    m_cfg.TermHeight = std::min(std::max(m_cfg.TermHeight, 1), static_cast<int>(TERM_MAX_ROWS));
    m_cfg.ScrollbackLines = std::min(std::max(m_cfg.ScrollbackLines, 0), static_cast<int>(TERM_MAX_SCROLLBACK));
    m_fontName = m_cfg.Font.name;
    m_fontPoints = m_cfg.Font.height;
}

int CTelnetWrap::Init()
{
    // A message queue first, so that a quit posted to this thread from now on is kept.
    MSG msg;
    PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    m_threadId = GetCurrentThreadId();
    if (QuitAsked())
        return -1;
    if (!os_version_read())
        return InitFail("Windows refuses to report a version", "%s Fatal Error", MB_ICONEXCLAMATION);
    LookForHelpFile();
    ApplyRequest();
    // Ports beyond 16 bits would be cut to another port by the socket layer.
    if (m_cfg.PortNumber <= 0 || m_cfg.PortNumber > 65535)
        return InitFail("Invalid Port Number", "%s Internal Error", MB_ICONEXCLAMATION);

    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    // A DC of its own: no DC is made and freed for every update, in the window system and the display.
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = CWindowObject::GetStaticWndProc();
    wc.hInstance = instance;
    const int icon = m_port == 23 ? IDI_SESSION_TELNET : m_port == 22 ? IDI_SESSION_SECURE : IDR_MAINFRAME;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(icon));
    wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    wc.lpszClassName = m_title.c_str();
    RegisterClassA(&wc);   // may exist from an earlier session of the same title

    m_term->Init(m_cfg);
    m_term->SetTickSource(m_clock);
    m_term->State()->caretBlinkTime = GetCaretBlinkTime();
    m_log.reset(new LogContext);
    log_init(*m_log, m_cfg, static_cast<TermSessionFront*>(this));
    m_term->SetLogContext(m_log.get());
    m_dialogs->SetSessionLog(m_log.get());
    BuildColours();
    m_rows = m_cfg.TermHeight;
    m_cols = m_cfg.TermWidth;
    m_term->Resize(m_rows, m_cols, m_cfg.ScrollbackLines);

    RECT parent = {0, 0, 800, 600};
    if (m_parent)
        GetClientRect(m_parent, &parent);
    int width = std::min(m_extraWidth + m_fontWidth * m_cols, static_cast<int>(parent.right - parent.left));
    int height = std::min(m_extraHeight + m_fontHeight * m_rows, static_cast<int>(parent.bottom - parent.top));
    DWORD style = WS_OVERLAPPEDWINDOW | WS_VSCROLL;
    if (!m_cfg.ScrollBar)
        style &= ~WS_VSCROLL;
    if (m_cfg.LockSize == 1)
        style &= ~(WS_THICKFRAME | WS_MAXIMIZEBOX);
    DWORD exStyle = (m_cfg.AlwaysOnTop ? WS_EX_TOPMOST : 0) | (m_cfg.SunkenEdge ? WS_EX_CLIENTEDGE : 0);
    HWND window = CreateWindowExA(exStyle, m_title.c_str(), m_title.c_str(), style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, width, height, m_parent, nullptr, instance, nullptr);
    if (!window)
        return InitFail("Unable to create the session window", "%s Fatal Error", MB_ICONERROR);
    m_hWnd = window;
    Register();

    MakeFonts();
    m_offsetWidth = m_offsetHeight = std::max(m_cfg.WindowBorder, 0);
    RECT outer, inner;
    GetWindowRect(window, &outer);
    GetClientRect(window, &inner);
    m_extraWidth = (outer.right - outer.left) - (inner.right - inner.left) + 2 * m_offsetWidth;
    m_extraHeight = (outer.bottom - outer.top) - (inner.bottom - inner.top) + 2 * m_offsetHeight;
    SetWindowPos(window, nullptr, 0, 0, m_extraWidth + m_fontWidth * m_cols, m_extraHeight + m_fontHeight * m_rows,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    RECT parentWindow = {0, 0, 0, 0};
    if (m_parent)
        GetWindowRect(m_parent, &parentWindow);
    int place = g_placeCounter.load();
    g_placeCounter = (place + 1) % 5;
    SetWindowPos(window, nullptr, parentWindow.left + (m_extraHeight - 9) * place,
                 parentWindow.top + (m_extraHeight - 6) * place, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    std::vector<unsigned short> blank(static_cast<size_t>(m_fontHeight) * ((m_fontWidth + 15) / 16), 0);
    m_doubleClickTime = GetDoubleClickTime();
    m_caretBitmap = CreateBitmap(m_fontWidth, m_fontHeight, 1, 1, blank.data());
    SetScrollBar(m_rows, 0, m_rows);
    BuildSessionMenu();
    if (!StartBackend()) {
        Cleanup();
        DestroyWindow(window);
        m_hWnd = nullptr;
        return -1;
    }
    SetKeyboardCodePage(GetKeyboardLayout(0));

    ::ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
    InitPalette();
    ::SetFocus(window);
    UpdateWindow(window);
    return 0;
}

bool CTelnetWrap::StartBackend()
{
    const BackendOps* backend = m_cfg.Protocol == 1 ? m_telnet->Backend() : nullptr;
    if (!backend) {
        std::string caption = Format("%s Internal Error", m_title.c_str());
        MessageBoxA(m_hWnd, "Unsupported protocol number found", caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    mem_free(m_realHost);
    m_realHost = nullptr;
    void* handle = nullptr;
    const char* error = backend->Connect(this, &handle, &m_cfg, m_cfg.HostName, m_cfg.PortNumber, &m_realHost,
                                         m_cfg.TCPNoDelay, m_cfg.TCPKeepalives);
    if (handle)
        backend->SetLogContext(handle, m_log.get());
    if (error) {
        std::string text = Format("Unable to open connection to\n%.800s\n%s", m_cfg.HostName, error);
        if (handle)
            backend->Free(handle);
        std::string caption = Format("%s Error", m_title.c_str());
        MessageBoxA(m_hWnd, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
        return false;
    }
    m_backend = backend;
    m_backendHandle = handle;
    std::string title = m_cfg.WinTitle[0] ? std::string(m_cfg.WinTitle)
                                          : Format("%s - %s", m_realHost ? m_realHost : m_cfg.HostName, m_title.c_str());
    SetWindowTitle(title.c_str());
    SetIconTitle(title.c_str());
    m_term->SetBackendResize(m_backend->Resize, m_backendHandle);
    LineDiscipline& ld = m_ldisc->Record();
    ldisc_create(ld, m_term.get(), m_backend, m_backendHandle, &m_cfg, static_cast<TermSessionFront*>(this));
    ld.tables = &m_tables;
    m_term->SetLineDiscipline(&ld);
    m_ldiscLive = true;
    SetRestartOffered(false);
    m_sessionClosed = false;
    m_lastMovement = GetTickCount();
    return true;
}

void CTelnetWrap::IdleStep()
{
    if (!m_captured || m_rawMouse)
        m_term->Data(nullptr, 0);
    const DWORD now = GetTickCount();
    PaceReads(now);
    if (DrawDue(now))
        Draw();
    else if (m_changedSinceDraw)
        m_drawDeferred = true;
    FlashWindow(1);
    // While output flows the timer ticks at the frame, so that a deferred update is drawn in time;
    // it is kept there a while after, rather than set anew at every read. A session that has ended
    // has no output to come.
    const bool flowing = !m_sessionClosed && (m_drawDeferred || now - m_lastOutput < kFlowMs);
    CountFlowing(flowing);
    KeepTimer(flowing ? FrameMs() : m_term->State()->visualBell ? 50
                                   : m_term->HasFocus() || m_changesHidden ? 100 : 500);
}

void CTelnetWrap::CountFlowing(bool flowing)
{
    if (flowing == m_countedFlowing)
        return;
    m_countedFlowing = flowing;
    g_flowingSessions += flowing ? 1 : -1;
    if (!flowing && m_caretMoved)
        PlaceCaret();
}

DWORD CTelnetWrap::FrameMs()
{
    const int sessions = std::max(g_flowingSessions.load(), 1);
    const DWORD frame =
        std::min(kFrameMs * static_cast<DWORD>((sessions + kSessionsAFrame - 1) / kSessionsAFrame), kLongestFrameMs);
    return std::max(frame, g_leastFrameMs.load());
}

DWORD CTelnetWrap::CurrentFrameMs()
{
    return FrameMs();
}

void CTelnetWrap::SetLeastFrameMs(DWORD ms)
{
    g_leastFrameMs = ms;
}

bool CTelnetWrap::EchoAwaited(DWORD now) const
{
    return m_keyTyped && now - m_keyTypedAt < kEchoMs;
}

bool CTelnetWrap::DrawDue(DWORD now) const
{
    return EchoAwaited(now) || now - m_lastDraw >= FrameMs();
}

// Read notices are served at once while they are asked for (see PaceReads); one already on its way
// when they were turned off is left to the frame's read.
bool CTelnetWrap::ReadDue() const
{
    return m_pendingEvent != static_cast<LPARAM>(NETEVENT_READ) || m_network->ReadNotices();
}

// The terminal is kept current whatever the window shows; a minimised window draws nothing now
// and is painted when shown again. One that other windows hide draws nothing either: the system
// may never ask it to paint what shows when they move away, so it looks again at every tick until
// it has drawn what changed.
void CTelnetWrap::Draw()
{
    m_lastDraw = GetTickCount();
    m_drawDeferred = false;
    // Output that came after the key is taken for its echo: once drawn, the session goes back to
    // its frame. A host that sends other output first has its echo drawn within the frame.
    if (m_keyTyped && m_outputBytes > m_echoFromBytes)
        m_keyTyped = false;
    const bool changed = m_changedSinceDraw || m_changesHidden;
    m_changedSinceDraw = false;
    if (!m_hWnd || ::IsIconic(m_hWnd))
        return;
    HDC dc = GetDC(m_hWnd);
    RECT visible;
    const bool hidden = dc && GetClipBox(dc, &visible) == NULLREGION;
    ReleaseDC(m_hWnd, dc);
    if (hidden)
        return;
    // The window with the focus is the one in front: looking at what covers it is a trip to the
    // window server at every frame for nothing.
    m_changesHidden = changed && !m_hasFocus.load() && ClientAreaHidden(m_hWnd);
    if (m_changesHidden)
        return;
    // The caret is left shown: it changes no pixel (see NeutralColours), and hiding it around
    // every frame would be four trips to the window server.
    m_term->Update();
}

// Setting a timer is a trip to the window server: done only when the period changes.
void CTelnetWrap::KeepTimer(UINT period)
{
    if (period == m_timerPeriod && m_timer)
        return;
    m_timer = SetTimer(m_hWnd, kTimerId, period, nullptr);
    m_timerPeriod = period;
}

void CTelnetWrap::KeyPressed()
{
    m_keyTyped = true;
    m_keyTypedAt = GetTickCount();
    m_echoFromBytes = m_outputBytes;
    m_changedSinceDraw = true;   // a local echo, perhaps
    if (m_caretMoved)
        PlaceCaret();
}

int CTelnetWrap::Run()
{
    MSG msg;
    for (;;) {
        if (QuitAsked())
            return 0;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Messages that came meanwhile wait for the next pass: the drawing is paced anyway.
            if (m_pendingNetEvent && ReadDue())
                EnactNetEvent();
            IdleStep();
            if (GetMessageA(&msg, nullptr, 0, 0) != 1)
                return 0;
        }
        if (msg.message == WM_QUIT)
            return static_cast<int>(msg.wParam);
        HWND eventLog = m_dialogs->EventLogWindow();
        if (!eventLog || !IsDialogMessageA(eventLog, &msg))
            DispatchMessageA(&msg);
        const TermState& st = *m_term->State();
        const bool cursorPhase = st.cursorBlinkPhase, textPhase = st.textBlinkPhase;
        m_term->Blink(false);
        // A blink is a change to draw like output: within the frame.
        if (st.cursorBlinkPhase != cursorPhase || st.textBlinkPhase != textPhase)
            m_changedSinceDraw = true;
        m_term->PasteStep();
    }
}

void CTelnetWrap::Exit()
{
    Cleanup();
    if (m_hWnd) {
        HWND window = m_hWnd;
        DestroyWindow(window);
        m_hWnd = nullptr;
    }
}

void CTelnetWrap::Cleanup()
{
    FreeFonts();
    FreePalette();
    if (m_caretBitmap) {
        DeleteObject(m_caretBitmap);
        m_caretBitmap = nullptr;
    }
    m_network->Unload();
    CloseSession();
    ReleaseClipboardText();
}

void CTelnetWrap::CloseSession()
{
    // Counted no more at once: the box that says why the session ended holds this thread, and the
    // others would draw at a frame that counts it meanwhile.
    m_sessionClosed = true;
    CountFlowing(false);
    std::string title = Format("%.70s (inactive)", m_title.c_str());
    SetWindowTitle(title.c_str());
    SetIconTitle(title.c_str());
    // Shown at once, not when the host's requests are next served: the box that says why the session
    // ended comes next, and the window behind it already tells it is inactive.
    if (m_hWnd)
        ShowTitle();
    if (m_ldiscLive) {
        ldisc_free(m_ldisc->Record());
        m_term->SetLineDiscipline(nullptr);
        m_ldiscLive = false;
    }
    if (m_backend) {
        m_term->SetBackendResize(nullptr, nullptr);
        if (m_backendHandle)
            m_backend->Free(m_backendHandle);
        m_backend = nullptr;
        m_backendHandle = nullptr;
        UpdateSpecials();
    }
    // A restarted session's first connection is read at its notices.
    m_network->SetReadNotices(true);
    if (m_hWnd)
        SetRestartOffered(true);
}

void CTelnetWrap::EnactNetEvent()
{
    if (m_inNetEvent)
        return;
    m_pendingNetEvent = false;
    const bool read = m_pendingEvent == NETEVENT_READ;
    m_inNetEvent = true;
    int alive = m_network->SelectResult(m_pendingSocket, static_cast<uint32_t>(m_pendingEvent));
    m_inNetEvent = false;
    if (read)
        NoteHostRate(GetTickCount());
    AfterNetCall(alive);
}

// A read notice is a wake-up and a trip through the system's socket layer for what may be a few
// bytes. While output flows the window is drawn once a frame anyway, so the frame's timer reads
// what came meanwhile and no notice is asked for. Notices come back, and what waits is read at
// once, when output stops, when a key's echo is awaited (its host may hold it until what came
// before is taken), and when the host floods (a read a frame would hold it to what the
// connection's window holds). The end of the connection is noticed either way.
void CTelnetWrap::PaceReads(DWORD now)
{
    const bool polled = !m_sessionClosed && m_backend && now - m_lastOutput < kFlowMs && !EchoAwaited(now) &&
                        !m_hostFloods && !m_network->LastReadFilled();
    const bool notices = !polled;
    if (notices == m_network->ReadNotices())
        return;
    m_network->SetReadNotices(notices);
    if (polled)
        return;
    ReadPolled();
    // What that read took came before the key's answer could.
    if (EchoAwaited(now))
        m_echoFromBytes = m_outputBytes;
}

void CTelnetWrap::ReadPolled()
{
    if (m_inNetEvent || m_sessionClosed)
        return;
    m_inNetEvent = true;
    const int alive = m_network->PollReads();
    m_inNetEvent = false;
    NoteHostRate(GetTickCount());
    AfterNetCall(alive);
}

void CTelnetWrap::AfterNetCall(int alive)
{
    if (alive != 0 || m_sessionClosed)
        return;
    if (m_cfg.CloseOnExit == COE_NEVER) {
        CloseSession();
        MessageBoxA(m_hWnd, "Connection closed by remote host", m_title.c_str(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    PostMessageA(m_hWnd, WM_QUIT, 0, 0);
}

// Once a frame: whether the host sent more in the frame than a console line does.
void CTelnetWrap::NoteHostRate(DWORD now)
{
    const DWORD frame = FrameMs();
    const DWORD elapsed = now - m_rateSince;
    if (elapsed < frame)
        return;
    m_hostFloods = (m_outputBytes - m_rateBytes) * frame >= kFloodBytes * elapsed;
    m_rateSince = now;
    m_rateBytes = m_outputBytes;
}

void CTelnetWrap::ConnectionFatal(const char* text)
{
    std::string caption = Format("%.70s Fatal Error", m_title.c_str());
    if (m_cfg.CloseOnExit == COE_ALWAYS) {
        MessageBoxA(m_hWnd, text, caption.c_str(), MB_OK | MB_ICONERROR);
        PostMessageA(m_hWnd, WM_QUIT, 0, 0);
        return;
    }
    // Closed before the box shows, so that nothing more reaches the gone connection meanwhile.
    CloseSession();
    MessageBoxA(m_hWnd, text, caption.c_str(), MB_OK | MB_ICONERROR);
}

int CTelnetWrap::FromBackend(int, const char* data, int length)
{
    m_changedSinceDraw = true;
    m_lastOutput = GetTickCount();
    if (length > 0)
        m_outputBytes += static_cast<unsigned>(length);
    m_term->Blink(true);
    return m_term->Data(data, length);
}

void CTelnetWrap::UpdateSpecials()
{
    // The backend's specials are fetched and set aside: the menu is never built.
    if (m_backend && m_backendHandle && m_backend->GetSpecials)
        (void)m_backend->GetSpecials(m_backendHandle);
}

void CTelnetWrap::LineDisciplineNotice(void*)
{
    if (m_ldiscLive)
        ldisc_send(m_ldisc->Record(), nullptr, 0, false);
}

const char* CTelnetWrap::DoSelect(NetSocketHandle handle, int kind)
{
    if (!m_hWnd)
        return "do_select(): internal error (hwnd==NULL)";
    return CWinNetwork::AsyncSelect(handle, m_hWnd, WM_TERM_SOCKET_EVENT, kind);
}

void CTelnetWrap::EventLog(const char* line)
{
    m_eventLog.Add(line);
    m_dialogs->LogEvent(line);   // also writes the session log's event lines
}

void CTelnetWrap::ApplySettings(const SessionConfig& changed)
{
    SessionConfig cfg = changed;
    cfg.TermWidth = std::min(std::max(cfg.TermWidth, 1), static_cast<int>(TERM_MAX_COLUMNS));
    cfg.TermHeight = std::min(std::max(cfg.TermHeight, 1), static_cast<int>(TERM_MAX_ROWS));
    cfg.ScrollbackLines = std::min(std::max(cfg.ScrollbackLines, 0), static_cast<int>(TERM_MAX_SCROLLBACK));
    const bool sizeChanged = cfg.TermWidth != m_cfg.TermWidth || cfg.TermHeight != m_cfg.TermHeight ||
                             cfg.ScrollbackLines != m_cfg.ScrollbackLines;
    const bool fontChanged = memcmp(&cfg.Font, &m_cfg.Font, sizeof cfg.Font) != 0 || cfg.WindowBorder != m_cfg.WindowBorder;
    m_cfg = cfg;
    if (m_log)
        log_reconfig(*m_log, m_cfg);
    m_term->Reconfigure(m_cfg);
    // A new line code page takes effect at once, not at the next making of the fonts.
    build_character_tables(m_cfg, m_tables);
    m_term->SetCharacterTables(&m_tables);
    if (m_backend && m_backendHandle)
        m_backend->Reconfigure(m_backendHandle, &m_cfg);
    BuildColours();
    InitPalette();
    if (fontChanged) {
        RemakeFontsAtSettingsSize();
        m_offsetWidth = m_offsetHeight = std::max(m_cfg.WindowBorder, 0);
    }
    if (m_cfg.LockSize == 2 || m_cfg.LockSize == 3) {
        // The new font and size take the window with them, even where the font follows the window.
        if (sizeChanged)
            SizeTerminal(m_cfg.TermHeight, m_cfg.TermWidth);
        if (sizeChanged || fontChanged)
            FitWindow(1);
    } else if (sizeChanged || fontChanged) {
        DoRequestResize(m_cfg.TermWidth, m_cfg.TermHeight);
    }
    ApplyWindowStyles();
    if (m_cfg.WinTitle[0]) {
        SetWindowTitle(m_cfg.WinTitle);
        SetIconTitle(m_cfg.WinTitle);
    }
    m_term->InvalidateAll();
    InvalidateRect(m_hWnd, nullptr, TRUE);
}
