/*
 * Implements the application object. Its constructor registers it as the process-wide app and as
 * the current thread's CWinThread, and sets message boxes to take their caption from the app name
 * and their owner from the main window. AfxWinMain drives a run: AfxWinInit fills the instance
 * fields and the default names, then InitApplication and InitInstance run, followed by Run or
 * ExitInstance. Profile settings go to the registry once SetRegistryKey has been called, and to
 * the Windows profile calls before that. The five name strings are owned malloc copies, freed in
 * the destructor.
 */
#include "framework/CWinApp.h"

#include "framework/AfxMessageBox.h"
#include "framework/AfxThreadState.h"
#include "framework/CException.h"
#include "framework/CWnd.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
END_MESSAGE_MAP()

extern int g_afxWinMainAnchor;

namespace {

// The single application: set by the constructor, and cleared only by that same object's
// destructor.
CWinApp* g_app = nullptr;

// Caption finder for message boxes: null when there is no app or it has no name.
LPCSTR AppCaption()
{
    return g_app && g_app->m_pszAppName ? g_app->m_pszAppName : nullptr;
}

HWND AppOwner()
{
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

char* Duplicate(LPCSTR text)
{
    return text ? _strdup(text) : nullptr;
}

// Nulls the field after freeing it, so a second call frees nothing.
void FreeString(LPCSTR& text)
{
    free(const_cast<char*>(text));
    text = nullptr;
}

} // namespace

CWinApp::CWinApp(LPCSTR lpszAppName)
{
    m_pszAppName = Duplicate(lpszAppName);
    // CWinThread::Delete will not free the application object.
    m_bAutoDelete = FALSE;
    g_afxWinMainAnchor = 1;
    g_app = this;
    m_nThreadID = GetCurrentThreadId();
    // Makes AfxGetThread return the app on the constructing thread even before AfxWinInit runs.
    AfxGetThreadState()->m_pCurrentWinThread = this;
    AfxSetMessageBoxCaptionFinder(&AppCaption);
    AfxSetMessageBoxOwnerFinder(&AppOwner);
}

CWinApp::~CWinApp()
{
    FreeString(m_pszAppName);
    FreeString(m_pszExeName);
    FreeString(m_pszHelpFilePath);
    FreeString(m_pszProfileName);
    FreeString(m_pszRegistryKey);
    AfxDeleteDocTemplates(m_pDocTemplates);
    if (g_app == this)
        g_app = nullptr;
    m_hThread = nullptr;   // the process's thread is not ours to close
}

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    return static_cast<int>(AfxGetThreadState()->m_msgCur.wParam);
}

int CWinApp::Run()
{
    if (!m_pMainWnd)
        AfxPostQuitMessage(0);   // nothing to run a loop for
    return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    return CWinThread::OnIdle(lCount);
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT)
{
    return AfxMessageBox(lpszPrompt, nType);
}

void CWinApp::DoWaitCursor(int nCode)
{
    // Calls nest as a counter. DoWaitCursor(1) twice gives a count of 2, and only the first call
    // saves the cursor it replaced. DoWaitCursor(-1) then gives 1 and shows the hourglass again. A
    // second -1 gives 0 and restores the saved cursor, or the arrow if none was saved. A count
    // pushed below zero is reset to 0.
    m_nWaitCursorCount += nCode;
    if (m_nWaitCursorCount > 0) {
        HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
        if (nCode > 0 && m_nWaitCursorCount == 1)
            m_hcurWaitCursorRestore = previous;
        return;
    }
    m_nWaitCursorCount = 0;
    ::SetCursor(m_hcurWaitCursorRestore ? m_hcurWaitCursorRestore : ::LoadCursor(nullptr, IDC_ARROW));
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

// ---- Profile settings ----

void CWinApp::SetRegistryKey(LPCSTR lpszRegistryKey)
{
    FreeString(m_pszRegistryKey);
    m_pszRegistryKey = Duplicate(lpszRegistryKey);
    FreeString(m_pszProfileName);
    // The profile name is copied from the app name as it stands at this call.
    m_pszProfileName = Duplicate(m_pszAppName);
}

static HKEY OpenSectionKey(const CWinApp* app, LPCSTR section, bool create)
{
    // Without a registry key, profile name or section there is nothing to open, and callers fall
    // back to their default or to FALSE.
    if (!app->m_pszRegistryKey || !app->m_pszProfileName || !section)
        return nullptr;
    CString path;
    path.Format("Software\\%s\\%s\\%s", app->m_pszRegistryKey, app->m_pszProfileName, section);
    HKEY key = nullptr;
    // Writers create the section key if it is missing; readers only open it, so reading never
    // creates keys.
    LONG rc = create ? RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr)
                     : RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key);
    return rc == ERROR_SUCCESS ? key : nullptr;
}

