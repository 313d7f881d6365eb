/*
 * Runs framework threads. CreateThread starts ThreadEntry suspended, and ThreadEntry calls
 * RunThreadBody: the worker function if one was given, otherwise InitInstance followed by Run or
 * ExitInstance. Afterwards it deletes the object if m_bAutoDelete is set and frees the thread
 * state. Run calls OnIdle while the queue is empty and pumps messages until WM_QUIT,
 * pre-translating each one through the window tree up to the main window. The current message
 * lives in the thread state and is copied into m_msgCur.
 */
#include "framework/CWinThread.h"

#include "framework/AfxFlushDisplay.h"
#include "framework/AfxThreadState.h"
#include "framework/CException.h"
#include "framework/CWinApp.h"
#include "framework/CWnd.h"

#include <process.h>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinThread, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// Catches every exception so none escapes the thread; any exception gives an exit code of -1.
unsigned __stdcall ThreadEntry(void* param)
{
    CWinThread* thread = static_cast<CWinThread*>(param);
    UINT result = 0;
    try {
        result = thread->RunThreadBody();
    } catch (CException* e) {
        e->Delete();
        result = static_cast<UINT>(-1);
    } catch (...) {
        result = static_cast<UINT>(-1);
    }
    // Delete may free the object, so thread isn't used after this.
    thread->Delete();
    AfxTermThreadState();
    AfxFlushDisplay();
    return result;
}

} // namespace

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam)
{
}

CWinThread::~CWinThread()
{
    if (m_hThread)
        CloseHandle(m_hThread);
    AFX_THREAD_STATE* state = AfxGetThreadState();
    // Clears the calling thread's record only when it names this object.
    if (state->m_pCurrentWinThread == this)
        state->m_pCurrentWinThread = nullptr;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    unsigned id = 0;
    // Always created suspended, so m_hThread and m_nThreadID are set before the new thread can
    // run. It is resumed below unless the caller asked for a suspended start.
    uintptr_t handle = _beginthreadex(lpSecurityAttrs, nStackSize, &ThreadEntry, this,
                                      dwCreateFlags | CREATE_SUSPENDED, &id);
    if (!handle)
        return FALSE;
    m_hThread = reinterpret_cast<HANDLE>(handle);
    m_nThreadID = id;
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        ::ResumeThread(m_hThread);
    return TRUE;
}

UINT CWinThread::RunThreadBody()
{
    // Makes AfxGetThread on the new thread return this object.
    AfxGetThreadState()->m_pCurrentWinThread = this;
    if (m_pfnThreadProc)
        return m_pfnThreadProc(m_pThreadParams);
    if (!InitInstance())
        return static_cast<UINT>(ExitInstance());
    return static_cast<UINT>(Run());
}

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

BOOL CWinThread::InitInstance()
{
    return FALSE;   // a user-interface thread says what to do by overriding this
}

int CWinThread::ExitInstance()
{
    return static_cast<int>(m_msgCur.wParam);
}

CWnd* CWinThread::GetMainWnd()
{
    if (m_pActiveWnd)
        return m_pActiveWnd;
    return m_pMainWnd;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
    return AfxIsIdleMessage(pMsg);
}

