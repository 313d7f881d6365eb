// HollixManager's application object: one instance, sockets and COM, the document template, the
// data folders, the splash and the main window.

#include "framework/Framework.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/shell/AboutDlg.h"
#include "manager/shell/HMShellDefs.h"
#include "manager/shell/HMTopWindow.h"
#include "manager/shell/HollixManagerDoc.h"
#include "manager/shell/HollixManagerView.h"
#include "manager/shell/MainFrame.h"
#include "manager/shell/SplashWnd.h"
#include "manager/telnet/session/HMConsoleSession.h"
#include "res/HollixManager/resource.h"

#include <cstring>

namespace {

// The command line's switch that ends it, after "-" or "/", compared without case.
BOOL EndsWithSwitch(LPCSTR commandLine, LPCSTR name)
{
    for (LPCSTR p = commandLine; *p != '\0'; ++p) {
        if ((*p == '-' || *p == '/') && lstrcmpiA(p + 1, name) == 0)
            return TRUE;
    }
    return FALSE;
}

// The class library's start for embedding or automation: "-Embedding" or "-Automation" (either
// prefix, any case) anywhere on the command line.
BOOL IsEmbeddingStart(LPCSTR commandLine)
{
    CString line(commandLine);
    line.MakeLower();
    return line.Find("-embedding") >= 0 || line.Find("/embedding") >= 0 || line.Find("-automation") >= 0 ||
           line.Find("/automation") >= 0;
}

} // namespace

class CHollixManagerApp : public CWinApp {
public:
    CHollixManagerApp() = default;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL InitATL();

protected:
    afx_msg void OnAppAbout();
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bATLInited = FALSE;
    DWORD m_comThreadId = 0;
    BOOL m_socketsStarted = FALSE;
};

BEGIN_MESSAGE_MAP(CHollixManagerApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, &CHollixManagerApp::OnAppAbout)
END_MESSAGE_MAP()

CHollixManagerApp theApp;

BOOL CHollixManagerApp::InitInstance()
{
    HWND running = HMFindTopWindow(HM_MAIN_WINDOW_TITLE);
    if (running != nullptr) {
        ::SetForegroundWindow(running);
        if (::IsIconic(running))
            ::ShowWindow(running, SW_SHOWDEFAULT);
        return FALSE;
    }
    AfxSetMessageBoxCaption(HM_MAIN_WINDOW_TITLE);

    WSADATA wsa;
    if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0) {
        ::MessageBoxA(nullptr, "Socket init() failed!", HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_socketsStarted = TRUE;
    HMInstallTelnetSessions();
    if (!InitATL())
        return FALSE;

    // Embedding and automation would run forever without a window: nothing serves them here.
    if (IsEmbeddingStart(m_lpCmdLine))
        return FALSE;

    // The frame reads the settings while it is built, so the program folder must be known first.
    CHMDataManager::GetInstance()->InitDataFolders();

    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CHollixManagerDoc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CHollixManagerView)));
    CSplashWnd::EnableSplashScreen(TRUE);
    m_nCmdShow = SW_HIDE;
    OnFileNew();
    if (m_pMainWnd == nullptr)
        return FALSE;
    ::LoadLibraryA("riched20.dll");
    return TRUE;
}

BOOL CHollixManagerApp::InitATL()
{
    m_bATLInited = TRUE;
    if (FAILED(::CoInitialize(nullptr))) {
        m_bATLInited = FALSE;
        return FALSE;
    }
    m_comThreadId = ::GetCurrentThreadId();
    // The program registers no classes of its own: both switches only end the program.
    if (EndsWithSwitch(m_lpCmdLine, "UnregServer") || EndsWithSwitch(m_lpCmdLine, "RegServer")) {
        m_bATLInited = FALSE;
        ::CoUninitialize();
        return FALSE;
    }
    return TRUE;
}

int CHollixManagerApp::ExitInstance()
{
    CHMDataManager::DeleteInstance();
    if (m_bATLInited) {
        ::CoUninitialize();
        m_bATLInited = FALSE;
    }
    if (m_socketsStarted)
        ::WSACleanup();
    return CWinApp::ExitInstance();
}

BOOL CHollixManagerApp::PreTranslateMessage(MSG* msg)
{
    // Alt+F4 closes nothing: the program ends by File > Exit while logged out.
    if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F4)
        return TRUE;
    return CWinApp::PreTranslateMessage(msg);
}

void CHollixManagerApp::OnAppAbout()
{
    CAboutDlg dialog;
    dialog.DoModal();
}
