/*
 * Binds window handles to CWnd objects and routes their messages. A process-wide handle map,
 * guarded by a critical section, links each HWND to its permanent object; a handle with no owner
 * gets a temporary per-thread wrapper instead. Creation arms a per-thread CBT hook just before
 * CreateWindowExA and disarms it right after, so the object attaches and subclasses its window
 * before the first creation messages arrive. From then on AfxWndProc finds the object, and
 * AfxCallWndProc records the message in thread state, calls WindowProc and unmaps the object on
 * WM_NCDESTROY. WindowProc sends commands, notifications and control-colour messages to message
 * maps, reflecting child notices to the child's own map; the rest go to the saved or default
 * procedure.
 */
#include "framework/CWnd.h"

#include "framework/AfxMessageBox.h"
#include "framework/AfxThreadState.h"
#include "framework/CCmdUI.h"
#include "framework/CDC.h"
#include "framework/CDataExchange.h"
#include "framework/CException.h"
#include "framework/CFont.h"
#include "framework/CFrameWnd.h"
#include "framework/CMenu.h"
#include "framework/CWinApp.h"

#include <map>
#include <set>
#include <string>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
// The destructor compares its address against these four objects and returns at once for them, so
// their handles are never looked up in the map or destroyed.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace {

// Learns whether a command's update handler leaves it enabled, touching no menu.
class AfxTestCmdUI : public CCmdUI {
public:
    // Only the outcome is recorded; the other setters do nothing, so probing a command's state
    // changes no menu item or control.
    void Enable(BOOL on) override
    {
        m_bEnabled = on;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}
    // Starts enabled: a command whose update handler never calls Enable counts as enabled.
    BOOL m_bEnabled = TRUE;
};

// The one map from window handles to their permanent objects, shared by every thread.
class HandleMap {
public:
    HandleMap() { InitializeCriticalSection(&m_lock); }
    ~HandleMap() { DeleteCriticalSection(&m_lock); }

    // The pointer is copied out while the lock is held; the result is null when the handle has no
    // permanent object.
    CWnd* Find(HWND hWnd)
    {
        EnterCriticalSection(&m_lock);
        auto it = m_map.find(hWnd);
        CWnd* found = it == m_map.end() ? nullptr : it->second;
        LeaveCriticalSection(&m_lock);
        return found;
    }
    void Set(HWND hWnd, CWnd* wnd)
    {
        EnterCriticalSection(&m_lock);
        // Overwrites any earlier entry, so a second Attach of the same handle makes the newer
        // object the owner.
        m_map[hWnd] = wnd;
        LeaveCriticalSection(&m_lock);
    }
    void Remove(HWND hWnd, CWnd* wnd)
    {
        EnterCriticalSection(&m_lock);
        auto it = m_map.find(hWnd);
        // The entry is erased only if it still names this object, so an object whose handle was
        // taken over by a later Attach cannot remove the newer owner's entry.
        if (it != m_map.end() && it->second == wnd)
            m_map.erase(it);
        LeaveCriticalSection(&m_lock);
    }

private:
    CRITICAL_SECTION m_lock;
    std::map<HWND, CWnd*> m_map;
};

HandleMap& Handles()
{
    // Made on first use and never destroyed: windows of global objects may still ask it while
    // the program's statics are being torn down.
    static HandleMap* map = new HandleMap;
    return *map;
}

