/*
 * Keeps the open console sessions in m_sessionList and drives them from the messages in the map: a
 * connect request either launches the configured external terminal program or opens a new session,
 * and the other messages close, minimise, restore, cascade, tile or send keys to every session.
 * Sessions that are told to stop but whose thread has not yet ended move to m_detached. A 250 ms
 * timer deletes those whose thread has ended, from both lists. The arranging routines set
 * m_arranging while they walk the list, and the timer leaves the live list alone while it is set.
 * Painting fills the view with a fixed colour and centres a bitmap over it.
 */
#include "manager/telnet/console/HMConsoleView.h"

#include "manager/common/HMPaneHost.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/telnet/console/HMConsoleCombinationCommanderDlg.h"
#include "manager/common/HMConsoleMessages.h"
#include "res/HollixManager/resource.h"

IMPLEMENT_DYNCREATE(CHMConsoleView, CFormView)

BEGIN_MESSAGE_MAP(CHMConsoleView, CFormView)
    ON_MESSAGE(WM_HM_CONSOLE_LOGIN, &CHMConsoleView::OnConsoleLogin)
    ON_MESSAGE(WM_HM_CONNECT_PORT, &CHMConsoleView::OnConnectPort)
    ON_MESSAGE(WM_HM_CONNECT_EXTEND_PORT, &CHMConsoleView::OnConnectExtendPort)
    ON_MESSAGE(WM_HM_CONSOLE_COMMAND_SENDER, &CHMConsoleView::OnCommandSender)
    ON_MESSAGE(WM_HM_CONSOLE_CLOSE_ALL, &CHMConsoleView::OnCloseAll)
    ON_MESSAGE(WM_HM_CONSOLE_MINIMIZE_ALL, &CHMConsoleView::OnMinimizeAll)
    ON_MESSAGE(WM_HM_CONSOLE_RESTORE_ALL, &CHMConsoleView::OnRestoreAll)
    ON_MESSAGE(WM_HM_CONSOLE_CASCADE, &CHMConsoleView::OnCascade)
    ON_MESSAGE(WM_HM_CONSOLE_TILE_HORZ, &CHMConsoleView::OnTileHorz)
    ON_MESSAGE(WM_HM_CONSOLE_TILE_VERT, &CHMConsoleView::OnTileVert)
    ON_MESSAGE(WM_HM_KEYDOWN_ALL, &CHMConsoleView::OnKeyDownAll)
    ON_MESSAGE(WM_HM_KEYUP_ALL, &CHMConsoleView::OnKeyUpAll)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOUSEWHEEL()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const COLORREF kConsoleBackground = RGB(149, 177, 226);

// Width and height in pixels of the text in a font of the given face and point size.
CSize TextExtent(const CString& face, int points, LPCSTR text)
{
    // A negative lfHeight asks for a character height in pixels: 10 points at 96 dpi gives
    // -MulDiv(10, 96, 72) = -13. The screen DC is released again before returning.
    HDC screen = ::GetDC(nullptr);
    LOGFONTA lf = {};
    lf.lfHeight = -MulDiv(points, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
    HFONT font = ::CreateFontIndirectA(&lf);
    HGDIOBJ old = ::SelectObject(screen, font);
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(screen, text, lstrlenA(text), &size);
    ::SelectObject(screen, old);
    ::DeleteObject(font);
    ::ReleaseDC(nullptr, screen);
    return CSize(size.cx, size.cy);
}

} // namespace

CHMConsoleView::CHMConsoleView() : CFormView(IDD_CONSOLE_VIEW)
{
}

// What is still detached at the end is left to the process's end: deleting a session under its
// running thread would crash, and ending the thread by force could leave a lock held.
CHMConsoleView::~CHMConsoleView()
{
    // CloseAll moves every session whose Stop fails into m_detached, and ReapDetached then deletes
    // those whose thread has ended by now.
    CloseAll();
    ReapDetached();
}

// A stopped session is deleted once its thread has ended; until then it is kept aside.
void CHMConsoleView::EndSession(IHMConsoleSession* session)
{
    // Sessions kept in m_detached are deleted later by ReapDetached, from the timer or the
    // destructor.
    if (session->Stop())
        delete session;
    else
        m_detached.AddTail(session);
}

