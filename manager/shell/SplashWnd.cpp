/*
 * Runs at most one splash window at a time through static state. ShowSplashScreen creates it only
 * when splashes are enabled and none is live. A 3-second timer, or the first key or mouse press
 * routed through PreTranslateAppMessage, calls End, which destroys the window and posts
 * WM_HM_STARTUP to the main window. The window deletes itself in PostNcDestroy together with its
 * hidden owner. MainWindowGone clears the main-window pointer before hiding, so nothing is posted.
 */
#include "manager/shell/SplashWnd.h"

#include "manager/shell/HMShellDefs.h"
#include "res/HollixManager/resource.h"

BOOL CSplashWnd::c_bShowSplashWnd = FALSE;
CSplashWnd* CSplashWnd::c_pSplashWnd = nullptr;
CWnd* CSplashWnd::c_pMainWnd = nullptr;

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CSplashWnd::~CSplashWnd()
{
    // The pointer is cleared only when it still points here, so destroying a window that is no
    // longer the registered one leaves the registration intact.
    if (c_pSplashWnd == this)
        c_pSplashWnd = nullptr;
}

void CSplashWnd::EnableSplashScreen(BOOL enable)
{
    c_bShowSplashWnd = enable;
}

void CSplashWnd::ShowSplashScreen(CWnd* mainWindow)
{
    if (!c_bShowSplashWnd || c_pSplashWnd != nullptr)
        return;
    c_pSplashWnd = new CSplashWnd;
    c_pMainWnd = mainWindow;
    if (!c_pSplashWnd->Create(mainWindow)) {
        delete c_pSplashWnd;
        return;
    }
    c_pSplashWnd->UpdateWindow();
}

void CSplashWnd::MainWindowGone()
{
    c_pMainWnd = nullptr;
    if (c_pSplashWnd != nullptr)
        c_pSplashWnd->HideSplashScreen();
}

BOOL CSplashWnd::PreTranslateAppMessage(MSG* msg)
{
    if (c_pSplashWnd == nullptr)
        return FALSE;
    // Only presses count: the listed key and button-down messages, in either the client or the
    // non-client area, end the splash. Moves, releases and all other messages pass through
    // untouched.
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        c_pSplashWnd->End();
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CSplashWnd::Create(CWnd* /*parent*/)
{
    if (!m_bitmap.LoadBitmap(IDB_SPLASH))
        return FALSE;
    BITMAP info;
    m_bitmap.GetBitmap(&info);
    LPCSTR className = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    // The owner is an unowned, never-shown topmost popup of the bitmap's size. The visible splash
    // below is then created with this owner.
    if (!m_owner.CreateEx(WS_EX_TOPMOST, className, "", WS_POPUP, 0, 0, info.bmWidth, info.bmHeight, nullptr,
                          nullptr))
        return FALSE;
    return CreateEx(WS_EX_TOPMOST, className, "", WS_POPUP | WS_VISIBLE, 0, 0, info.bmWidth, info.bmHeight,
                    m_owner.GetSafeHwnd(), nullptr);
}

// The timer and the first input both end up here, so exactly one start-up message is posted.
void CSplashWnd::End()
{
    CWnd* mainWindow = c_pMainWnd;
    // End reads no member after this call, since HideSplashScreen ends in PostNcDestroy deleting
    // this object.
    HideSplashScreen();
    if (mainWindow != nullptr && mainWindow->GetSafeHwnd() != nullptr)
        mainWindow->PostMessage(WM_HM_STARTUP, 0, 0);
}

void CSplashWnd::HideSplashScreen()
{
    CWnd* mainWindow = c_pMainWnd;
    if (c_pSplashWnd == this)
        c_pSplashWnd = nullptr;
    // DestroyWindow leads to PostNcDestroy, which deletes this object, so after this line only the
    // local copy of the main-window pointer is used.
    DestroyWindow();
    if (mainWindow != nullptr && mainWindow->GetSafeHwnd() != nullptr)
        mainWindow->UpdateWindow();
}

void CSplashWnd::PostNcDestroy()
{
    if (m_owner.GetSafeHwnd() != nullptr)
        m_owner.DestroyWindow();
    delete this;
}

int CSplashWnd::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    // Centred on the screen: the owner is invisible, so centring on it would mean nothing.
    CRect rect;
    GetWindowRect(&rect);
    // For example, an 800x600 bitmap on a 1024x768 screen gives x = 112 and y = 84. A bitmap
    // larger than the screen gives a negative value, which is clamped to 0 below so the top-left
    // corner stays on screen.
    int x = (::GetSystemMetrics(SM_CXSCREEN) - rect.Width()) / 2;
    int y = (::GetSystemMetrics(SM_CYSCREEN) - rect.Height()) / 2;
    SetTimer(HM_TIMER_SPLASH, 3000, nullptr);
    ::SetWindowPos(GetSafeHwnd(), HWND_TOPMOST, x > 0 ? x : 0, y > 0 ? y : 0, 0, 0, SWP_NOSIZE);
    return 0;
}

void CSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc))
        return;
    BITMAP info;
    m_bitmap.GetBitmap(&info);
    CBitmap* old = memory.SelectObject(&m_bitmap);
    dc.BitBlt(0, 0, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    // The previous bitmap is selected back before the memory DC goes out of scope, so that DC is
    // not destroyed while still holding m_bitmap.
    memory.SelectObject(old);
}

void CSplashWnd::OnTimer(UINT_PTR /*timerId*/)
{
    // The timer is killed before End, so it fires at most once.
    KillTimer(HM_TIMER_SPLASH);
    End();
}