// Makes the object that is being created own the window as soon as it exists, so that it
// answers WM_NCCREATE and WM_CREATE too.
LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* state = AfxGetThreadState();
    // Only the first window creation after AfxHookWindowCreate is claimed; other hook codes, and
    // creations once the pending object has been taken, pass straight on.
    if (code != HCBT_CREATEWND || !state->m_pWndInit)
        return CallNextHookEx(state->m_hHookCbt, code, wParam, lParam);
    CWnd* wnd = state->m_pWndInit;
    // Cleared before Attach, so a window created from inside PreSubclassWindow or its messages is
    // not handed to this object as well.
    state->m_pWndInit = nullptr;
    HWND hWnd = reinterpret_cast<HWND>(wParam);
    wnd->Attach(hWnd);
    try {
        wnd->PreSubclassWindow();
    } catch (CException* e) {
        e->Delete();   // nothing may leave a hook; the window is made all the same
    } catch (...) {
    }
    WNDPROC old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // Classes from AfxRegisterWndClass already use AfxWndProc, so nothing is kept to chain to;
    // otherwise the class procedure is saved and DefWindowProc calls it.
    if (old != &AfxWndProc)
        wnd->m_pfnSuper = old;
    return CallNextHookEx(state->m_hHookCbt, code, wParam, lParam);
}

} // namespace

// The hook is installed once per thread and kept; each call only arms the pending object. Call it
// immediately before CreateWindowExA and AfxUnhookWindowCreate immediately after.
void AfxHookWindowCreate(CWnd* wnd)
{
    AFX_THREAD_STATE* state = AfxGetThreadState();
    if (!state->m_hHookCbt)
        state->m_hHookCbt = SetWindowsHookExA(WH_CBT, CbtFilterHook, nullptr, GetCurrentThreadId());
    state->m_pWndInit = wnd;
}

BOOL AfxUnhookWindowCreate()
{
    AFX_THREAD_STATE* state = AfxGetThreadState();
    // A pointer still pending means the hook never saw this creation; clearing it stops the next
    // window made on this thread from being given to this object.
    if (state->m_pWndInit) {
        state->m_pWndInit = nullptr;
        return FALSE;   // the window was never created
    }
    return TRUE;
}

void AFXAPI AfxInitCommonControlClasses()
{
    // Programs and tests alike may make common controls without having run the start-up.
    static volatile LONG done = 0;
    // InterlockedExchange returns the earlier value, so only the first caller in the process goes
    // on to register the classes; every later caller returns here.
    if (InterlockedExchange(&done, 1))
        return;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_INTERNET_CLASSES |
                                                          ICC_USEREX_CLASSES | ICC_COOL_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
}

// ---- Window procedure ----

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    // A handle with no permanent object, such as one already past WM_NCDESTROY, gets the system
    // default procedure.
    if (!wnd)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    return AfxCallWndProc(wnd, hWnd, message, wParam, lParam);
}

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    AFX_THREAD_STATE* state = AfxGetThreadState();
    // Handlers may send messages that re-enter here; saving the outer message and restoring it
    // below keeps Default and GetCurrentMessage in the outer handler working on its own message.
    MSG saved = state->m_lastSentMsg;
    state->m_lastSentMsg.hwnd = hWnd;
    state->m_lastSentMsg.message = message;
    state->m_lastSentMsg.wParam = wParam;
    state->m_lastSentMsg.lParam = lParam;
    LRESULT result = 0;
    try {
        result = pWnd->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        CWinThread* thread = AfxGetThread();
        if (thread)
            result = thread->ProcessWndProcException(e, &state->m_lastSentMsg);
        else
            e->Delete();
    } catch (...) {
        // Returning -1 from WM_CREATE makes CreateWindowExA fail and destroy the window; any other
        // message just returns 0.
        result = message == WM_CREATE ? -1 : 0;
    }
    // A handler that skipped the base OnNcDestroy still must leave the map.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd)
        pWnd->FinishNcDestroy();
    state->m_lastSentMsg = saved;
    return result;
}

// ---- Handle map ----

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd)
{
    // A null handle gives null without taking the lock.
    return hWnd ? Handles().Find(hWnd) : nullptr;
}