void CHMConsoleView::ReapDetached()
{
    POSITION pos = m_detached.GetHeadPosition();
    while (pos != nullptr) {
        // The position is saved before GetNext advances pos, so RemoveAt can drop this node while
        // the walk goes on from the next one.
        POSITION current = pos;
        IHMConsoleSession* session = static_cast<IHMConsoleSession*>(m_detached.GetNext(pos));
        if (session->IsRunning())
            continue;
        delete session;
        m_detached.RemoveAt(current);
    }
}

IHMConsoleSession* CHMConsoleView::GetSession(int index)
{
    // FindIndex gives null for an index outside the list, so such an index returns null rather
    // than a session.
    POSITION pos = m_sessionList.FindIndex(index);
    return pos != nullptr ? static_cast<IHMConsoleSession*>(m_sessionList.GetAt(pos)) : nullptr;
}

void CHMConsoleView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // The timer drives OnTimer's reaping of ended sessions; OnDestroy kills it.
    SetTimer(HM_CONSOLE_TIMER_ID, 250, nullptr);
    CRect client;
    GetClientRect(&client);
    // Runs the size handler once with the current client size, so the first layout is invalidated
    // and painted.
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
}

LRESULT CHMConsoleView::OnConsoleLogin(WPARAM code, LPARAM state)
{
    // Only a login-state message whose state is 0 closes the sessions; every other code or state
    // is ignored.
    if (code == HM_LOGIN_STATE && state == 0)
        CloseAll();
    return 0;
}

IHMConsoleSession* CHMConsoleView::FindSession(LPCSTR address, LPCSTR title)
{
    POSITION pos = m_sessionList.GetHeadPosition();
    while (pos != nullptr) {
        IHMConsoleSession* session = static_cast<IHMConsoleSession*>(m_sessionList.GetNext(pos));
        // A session matches only when both its address and its title equal the request's; the port
        // is not compared.
        if (session->GetAddress() != address || session->GetTitle() != title)
            continue;
        // A matching session that lacks focus is restored before it is returned.
        if (!session->HasFocus())
            session->ShowWindow(SW_RESTORE);
        return session;
    }
    return nullptr;
}

void CHMConsoleView::OpenSession(LPCSTR title, LPCSTR address, int port)
{
    // When no session can be created, nothing is opened or listed, although the caller may already
    // have logged the attempt.
    IHMConsoleSession* session = HMCreateConsoleSession();
    if (session == nullptr)
        return;
    // The session is set up, given its address and started before it joins the list, so the timer
    // only ever sees sessions that have been started.
    session->Setup(title, GetSafeHwnd());
    session->SetAddress(address, port);
    session->Start();
    m_sessionList.AddTail(session);
}

static void LogConnectTry(const char* title, const char* address, int port)
{
    CString line;
    line.Format("connect try to %s ( %s : %d )", title, address, port);
    CHMDataManager::GetInstance()->WriteLog(line);
}

static BOOL ExternalTerminalInUse()
{
    IHMPaneHost* host = HMGetPaneHost();
    return host != nullptr && host->GetExternalTerminal() != 0;
}

LRESULT CHMConsoleView::OnConnectPort(WPARAM wParam, LPARAM)
{
    ConnectRequest* request = reinterpret_cast<ConnectRequest*>(wParam);
    if (request == nullptr)
        return 0;
    // With an external terminal configured, no session is looked up or created; only the program
    // is launched and the attempt logged.
    if (ExternalTerminalInUse()) {
        CString port;
        port.Format("%d", request->port);
        OpenExternalTerminal(request->address, port);
        LogConnectTry(request->title, request->address, request->port);
        return 0;
    }
    // An existing session with the same address and title is focused instead of a second one being
    // opened, and no log line is written.
    IHMConsoleSession* found = FindSession(request->address, request->title);
    if (found != nullptr) {
        found->Focus();
        return 0;
    }
    LogConnectTry(request->title, request->address, request->port);
    OpenSession(request->title, request->address, request->port);
    return 0;
}

bool CHMConsoleView::TitleInUse(const CString& title)
{
    POSITION pos = m_sessionList.GetHeadPosition();
    while (pos != nullptr)
        if (static_cast<IHMConsoleSession*>(m_sessionList.GetNext(pos))->GetTitle() == title)
            return true;
    return false;
}