BOOL CWinThread::OnIdle(LONG lCount)
{
    // lCount 0 sends idle command-UI updates to a visible main window, deletes temporary objects
    // and returns TRUE for one more round. lCount 1 only deletes the temporaries and returns
    // FALSE, which ends idling. A negative lCount only updates the UI.
    if (lCount <= 0) {
        CWnd* main = m_pMainWnd;
        if (main && main->m_hWnd && main->IsWindowVisible())
            main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    }
    if (lCount >= 0)
        AfxDeleteTempObjects();
    return lCount < 1;   // one more round for the temporary objects, then sleep
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
    // A message with no window was posted to the thread. It is handled by an entry in the thread's
    // message map or not at all.
    if (!pMsg->hwnd) {
        // A thread message: the thread's own map answers it.
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(pMsg->message);
        if (entry) {
            AFX_MSGARGS args = {pMsg->message, pMsg->wParam, pMsg->lParam, 0, 0, 0, nullptr};
            entry->pfn(this, args);
            return TRUE;
        }
        return FALSE;
    }
    CWnd* main = GetMainWnd();   // this thread's own: another thread's window is not walked
    HWND stop = main ? main->GetSafeHwnd() : nullptr;
    if (CWnd::WalkPreTranslateTree(stop, pMsg))
        return TRUE;
    // A window of a modeless dialog or another top level: the main window gets the last word,
    // so its accelerators work there too.
    if (main && main->m_hWnd && ::GetWindowThreadProcessId(main->m_hWnd, nullptr) == ::GetCurrentThreadId()) {
        CWnd* wnd = CWnd::FromHandle(pMsg->hwnd);
        if (wnd && wnd->GetTopLevelParent() != main)
            return main->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinThread::ProcessMessageFilter(int, LPMSG)
{
    return FALSE;
}

BOOL CWinThread::PumpMessage()
{
    MSG& msg = AfxGetThreadState()->m_msgCur;
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
        // On WM_QUIT the message is kept in m_msgCur with its exit code in wParam, so ExitInstance
        // can return that code.
        m_msgCur = msg;
        return FALSE;
    }
    m_msgCur = msg;
    // WM_KICKIDLE is taken off the queue without being dispatched.
    if (msg.message != WM_KICKIDLE && !PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}

int CWinThread::Run()
{
    BOOL idle = TRUE;
    LONG idleCount = 0;
    MSG& msg = AfxGetThreadState()->m_msgCur;
    for (;;) {
        // Idle work runs only while the queue is empty, calling OnIdle with a rising count until
        // it returns FALSE. The count starts again at 0 after a message that IsIdleMessage treats
        // as activity.
        while (idle && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = FALSE;
        }
        do {
            // Drains the queue, and returns ExitInstance's value when WM_QUIT arrives.
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&msg)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* pMsg)
{
    LRESULT result = 0;
    // An exception during WM_CREATE returns -1 so the window's creation fails. During WM_PAINT the
    // window is validated so the same paint isn't sent again.
    if (pMsg && pMsg->message == WM_CREATE)
        result = -1;
    if (pMsg && pMsg->message == WM_PAINT)
        ::ValidateRect(pMsg->hwnd, nullptr);
    // A CUserException is freed without a report.
    if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
        e->ReportError();
    e->Delete();
    return result;
}

CWinThread* AFXAPI AfxGetThread()
{
    CWinThread* thread = AfxGetThreadState()->m_pCurrentWinThread;
    return thread;
}

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                                  DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    CWinThread* thread = new CWinThread(pfnThreadProc, pParam);
    // Created suspended so the priority is set before the thread runs. If the start fails, the
    // object is deleted and null is returned.
    if (!thread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}

CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
    CObject* object = pThreadClass ? pThreadClass->CreateObject() : nullptr;
    // An object whose class doesn't derive from CWinThread is deleted, and null is returned.
    CWinThread* thread = object && object->IsKindOf(RUNTIME_CLASS(CWinThread)) ? static_cast<CWinThread*>(object) : nullptr;
    if (!thread) {
        delete object;
        return nullptr;
    }
    if (!thread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}

void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete)
{
    CWinThread* thread = AfxGetThread();
    // The application object is never deleted here, whatever bDelete says.
    if (thread && bDelete && thread != AfxGetApp())
        thread->Delete();
    AfxTermThreadState();
    AfxFlushDisplay();
    _endthreadex(nExitCode);
}

void AFXAPI AfxPostQuitMessage(int nExitCode)
{
    ::PostQuitMessage(nExitCode);
}

BOOL AFXAPI AfxIsIdleMessage(MSG* pMsg)
{
    // Mouse moves that do not move and the blink timer do not make the thread busy.
    static POINT lastPoint = {-1, -1};
    // lastPoint is a function-level static, so every caller compares against the same last
    // position. A move to that same point doesn't count as activity.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        if (pMsg->pt.x == lastPoint.x && pMsg->pt.y == lastPoint.y)
            return FALSE;
        lastPoint = pMsg->pt;
        return TRUE;
    }
    return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

BOOL AFXAPI AfxInternalPumpMessage()
{
    MSG& msg = AfxGetThreadState()->m_msgCur;
    if (!::GetMessageA(&msg, nullptr, 0, 0))
        return FALSE;
    // No stop window is passed, because there is no thread object to supply a main window.
    if (msg.message != WM_KICKIDLE && !CWnd::WalkPreTranslateTree(nullptr, &msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}