CWnd* PASCAL CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    CWnd* wnd = FromHandlePermanent(hWnd);
    if (wnd)
        return wnd;
    // The wrapper is kept in the thread's temporary map under this handle, so repeated calls
    // before the map is emptied return the same object.
    return AfxTempObject<CWnd>(
        AfxGetThreadState()->m_tempWnd, hWnd,
        [](void* h) {
            CWnd* temp = new CWnd;
            temp->m_hWnd = static_cast<HWND>(h);
            return temp;
        },
        [](CWnd* temp) {
            // Clearing the handle first makes ~CWnd return at its null check, so deleting a
            // wrapper never destroys the window it only borrowed.
            temp->m_hWnd = nullptr;
            delete temp;
        });
}

void PASCAL CWnd::DeleteTempMap()
{
    AfxDeleteTempObjects();
}

BOOL CWnd::Attach(HWND hWndNew)
{
    if (!hWndNew)
        return FALSE;
    // A handle the object held before is not taken out of the map here; Detach does that.
    m_hWnd = hWndNew;
    Handles().Set(hWndNew, this);
    return TRUE;
}

// Hands the handle back to the caller, who becomes responsible for it.
HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd)
        Handles().Remove(hWnd, this);
    m_hWnd = nullptr;
    return hWnd;
}

// Attach comes first so that messages sent during PreSubclassWindow or right after the procedure
// swap find the object.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!hWnd || !Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    WNDPROC old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (old != &AfxWndProc)
        m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (!pParent)
        return FALSE;
    HWND control = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return control ? SubclassWindow(control) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    // Only a procedure recorded by subclassing is put back; a window whose class procedure was
    // AfxWndProc keeps it and, once detached, gets the default procedure.
    if (m_pfnSuper) {
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_pfnSuper = nullptr;
    }
    return Detach();
}

HWND CWnd::GetSafeHwnd() const
{
    // Callers ask a null pointer too, as the classic idiom does; the compiler must not assume
    // that this is never null.
    const CWnd* volatile self = this;
    return self ? self->m_hWnd : nullptr;
}

CWnd::~CWnd()
{
    // Temporary wrappers arrive with a null handle and the four placement objects are skipped, so
    // neither destroys anything.
    if (!m_hWnd || this == &wndTop || this == &wndBottom || this == &wndTopMost || this == &wndNoTopMost)
        return;
    // Another object owns this handle in the map, so this one just lets go of it.
    if (FromHandlePermanent(m_hWnd) != this) {
        m_hWnd = nullptr;
        return;
    }
    // An object going before its window: the window cannot live on without it.
    HWND hWnd = m_hWnd;
    // DestroyWindow works only from the thread that made the window, so a window owned by another
    // thread is not destroyed here.
    if (GetWindowThreadProcessId(hWnd, nullptr) == GetCurrentThreadId())
        ::DestroyWindow(hWnd);
    // On this thread, DestroyWindow sends WM_NCDESTROY, whose dispatch detaches the object and
    // clears the handle; a handle still set here is detached directly.
    if (m_hWnd)
        Detach();
}

// ---- Creation and destruction ----

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // The default class takes double-clicks, uses the arrow cursor and has AfxWndProc as its
    // procedure.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    CREATESTRUCT cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    // PostNcDestroy runs on refusal too, so an object that deletes itself there is disposed of as
    // it would be after destruction.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    AfxInitCommonControlClasses();
    // Armed only around this one CreateWindowExA call, so no other window is claimed by this
    // object.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                  cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    AfxUnhookWindowCreate();
    if (!hWnd) {
        // WM_CREATE refused: the window is gone and the object has been through OnNcDestroy.
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // The rectangle becomes origin and size: {10, 20, 110, 70} gives x 10, y 20, width 100, height
    // 50. The id travels in the menu slot, where child windows take their id.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void* pContext)
{
    // WS_CHILD is always added, so Create makes only child windows.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    HWND hWnd = m_hWnd;
    // Checked before destroying, since a permanent object can be deleted during WM_NCDESTROY and
    // must not be touched afterwards.
    bool permanent = FromHandlePermanent(hWnd) == this;
    BOOL result = ::DestroyWindow(hWnd);
    // A permanent object left the map in OnNcDestroy and may be deleted by now.
    if (!permanent)
        m_hWnd = nullptr;
    return result;
}

void CWnd::FinishNcDestroy()
{
    CWinThread* thread = AfxGetThread();
    // The main window going posts WM_QUIT, ending its thread's message loop, and clears the
    // thread's main window pointer.
    if (thread && thread->m_pMainWnd == this) {
        AfxPostQuitMessage(0);   // a thread's main window gone ends its message loop
        thread->m_pMainWnd = nullptr;
    }
    if (thread && thread->m_pActiveWnd == this)
        thread->m_pActiveWnd = nullptr;
    // The saved procedure is put back only while AfxWndProc is still installed, so a procedure set
    // over it later is left alone.
    if (m_pfnSuper && GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&AfxWndProc))
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    // Detach before PostNcDestroy, which may delete the object.
    Detach();
    PostNcDestroy();   // may delete this
}