CString CHMConsoleView::MakeUniqueTitle(CString title)
{
    // One pass is not enough: with "T (1)" and "T" open the first candidate "T (1)" is taken too.
    m_titleCounter = 0;
    CString candidate = title;
    while (TitleInUse(candidate)) {
        ++m_titleCounter;
        candidate.Format("%s (%d)", static_cast<LPCSTR>(title), m_titleCounter);
    }
    return candidate;
}

LRESULT CHMConsoleView::OnConnectExtendPort(WPARAM wParam, LPARAM)
{
    ConnectRequest* request = reinterpret_cast<ConnectRequest*>(wParam);
    if (request == nullptr)
        return 0;
    if (ExternalTerminalInUse()) {
        CString port;
        port.Format("%d", request->port);
        OpenExternalTerminal(request->address, port);
        return 0;
    }
    // The result is not used: this only restores a matching session, and a new session opens
    // anyway under a unique title.
    FindSession(request->address, request->title);
    CString title = MakeUniqueTitle(request->title);
    // The unique title is written back into the request, cut to the size of its title buffer, and
    // the session opens with that copy.
    lstrcpynA(request->title, title, sizeof request->title);
    OpenSession(request->title, request->address, request->port);
    return 0;
}

void CHMConsoleView::OpenExternalTerminal(CString address, CString port)
{
    CHMDataManager* data = CHMDataManager::GetInstance();
    CString program = data->GetExternalTerminalPath();
    CString parameters = data->GetExternalTerminalParam();
    parameters.Replace("{PORT}", port);
    parameters.Replace("{IP}", address);
    ::ShellExecuteA(nullptr, "open", program, parameters, nullptr, SW_SHOWDEFAULT);
}

void CHMConsoleView::SetAllForeground(COLORREF colour)
{
    POSITION pos = m_sessionList.GetHeadPosition();
    while (pos != nullptr) {
        IHMConsoleSession* session = static_cast<IHMConsoleSession*>(m_sessionList.GetNext(pos));
        session->SetDefaultForeground(colour);
        session->ShowWindow(SW_RESTORE);
    }
}

LRESULT CHMConsoleView::OnCommandSender(WPARAM, LPARAM)
{
    // Every session shows red text while the command sender is open; DoModal blocks here until it
    // closes, and then the default colours come back.
    SetAllForeground(RGB(255, 0, 0));
    CHMConsoleCombinationCommanderDlg dialog(this);
    dialog.DoModal();
    POSITION pos = m_sessionList.GetHeadPosition();
    while (pos != nullptr) {
        IHMConsoleSession* session = static_cast<IHMConsoleSession*>(m_sessionList.GetNext(pos));
        session->RestoreDefaultForeground();
        session->ShowWindow(SW_RESTORE);
    }
    return 0;
}

void CHMConsoleView::CloseAll()
{
    // Every session is asked first, so that they all end side by side; then each is waited for.
    POSITION pos = m_sessionList.GetHeadPosition();
    while (pos != nullptr)
        static_cast<IHMConsoleSession*>(m_sessionList.GetNext(pos))->PostQuit();
    // Each session is removed from the list before EndSession runs, so the list ends empty even
    // when some sessions go on to m_detached.
    while (!m_sessionList.IsEmpty())
        EndSession(static_cast<IHMConsoleSession*>(m_sessionList.RemoveHead()));
}

LRESULT CHMConsoleView::OnCloseAll(WPARAM, LPARAM)
{
    CloseAll();
    return 0;
}

void CHMConsoleView::ShowAll(int command)
{
    // OnTimer skips deleting from m_sessionList while m_arranging is set, so the list keeps its
    // sessions during this walk.
    m_arranging = 1;
    POSITION pos = m_sessionList.GetHeadPosition();
    while (pos != nullptr)
        static_cast<IHMConsoleSession*>(m_sessionList.GetNext(pos))->ShowWindow(command);
    m_arranging = 0;
}

LRESULT CHMConsoleView::OnMinimizeAll(WPARAM, LPARAM)
{
    ShowAll(SW_MINIMIZE);
    return 0;
}