UINT CWinApp::GetProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault)
{
    if (!m_pszRegistryKey)
        return ::GetProfileIntA(lpszSection, lpszEntry, nDefault);
    HKEY key = OpenSectionKey(this, lpszSection, false);
    if (!key)
        return static_cast<UINT>(nDefault);
    DWORD value = 0, type = 0, size = sizeof value;
    LONG rc = RegQueryValueExA(key, lpszEntry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // A missing value, or one that isn't a REG_DWORD, gives nDefault.
    return (rc == ERROR_SUCCESS && type == REG_DWORD) ? value : static_cast<UINT>(nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nValue)
{
    if (!m_pszRegistryKey) {
        char text[16];
        wsprintfA(text, "%d", nValue);
        return ::WriteProfileStringA(lpszSection, lpszEntry, text);
    }
    HKEY key = OpenSectionKey(this, lpszSection, true);
    if (!key)
        return FALSE;
    DWORD value = static_cast<DWORD>(nValue);
    LONG rc = RegSetValueExA(key, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault)
{
    CString fallback(lpszDefault);
    if (!m_pszRegistryKey) {
        char buffer[4096];
        ::GetProfileStringA(lpszSection, lpszEntry, fallback, buffer, sizeof buffer);
        return CString(buffer);
    }
    HKEY key = OpenSectionKey(this, lpszSection, false);
    if (!key)
        return fallback;
    DWORD type = 0, size = 0;
    LONG rc = RegQueryValueExA(key, lpszEntry, nullptr, &type, nullptr, &size);
    CString value;
    // The first query only asks for the size. A value of another type, or one of 1 MiB or more,
    // counts as missing.
    if (rc == ERROR_SUCCESS && type == REG_SZ && size > 0 && size < (1u << 20)) {
        char* buffer = value.GetBuffer(static_cast<int>(size));
        rc = RegQueryValueExA(key, lpszEntry, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
        // The reported size includes the stored terminator, so "abc" gives size 4 and buffer[3] is
        // zeroed. A failed read cuts the buffer to empty.
        buffer[rc == ERROR_SUCCESS && size > 0 ? size - 1 : 0] = '\0';
        value.ReleaseBuffer();
    } else {
        rc = ERROR_FILE_NOT_FOUND;
    }
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? value : fallback;
}

BOOL CWinApp::WriteProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue)
{
    if (!m_pszRegistryKey)
        return ::WriteProfileStringA(lpszSection, lpszEntry, lpszValue);
    HKEY key = OpenSectionKey(this, lpszSection, true);
    if (!key)
        return FALSE;
    // A null value deletes the entry instead of writing it. The written length counts the
    // terminator.
    LONG rc = lpszValue ? RegSetValueExA(key, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                                         static_cast<DWORD>(std::strlen(lpszValue) + 1))
                        : RegDeleteValueA(key, lpszEntry);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

// ---- Globals ----

CWinApp* AFXAPI AfxGetApp()
{
    return g_app;
}

CWnd* AFXAPI AfxGetMainWnd()
{
    CWinThread* thread = AfxGetThread();
    CWnd* main = thread ? thread->GetMainWnd() : nullptr;
    if (main)
        return main;
    // A thread without a window of its own (a worker) shows its boxes over the program's.
    return g_app ? g_app->GetMainWnd() : nullptr;
}

LPCSTR AFXAPI AfxGetAppName()
{
    return g_app ? g_app->m_pszAppName : nullptr;
}

BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    AfxSetInstanceHandle(hInstance);
    AfxInitCommonControlClasses();
    CWinApp* app = g_app;
    if (!app)
        return TRUE;
    app->m_hInstance = hInstance;
    app->m_hPrevInstance = hPrevInstance;
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    app->m_nThreadID = GetCurrentThreadId();
    AfxGetThreadState()->m_pCurrentWinThread = app;
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(hInstance, path, MAX_PATH);
    // An exe name that is already set is kept. Otherwise the module's file name is used without
    // its directory or last extension, so C:\app\tool.v2.exe gives tool.v2.
    if (n > 0 && n < MAX_PATH && !app->m_pszExeName) {
        const char* name = std::strrchr(path, '\\');
        name = name ? name + 1 : path;
        char title[MAX_PATH];
        lstrcpynA(title, name, MAX_PATH);
        char* dot = std::strrchr(title, '.');
        if (dot)
            *dot = '\0';
        app->m_pszExeName = _strdup(title);
    }
    if (!app->m_pszAppName) {
        CString title;
        // The app name falls back to the AFX_IDS_APP_TITLE string, then to the exe name.
        if (!title.LoadString(AFX_IDS_APP_TITLE) && app->m_pszExeName)
            title = app->m_pszExeName;
        app->m_pszAppName = _strdup(title);
    }
    return TRUE;
}

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    int result = -1;
    CWinApp* app = AfxGetApp();
    try {
        if (!AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow) || !app)
            return -1;
        if (!app->InitApplication())
            return -1;
        if (!app->InitInstance()) {
            // A main window created before InitInstance failed is destroyed here, because Run
            // won't be entered to close it.
            if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
                app->m_pMainWnd->DestroyWindow();
            result = app->ExitInstance();
        } else {
            result = app->Run();
        }
    } catch (CException* e) {
        // A framework exception is reported and freed, and result stays -1.
        e->ReportError();
        e->Delete();
    } catch (...) {
        result = -1;
    }
    // Reached after Run, after ExitInstance or after a caught exception; the early -1 returns
    // above skip it.
    AfxDeleteTempObjects();
    return result;
}