void CWnd::OnNcDestroy()
{
    // The default procedure first, while the window is still ours; the map entry goes after,
    // in FinishNcDestroy (run by the dispatcher).
    Default();
}

// Grows a client rectangle to the full window rectangle for the current styles, counting no menu
// bar.
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT)
{
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, GetExStyle());
}

// ---- Messages ----

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed window chains to the procedure it had before, otherwise to the system default.
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // Anything no map entry handled goes to DefWindowProc.
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    // A handled command always reports 1 to the sender.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        if (pResult)
            *pResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        // A notification needs a header naming its sender, which OnNotify reads without checking.
        if (!header || !header->hwndFrom || !OnNotify(wParam, lParam, &result))
            return FALSE;
        if (pResult)
            *pResult = result;
        return TRUE;
    }
    UINT lookup = message;
    UINT code = 0;
    // The seven control-colour messages share one map entry; the code is the offset, 0 for
    // WM_CTLCOLORMSGBOX up to 6 for WM_CTLCOLORSTATIC.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        lookup = WM_CTLCOLOR;
        code = message - WM_CTLCOLORMSGBOX;
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(lookup);
    if (!entry)
        return FALSE;
    AFX_MSGARGS args = {message, wParam, lParam, 0, 0, code, nullptr};
    // A handler returning FALSE counts as unhandled, so WindowProc still calls the default
    // procedure.
    if (!entry->pfn(this, args))
        return FALSE;
    if (pResult)
        *pResult = args.result;
    return TRUE;
}

const MSG* PASCAL CWnd::GetCurrentMessage()
{
    AFX_THREAD_STATE* state = AfxGetThreadState();
    // Time and cursor position come from the last message read from the queue, which may differ
    // from the one being handled.
    state->m_lastSentMsg.time = ::GetMessageTime();
    DWORD pos = ::GetMessagePos();
    // The cast keeps coordinates signed: a position left of the primary monitor such as 0xFFF6
    // comes out as -10.
    state->m_lastSentMsg.pt.x = static_cast<short>(LOWORD(pos));
    state->m_lastSentMsg.pt.y = static_cast<short>(HIWORD(pos));
    return &state->m_lastSentMsg;
}