LRESULT CHMConsoleView::OnRestoreAll(WPARAM, LPARAM)
{
    ShowAll(SW_RESTORE);
    return 0;
}

LRESULT CHMConsoleView::OnCascade(WPARAM, LPARAM)
{
    m_arranging = 1;
    CRect area;
    GetWindowRect(&area);
    int placed = 0;
    POSITION pos = m_sessionList.GetHeadPosition();
    while (pos != nullptr) {
        IHMConsoleSession* session = static_cast<IHMConsoleSession*>(m_sessionList.GetNext(pos));
        // Minimised sessions are skipped and are not counted in placed.
        if (session->IsIconic())
            continue;
        session->SetArranging(TRUE);
        session->SetTermSize(80, 24);
        session->RequestResize(80, 24);
        CRect window;
        ::GetWindowRect(session->GetWindow(), &window);
        // The cascade steps 20 px right and 23 px down; nx and ny count how many steps fit, and n
        // is the smaller count plus one. In an 800x600 area with 600x400 windows, nx = 10 and ny =
        // 8, so n = 9 and the tenth window starts again at the top-left corner. A window at least
        // as large as the area gives n = 1, so every window lands on the corner.
        int nx = area.Width() > window.Width() ? (area.Width() - window.Width()) / 20 : 0;
        int ny = area.Height() > window.Height() ? (area.Height() - window.Height()) / 23 : 0;
        int n = (nx + 1 < ny + 1) ? nx + 1 : ny + 1;
        session->MoveWindow(area.left + (placed % n) * 20, area.top + (placed % n) * 23);
        session->SetArranging(FALSE);
        ++placed;
    }
    m_arranging = 0;
    return 0;
}

void CHMConsoleView::Tile(BOOL horizontal)
{
    m_arranging = 1;
    CRect area;
    GetWindowRect(&area);
    int n = 0;
    POSITION pos = m_sessionList.GetHeadPosition();
    while (pos != nullptr)
        if (!static_cast<IHMConsoleSession*>(m_sessionList.GetNext(pos))->IsIconic())
            ++n;
    if (n == 0) {
        m_arranging = 0;
        return;
    }
    int perColumn, columns;
    // With up to three windows, a horizontal tile stacks them in one column and a vertical one
    // puts each in its own column. Above three, k is the smallest number with k*k >= n: for n = 5,
    // k = 3, which gives two columns of up to three windows.
    if (n <= 3) {
        perColumn = horizontal ? n : 1;
        columns = horizontal ? 1 : n;
    } else {
        int k = 1;
        while (k * k < n)
            ++k;
        perColumn = k;
        columns = (n + k - 1) / k;
    }
    int placed = 0;
    pos = m_sessionList.GetHeadPosition();
    // The loop stops once the n windows counted above are placed, even if more sessions follow.
    while (pos != nullptr && placed < n) {
        IHMConsoleSession* session = static_cast<IHMConsoleSession*>(m_sessionList.GetNext(pos));
        if (session->IsIconic())
            continue;
        int column = placed / perColumn;
        int place = placed % perColumn;
        // The last column may hold fewer windows, which then share its height: for n = 5 and
        // perColumn = 3, column 1 holds 2 windows, each half the area's height.
        int left = n - column * perColumn;
        int inColumn = left < perColumn ? left : perColumn;
        CSize letter = TextExtent(session->GetFontName(), session->GetFontSize(), "A");
        HWND window = session->GetWindow();
        CRect outer, inner;
        ::GetWindowRect(window, &outer);
        ::GetClientRect(window, &inner);
        int w = area.Width() / columns;
        // A window is never narrower than 13 letter widths plus 40 px, and never lower than a
        // letter's height plus the frame allowance and 5 px.
        if (w < 13 * letter.cx + 40)
            w = 13 * letter.cx + 40;
        int h = area.Height() / inColumn;
        int minHeight = letter.cy + (outer.Width() - inner.Width()) + 5;
        if (h < minHeight)
            h = minHeight;
        int x = area.left;
        if (columns > 1) {
            // Columns are spread so that the last one ends at the area's right edge: a width of
            // 900 with w = 300 and 3 columns gives a step of 300 and x offsets of 0, 300 and 600.
            // Windows widened by the minimum overlap instead, and a step of 0 or less puts every
            // window at the left edge.
            int step = (area.Width() - w) / (columns - 1);
            x += column * (step > 0 ? step : 0);
        }
        int y = area.top;
        if (inColumn > 1) {
            int step = (area.Height() - h) / (inColumn - 1);
            y += place * (step > 0 ? step : 0);
        }
        session->SetArranging(TRUE);
        ::MoveWindow(window, x, y, w, h, TRUE);
        session->MoveWindow(x, y);
        ::GetClientRect(window, &inner);
        CSize cell = session->GetCellSize();
        int cols = cell.cx > 0 ? inner.Width() / cell.cx : 1;
        int rows = cell.cy > 0 ? inner.Height() / cell.cy : 1;
        cols = cols < 1 ? 1 : cols;
        rows = rows < 1 ? 1 : rows;
        session->SetTermSize(cols, rows);
        session->RequestResize(cols, rows);
        session->SetArranging(FALSE);
        ++placed;
    }
    m_arranging = 0;
}