LRESULT CWnd::Default()
{
    // Replays the message recorded by AfxCallWndProc, so it is meaningful only inside a handler
    // dispatched there.
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    // No control handle means a menu item or accelerator; id 0 is not a command.
    if (!hWndCtrl) {
        if (nID == 0)
            return FALSE;
        // A menu or accelerator command runs only while its update handler leaves it enabled.
        AfxTestCmdUI test;
        test.m_nID = nID;
        // The update handler runs first; a disabled command is swallowed by returning TRUE without
        // running.
        OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &test, nullptr);
        if (!test.m_bEnabled)
            return TRUE;
        nCode = CN_COMMAND;
    } else {
        // While UpdateData fills this window's controls, their commands are swallowed.
        if (AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd)
            return TRUE;
        // A child that handles its own reflected message takes precedence over the parent's map.
        if (ReflectLastMsg(hWndCtrl))
            return TRUE;
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
    if (AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd)
        return TRUE;
    if (ReflectLastMsg(header->hwndFrom, pResult))
        return TRUE;
    AFX_NOTIFY notify = {pResult, header};
    // The map key puts the notification code in the low word and WM_NOTIFY in the high word, so
    // notify entries never match plain command codes.
    return OnCmdMsg(static_cast<UINT>(header->idFrom), static_cast<int>(MAKELONG(header->code, WM_NOTIFY)), &notify,
                    nullptr);
}

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    // Only children with a permanent object can receive reflected messages.
    CWnd* child = FromHandlePermanent(hWndChild);
    if (!child)
        return FALSE;
    return child->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    const MSG& msg = AfxGetThreadState()->m_lastSentMsg;
    return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_COMMAND: {
        // Reflected commands are looked up by notification code, which the handler also gets as
        // its code.
        const AFX_MSGMAP_ENTRY* entry = FindCommandEntry(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
        if (!entry)
            return FALSE;
        AFX_MSGARGS args = {message, wParam, lParam, 0, LOWORD(wParam), HIWORD(wParam), nullptr};
        if (!entry->pfn(this, args))
            return FALSE;
        if (pResult)
            *pResult = 1;
        return TRUE;
    }
    case WM_NOTIFY: {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        LRESULT local = 0;
        // A local result receives the handler's answer when the caller asked for none.
        AFX_NOTIFY notify = {pResult ? pResult : &local, header};
        UINT code = static_cast<UINT>(static_cast<int>(header->code));
        const AFX_MSGMAP_ENTRY* entry = FindCommandEntry(WM_REFLECT_BASE + WM_NOTIFY, code, 0);
        if (!entry)
            return FALSE;
        AFX_MSGARGS args = {message, wParam, lParam, 0, static_cast<UINT>(header->idFrom), code, &notify};
        // The handler writes any result through the notify block itself, so only its BOOL is
        // passed up.
        return entry->pfn(this, args);
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_REFLECT_BASE + WM_CTLCOLOR);
        if (!entry)
            return FALSE;
        // The same offset as in OnWndMsg tells the handler which control-colour message arrived.
        AFX_MSGARGS args = {message, wParam, lParam, 0, 0, message - WM_CTLCOLORMSGBOX, nullptr};
        if (!entry->pfn(this, args))
            return FALSE;
        if (pResult)
            *pResult = args.result;
        return TRUE;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY: {
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_REFLECT_BASE + message);
        if (!entry)
            return FALSE;
        AFX_MSGARGS args = {message, wParam, lParam, 0, 0, 0, nullptr};
        if (!entry->pfn(this, args))
            return FALSE;
        if (pResult)
            *pResult = args.result;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // Walks from the target window up through its parents, asking each permanent object in turn;
    // hWndStop itself is asked, and the walk ends after it or at the top.
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* wnd = FromHandlePermanent(hWnd);
        if (wnd && wnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}

BOOL CWnd::PreTranslateInput(LPMSG lpMsg)
{
    bool keyboard = lpMsg->message >= WM_KEYFIRST && lpMsg->message <= WM_KEYLAST;
    bool mouse = lpMsg->message >= WM_MOUSEFIRST && lpMsg->message <= WM_MOUSELAST;
    // Only keyboard and mouse messages are offered to IsDialogMessageA, so other messages are
    // never consumed here.
    if (!keyboard && !mouse)
        return FALSE;
    return ::IsDialogMessageA(m_hWnd, lpMsg);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep)
{
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessageA(child, message, wParam, lParam);
        if (bDeep) {
            // Children without a permanent object get a temporary wrapper so their own children
            // are reached too.
            CWnd* wnd = FromHandle(child);
            wnd->SendMessageToDescendants(message, wParam, lParam, bDeep);
        }
    }
}

// ---- Modal loops ----