LRESULT CHMConsoleView::OnTileHorz(WPARAM, LPARAM)
{
    Tile(TRUE);
    return 0;
}

LRESULT CHMConsoleView::OnTileVert(WPARAM, LPARAM)
{
    Tile(FALSE);
    return 0;
}

void CHMConsoleView::ForwardKey(UINT message, WPARAM wParam, LPARAM lParam)
{
    POSITION pos = m_sessionList.GetHeadPosition();
    while (pos != nullptr) {
        IHMConsoleSession* session = static_cast<IHMConsoleSession*>(m_sessionList.GetNext(pos));
        // Minimised sessions do not receive the forwarded keys.
        if (!session->IsIconic())
            session->ForwardKey(message, wParam, lParam);
    }
}

LRESULT CHMConsoleView::OnKeyDownAll(WPARAM wParam, LPARAM lParam)
{
    ForwardKey(WM_KEYDOWN, wParam, lParam);
    return 0;
}

LRESULT CHMConsoleView::OnKeyUpAll(WPARAM wParam, LPARAM lParam)
{
    ForwardKey(WM_KEYUP, wParam, lParam);
    return 0;
}

void CHMConsoleView::OnTimer(UINT_PTR)
{
    // Detached sessions are reaped on every tick, even while an arrangement is running; only the
    // live list waits for m_arranging to clear.
    ReapDetached();
    if (m_arranging)
        return;
    POSITION pos = m_sessionList.GetHeadPosition();
    while (pos != nullptr) {
        POSITION current = pos;
        IHMConsoleSession* session = static_cast<IHMConsoleSession*>(m_sessionList.GetNext(pos));
        // A session whose thread has ended is deleted and dropped from the list, through the
        // position saved before GetNext.
        if (session->IsRunning())
            continue;
        delete session;
        m_sessionList.RemoveAt(current);
    }
}

void CHMConsoleView::OnDestroy()
{
    // The timer is killed before the base class destroys the window, so no tick arrives for a view
    // that is going away.
    KillTimer(HM_CONSOLE_TIMER_ID);
    CFormView::OnDestroy();
}

void CHMConsoleView::OnDraw(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, kConsoleBackground);
}

void CHMConsoleView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
    CBitmap picture;
    if (!picture.LoadBitmap(IDB_PICTURE))
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc))
        return;
    BITMAP info;
    picture.GetBitmap(&info);
    CRect client;
    GetClientRect(&client);
    // The bitmap is centred; a negative offset is clamped to 0, so a bitmap larger than the client
    // area starts at the top-left and is clipped on the right and at the bottom.
    int x = (client.Width() - info.bmWidth) / 2;
    int y = (client.Height() - info.bmHeight) / 2;
    CBitmap* old = memory.SelectObject(&picture);
    dc.BitBlt(x > 0 ? x : 0, y > 0 ? y : 0, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

void CHMConsoleView::OnSize(UINT type, int cx, int cy)
{
    CFormView::OnSize(type, cx, cy);
    // The whole view is invalidated so that the centred bitmap is drawn again at the new centre.
    Invalidate();
}

BOOL CHMConsoleView::OnMouseWheel(UINT flags, short delta, CPoint point)
{
    return CFormView::OnMouseWheel(flags, delta, point);
}