BOOL CWnd::ContinueModal()
{
    return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

void CWnd::EndModalLoop(int nResult)
{
    // The result is stored even when no loop runs; the wake-up is posted only while the flag is
    // still set, so repeated calls post once.
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0);   // wakes the loop
    }
}

int CWnd::RunModalLoop(DWORD dwFlags)
{
    BOOL idle = TRUE;
    LONG idleCount = 0;
    // Shows a hidden window the first time the loop goes idle; an already visible one is left
    // alone.
    BOOL showIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND parent = ::GetParent(m_hWnd);
    HWND self = m_hWnd;   // a window destroyed under the loop ends it too
    m_nFlags |= WF_CONTINUEMODAL | WF_MODALLOOP;
    CWinThread* thread = AfxGetThread();
    AFX_THREAD_STATE* state = AfxGetThreadState();
    // Thread-wide nesting count of modal loops, decremented on every exit path below.
    ++state->m_nModalDepth;
    MSG& msg = state->m_msgCur;
    for (;;) {
        while (idle && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (showIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showIdle = FALSE;
            }
            // The parent hears WM_ENTERIDLE once per idle stretch, when the count is 0.
            if (!(dwFlags & MLF_NOIDLEMSG) && parent && idleCount == 0)
                ::SendMessageA(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
            if (!ContinueModal() || !::IsWindow(self))
                goto ExitModal;
            // The count grows on each idle pass; a zero answer to WM_KICKIDLE, or MLF_NOKICKIDLE,
            // ends idle work until a new idle message arrives.
            if ((dwFlags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++))
                idle = FALSE;
        }
        do {
            if (!ContinueModal() || !::IsWindow(self))
                goto ExitModal;
            BOOL pumped = thread ? thread->PumpMessage() : AfxInternalPumpMessage();
            // The pump returned FALSE on WM_QUIT; posting it again lets the outer loop see it and
            // end as well.
            if (!pumped) {
                AfxPostQuitMessage(0);
                --state->m_nModalDepth;
                m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
                return -1;
            }
            if (showIdle && (msg.message == 0x118 /* WM_SYSTIMER */ || msg.message == WM_SYSKEYDOWN)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showIdle = FALSE;
            }
            if (!ContinueModal() || !::IsWindow(self))
                goto ExitModal;
            // Messages that count as idle start a new idle stretch with the count reset to 0.
            if (AfxIsIdleMessage(&msg)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
ExitModal:
    --state->m_nModalDepth;
    m_nFlags &= ~(WF_CONTINUEMODAL | WF_MODALLOOP);
    // The value passed to EndModalLoop; -1 is returned only when WM_QUIT ends the loop.
    return m_nModalResult;
}

// ---- Data exchange ----

void CWnd::DoDataExchange(CDataExchange*)
{
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    AFX_THREAD_STATE* state = AfxGetThreadState();
    HWND oldLockout = state->m_hLockoutNotifyWindow;
    // The previous lockout is restored afterwards, so nested exchanges on other windows keep their
    // own.
    state->m_hLockoutNotifyWindow = m_hWnd;   // notifications from the exchange itself are not user actions
    BOOL ok = FALSE;
    try {
        DoDataExchange(&dx);
        ok = TRUE;
    } catch (CUserException* e) {
        e->Delete();
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
    }
    state->m_hLockoutNotifyWindow = oldLockout;
    return ok;
}

// ---- Text, geometry, relatives ----

void CWnd::GetWindowText(CString& rString) const
{
    int length = ::GetWindowTextLengthA(m_hWnd);
    // One extra byte for the terminator: text of 5 characters gets a 6-byte buffer, and the length
    // actually copied is what is kept.
    char* buffer = rString.GetBuffer(length + 1);
    int got = ::GetWindowTextA(m_hWnd, buffer, length + 1);
    rString.ReleaseBuffer(got < 0 ? 0 : got);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    HWND item = ::GetDlgItem(m_hWnd, nID);
    if (!item)
        return 0;
    // Works on controls without a permanent object via a temporary wrapper.
    FromHandle(item)->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->GetSafeHandle() : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    // A child centres in its parent; otherwise the given window or the owner, falling back to the
    // work area when that window is missing, hidden or minimised.
    HWND center = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    if (GetStyle() & WS_CHILD)
        center = ::GetParent(m_hWnd);
    CRect area;
    if (center && ::IsWindowVisible(center) && !::IsIconic(center)) {
        ::GetWindowRect(center, &area);
    } else {
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    }
    CRect rect;
    GetWindowRect(&rect);
    // In a 1000-wide area, a 400-wide window gets x = 0 + (1000 - 400) / 2 = 300.
    int x = area.left + (area.Width() - rect.Width()) / 2;
    int y = area.top + (area.Height() - rect.Height()) / 2;
    if (GetStyle() & WS_CHILD) {
        POINT p = {x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &p);
        x = p.x;
        y = p.y;
    } else {
        CRect work;
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // A top-level window is kept inside the work area: 1200 wide in a 1000-wide area gives x =
        // -200, clamped to the left edge.
        if (x + rect.Width() > work.right)
            x = work.right - rect.Width();
        if (x < work.left)
            x = work.left;
        if (y + rect.Height() > work.bottom)
            y = work.bottom - rect.Height();
        if (y < work.top)
            y = work.top;
    }
    SetWindowPos(nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD style = GetStyle();
    // Removal happens before addition, so a bit in both masks ends up set: style 0x3, remove 0x1,
    // add 0x4 gives 0x6. Unchanged styles return FALSE with no call made.
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(newStyle));
    // A nonzero nFlags, such as SWP_FRAMECHANGED, makes the window apply the new style without
    // moving, resizing, reordering or activating it.
    if (nFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD style = GetExStyle();
    DWORD newStyle = (style & ~dwRemove) | dwAdd;
    if (style == newStyle)
        return FALSE;
    ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(newStyle));
    // Same rule as ModifyStyle, applied to the extended style.
    if (nFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

CWnd* CWnd::GetOwner() const
{
    // An explicit owner handle wins over the parent.
    return m_hWndOwner ? FromHandle(m_hWndOwner) : GetParent();
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND top = m_hWnd;
    // Climbs while the window has WS_CHILD; the first window without it is the answer.
    for (HWND parent = top; parent; parent = (::GetWindowLongA(parent, GWL_STYLE) & WS_CHILD) ? ::GetParent(parent) : nullptr)
        top = parent;
    return FromHandle(top);
}

CWnd* CWnd::GetTopLevelOwner() const
{
    HWND top = m_hWnd;
    // Follows the owner chain to the window that has no owner.
    for (HWND owner = ::GetWindow(top, GW_OWNER); owner; owner = ::GetWindow(top, GW_OWNER))
        top = owner;
    return FromHandle(top);
}

CWnd* CWnd::GetParentOwner() const
{
    HWND hWnd = m_hWnd;
    while (hWnd && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    return FromHandle(hWnd);
}

CFrameWnd* CWnd::GetParentFrame() const
{
    // Starts at the parent, so the window itself is never returned even when it is a frame.
    for (CWnd* parent = GetParent(); parent; parent = parent->GetParent()) {
        if (parent->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(parent);
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    CFrameWnd* frame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this)) : GetParentFrame();
    // Climbs frame by frame until one has no parent frame, giving the outermost frame.
    while (frame) {
        CFrameWnd* next = frame->GetParentFrame();
        if (!next)
            break;
        frame = next;
    }
    return frame;
}

CWnd* PASCAL CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop)
{
    HWND owner = pParent ? pParent->GetSafeHwnd() : nullptr;
    if (!owner) {
        CWnd* main = AfxGetMainWnd();
        owner = main ? main->GetSafeHwnd() : nullptr;
    }
    // Child windows cannot own popups, so the owner is raised to its top-level window.
    while (owner && (::GetWindowLongA(owner, GWL_STYLE) & WS_CHILD))
        owner = ::GetParent(owner);
    HWND top = owner;
    if (owner)
        owner = ::GetLastActivePopup(owner);
    if (pWndTop)
        *pWndTop = top;
    return FromHandle(owner);
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // Depth-first: a child is tested, then its subtree, before its next sibling; with
        // bOnlyPerm a match without a permanent object is passed over and the search goes on below
        // it.
        if (::GetDlgCtrlID(child) == nID) {
            CWnd* found = bOnlyPerm ? FromHandlePermanent(child) : FromHandle(child);
            if (found)
                return found;
        }
        CWnd* below = FromHandle(child)->GetDescendantWindow(nID, bOnlyPerm);
        if (below)
            return below;
    }
    return nullptr;
}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    CCmdUI state;
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        state.m_pOther = FromHandle(child);
        state.m_nID = static_cast<UINT>(::GetDlgCtrlID(child));
        // Only push buttons and the like take part: their id is a command's.
        UINT code = static_cast<UINT>(::SendMessageA(child, WM_GETDLGCODE, 0, 0));
        // Buttons that also report as static are skipped as well.
        if (!(code & DLGC_BUTTON) || (code & DLGC_STATIC))
            continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

BOOL CWnd::IsTopParentActive() const
{
    CWnd* top = GetTopLevelParent();
    return top && top->m_hWnd == ::GetForegroundWindow();
}

void CWnd::ActivateTopParent()
{
    CWnd* top = GetTopLevelParent();
    if (top && top->m_hWnd != ::GetActiveWindow())
        top->SetActiveWindow();
}

// The first checked id in the range, or 0 when none is checked or the range is empty.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
        if (IsDlgButtonChecked(id))
            return id;
    }
    return 0;
}

CDC* CWnd::GetDC()
{
    // The context must be handed back through ReleaseDC of this same window.
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC()
{
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC)
{
    return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    // With no caption given, the program's message box caption is used.
    if (!lpszCaption)
        lpszCaption = AfxGetMessageBoxCaption();
    return ::MessageBoxA(m_hWnd, lpszText, lpszCaption, nType);
}

// ---- Window classes ----

namespace {

struct ClassRegistry {
    ClassRegistry() { InitializeCriticalSection(&lock); }
    ~ClassRegistry() { DeleteCriticalSection(&lock); }
    CRITICAL_SECTION lock;
    std::set<std::string> names;
};

ClassRegistry& Classes()
{
    static ClassRegistry* registry = new ClassRegistry;   // lives as long as the process, as the classes do
    return *registry;
}

} // namespace

// An already registered class counts as success, as does losing a race to register it between the
// lookup and the registration.
BOOL AFXAPI AfxRegisterClass(WNDCLASSA* lpWndClass)
{
    WNDCLASSA existing;
    if (::GetClassInfoA(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing))
        return TRUE;
    return ::RegisterClassA(lpWndClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

LPCSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    char name[128];
    HINSTANCE instance = AfxGetInstanceHandle();
    // Every parameter goes into the name, so identical arguments always map to one class and one
    // name.
    wsprintfA(name, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(instance), nClassStyle, static_cast<void*>(hCursor),
              static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    ClassRegistry& registry = Classes();
    EnterCriticalSection(&registry.lock);
    auto found = registry.names.find(name);
    if (found == registry.names.end()) {
        WNDCLASSA wc = {};
        wc.style = nClassStyle;
        wc.lpfnWndProc = &AfxWndProc;
        wc.hInstance = instance;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.hIcon = hIcon;
        wc.lpszClassName = name;
        // The name is recorded whatever registration returns, so it is never attempted twice.
        AfxRegisterClass(&wc);
        found = registry.names.insert(name).first;
    }
    LPCSTR stable = found->c_str();   // set elements never move
    LeaveCriticalSection(&registry.lock);
    // The string lives in a registry that is never destroyed, so callers may keep this pointer for
    // the life of the process.
    return stable;
}
