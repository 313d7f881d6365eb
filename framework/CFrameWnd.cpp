/*
 * Runs a frame window around one pane, the child with ID AFX_IDW_PANE_FIRST. LoadFrame takes the
 * title, menu, accelerators and icon from one resource ID, and creation passes the create context
 * through lpCreateParams to OnCreate, which makes the view and lays out the children. RecalcLayout
 * sends WM_SIZEPARENT to every other child and gives the pane what rectangle is left. Commands go
 * to the active view, then the frame, then the application. String resources split at their first
 * newline feed status text and tool tips, and the object deletes itself once its window is gone.
 */
#include "framework/CFrameWnd.h"

#include "framework/CCmdUI.h"
#include "framework/CControlBar.h"
#include "framework/CDC.h"
#include "framework/CDocument.h"
#include "framework/CMenu.h"
#include "framework/CView.h"
#include "framework/CWinApp.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
    ON_NOTIFY_EX_RANGE(TTN_GETDISPINFOA, 0, 0xFFFF, &CFrameWnd::OnToolTipText)
    ON_NOTIFY_EX_RANGE(TTN_GETDISPINFOW, 0, 0xFFFF, &CFrameWnd::OnToolTipText)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, &CFrameWnd::OnBarCheck)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::~CFrameWnd()
{
    // A menu still set on a live window is left alone here; OnDestroy takes the frame's own menu
    // off, destroys it and clears the member, so this branch is left for a menu no window holds.
    if (m_hMenuDefault && (!m_hWnd || ::GetMenu(m_hWnd) != m_hMenuDefault))
        ::DestroyMenu(m_hMenuDefault);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass) {
        // The icon shares the frame's resource ID, which LoadFrame stores in m_nIDHelp before
        // calling here.
        HICON icon = m_nIDHelp ? ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDHelp)) : nullptr;
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), icon);
    }
    // A top-level frame that adds the document name puts it first, as in a.txt - Editor.
    if ((cs.style & FWS_ADDTOTITLE) && !(cs.style & WS_CHILD))
        cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU menu = nullptr;
    if (lpszMenuName) {
        menu = ::LoadMenuA(AfxGetResourceHandle(), lpszMenuName);
        if (!menu)
            return FALSE;
    }
    m_strTitle = lpszWindowName;
    // The title bits stay in the style (a top-level window has no use for them otherwise).
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, menu, pContext)) {
        // No window was made, so nothing owns the menu and it is destroyed here.
        if (menu)
            ::DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString title;
    title.LoadString(nIDResource);
    int newline = title.Find('\n');
    if (newline >= 0)
        title = title.Left(newline);   // the document string's first part is the window's title
    m_strTitle = title;
    // A zeroed CREATESTRUCT has no class, so PreCreateWindow registers the frame's class with its
    // icon.
    CREATESTRUCT cs = {};
    PreCreateWindow(cs);
    LPCSTR menuName = MAKEINTRESOURCEA(nIDResource);
    // Create fails on a menu it cannot load, so the lookup keeps a frame whose ID names no menu
    // from failing.
    if (!::FindResourceA(AfxGetResourceHandle(), menuName, MAKEINTRESOURCEA(4) /* RT_MENU */))
        menuName = nullptr;   // a frame without a menu
    if (!Create(cs.lpszClass, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, menuName, 0, pContext))
        return FALSE;   // the frame may be gone already (it deletes itself with its window)
    // The menu actually on the window is remembered so OnDestroy and the destructor can tell it is
    // the frame's own.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    LoadAccelTable(MAKEINTRESOURCEA(nIDResource));
    // Without a context no document code will send the initial update, so the frame sends it to
    // all descendants itself.
    if (!pContext)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCSTR lpszResourceName)
{
    // The first table loaded stays; later calls return FALSE and change nothing.
    if (m_hAccelTable)
        return FALSE;
    m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), lpszResourceName);
    return m_hAccelTable != nullptr;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    CCreateContext* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    return OnCreateHelper(lpCreateStruct, context) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return FALSE;
    if (!OnCreateClient(lpcs, pContext))
        return FALSE;
    // Posted rather than sent, so the idle prompt arrives after creation has finished.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return TRUE;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass)
        return nullptr;
    // The class must yield a window; any other object is deleted and no view is made.
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    CWnd* view = object && object->IsKindOf(RUNTIME_CLASS(CWnd)) ? static_cast<CWnd*>(object) : nullptr;
    if (!view) {
        delete object;
        return nullptr;
    }
    if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;   // a view deletes itself when its window cannot be made
    return view;
}

void CFrameWnd::OnClose()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // The handle is saved because this object may be deleted by the time CloseAllDocuments
        // returns; it is touched again only if the handle still maps to it.
        HWND hWnd = m_hWnd;
        // Closing the documents destroys their frames, this one among them (and deletes it).
        app->CloseAllDocuments(FALSE);
        if (!::IsWindow(hWnd) || CWnd::FromHandlePermanent(hWnd) != this)
            return;
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    if (m_hMenuDefault && ::GetMenu(m_hWnd) == m_hMenuDefault) {
        ::SetMenu(m_hWnd, nullptr);
        ::DestroyMenu(m_hMenuDefault);
        m_hMenuDefault = nullptr;
    }
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy()
{
    // Frames must therefore be allocated with new; the object is freed after its window's last
    // message.
    delete this;
}

void CFrameWnd::OnSize(UINT nType, int, int)
{
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // Focus passes to the active view, else to the first pane, and stays on the frame only when
    // neither has a window.
    CWnd* view = m_pViewActive;
    if (!view)
        view = GetDlgItem(AFX_IDW_PANE_FIRST);
    if (view && view->m_hWnd) {
        view->SetFocus();
        return;
    }
    CWnd::OnSetFocus(pOldWnd);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    // A pane covers the client area; erasing under it only flickers.
    if (GetDlgItem(AFX_IDW_PANE_FIRST))
        return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // Every child with an ID from 0 to 0xFFFF is treated as a bar, except the first pane, which
    // gets the rest of the client area.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
}

void CFrameWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT, LPRECT lpRectParam,
                               LPCRECT lpRectClient, BOOL bStretch)
{
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = bStretch;
    if (lpRectClient)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    // The moves are batched so bars and pane change together, and 8 is only an initial count; if
    // the batch handle is null the pane is moved directly with MoveWindow.
    layout.hDWP = ::BeginDeferWindowPos(8);
    HWND leftOver = nullptr;
    // Children receive WM_SIZEPARENT in Z order, all sharing one layout structure, so any change a
    // child makes to layout.rect is seen by the next.
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        if (id == nIDLeftOver)
            leftOver = child;
        else if (id >= nIDFirst && id <= nIDLast && id != nIDLeftOver)
            ::SendMessageA(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    // When lpRectParam is given, the free rectangle is only reported and the pane is not moved.
    if (lpRectParam) {
        *lpRectParam = layout.rect;
    } else if (leftOver) {
        CRect rect(layout.rect);
        if (layout.hDWP)
            layout.hDWP = ::DeferWindowPos(layout.hDWP, leftOver, nullptr, rect.left, rect.top, rect.Width(),
                                           rect.Height(), SWP_NOACTIVATE | SWP_NOZORDER);
        else
            ::MoveWindow(leftOver, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
    }
    if (layout.hDWP)
        ::EndDeferWindowPos(layout.hDWP);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // -1 means show the frame, or restore it if it is minimized.
    if (nCmdShow == -1) {
        nCmdShow = SW_SHOW;
        if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    ShowWindow(nCmdShow);
    // Hiding or minimizing leaves the frame's Z order and the foreground window as they are.
    if (nCmdShow != SW_HIDE && nCmdShow != SW_MINIMIZE && nCmdShow != SW_SHOWMINNOACTIVE) {
        BringWindowToTop();
        ::SetForegroundWindow(m_hWnd);
    }
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible)
{
    // Without an active view, the first pane becomes active if it is a CView, with no activation
    // calls.
    if (!m_pViewActive) {
        CWnd* pane = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST));
        if (pane && pane->IsKindOf(RUNTIME_CLASS(CView)))
            SetActiveView(static_cast<CView*>(pane), FALSE);
    }
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    OnUpdateFrameTitle(TRUE);
    if (!bMakeVisible)
        return;
    CWinApp* app = AfxGetApp();
    int show = -1;
    // The main window takes the application's start-up show command; other frames use the default.
    if (app && app->m_pMainWnd == this) {
        show = app->m_nCmdShow;
        app->m_nCmdShow = -1;   // only the first frame takes the start-up show command
    }
    ActivateFrame(show);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;   // the frame keeps the title it was given
    CDocument* doc = GetActiveDocument();
    // The document title is used only when bAddToTitle is set and the active view has a document;
    // otherwise the plain title is restored.
    UpdateFrameTitleForDocument(bAddToTitle && doc ? static_cast<LPCSTR>(doc->GetTitle()) : nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR lpszDocName)
{
    CString title = m_strTitle;
    // With m_strTitle Editor and document a.txt, FWS_PREFIXTITLE gives a.txt - Editor and
    // otherwise Editor - a.txt; a null or empty name leaves Editor.
    if (lpszDocName && *lpszDocName) {
        if (GetStyle() & FWS_PREFIXTITLE)
            title = CString(lpszDocName) + " - " + m_strTitle;
        else
            title = m_strTitle + " - " + lpszDocName;
    }
    CString current;
    GetWindowText(current);
    // The text is set only when it differs, so repeated updates do not redraw the caption.
    if (current != title)
        SetWindowText(title);
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* old = m_pViewActive;
    if (old == pViewNew)
        return;
    m_pViewActive = pViewNew;
    if (!bNotify)
        return;
    // The old view hears of its deactivation before the new view hears of its activation; both
    // calls name the new and the old view.
    if (old)
        old->OnActivateView(FALSE, pViewNew, old);
    if (pViewNew)
        pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable && m_hWnd) {
        // Keys of this frame's own windows only; a dialog's keys are the dialog's.
        HWND top = pMsg->hwnd;
        // Climbs to the first window without WS_CHILD. A key typed in an edit inside a view
        // reaches this frame and is tried against the accelerators, while one in a modeless dialog
        // stops at the dialog.
        while (top && (::GetWindowLongA(top, GWL_STYLE) & WS_CHILD))
            top = ::GetParent(top);
        if (top == m_hWnd && ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg))
            return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active view first, then the frame, then the application.
    CView* view = m_pViewActive;
    // The first handler that returns TRUE ends the search.
    if (view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu || !pMenu)
        return;
    CCmdUI state;
    state.m_pMenu = pMenu;
    // One CCmdUI is reused across the popup's items, and each update sees the item's index, ID and
    // menu.
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0)
            continue;   // separator
        if (state.m_nID == static_cast<UINT>(-1)) {
            state.m_pSubMenu = pMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
            continue;   // a nested popup updates when it opens
        }
        state.m_pSubMenu = nullptr;
        // Automatic enabling is asked for only for IDs below 0xF000; IDs from there up are system
        // commands.
        state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
    }
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    CWnd* bar = GetMessageBar();
    if (!bar)
        return 0;
    CString text;
    // Literal text in lParam wins; otherwise wParam names a string whose part before the first
    // newline is shown, so Opens a file\nOpen shows Opens a file. Both zero clear the bar.
    if (lParam)
        text = reinterpret_cast<LPCSTR>(lParam);
    else if (wParam) {
        text.LoadString(static_cast<UINT>(wParam));
        int newline = text.Find('\n');
        if (newline >= 0)
            text = text.Left(newline);
    }
    bar->SetWindowText(text);
    return 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    return 0;
}

// The menu item under the mouse or the keys says in the message bar what it does, as a tool bar
// button does; a sub-menu or a separator says nothing, and a closed menu gives the bar back.
void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    // Windows reports a closed menu with flags 0xFFFF and no menu handle.
    if (nFlags == 0xFFFF && hSysMenu == nullptr) {
        SetMessageText(AFX_IDS_IDLEMESSAGE);
        return;
    }
    if ((nFlags & (MF_POPUP | MF_SEPARATOR)) != 0 || nItemID == 0) {
        SetMessageText("");
        return;
    }
    SetMessageText(nItemID);
}

void CFrameWnd::SetMessageText(LPCSTR lpszText)
{
    // Sent rather than posted, so the bar shows the text before this call returns.
    SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText));
}

void CFrameWnd::SetMessageText(UINT nID)
{
    SendMessage(WM_SETMESSAGESTRING, nID, 0);
}

CString CFrameWnd::GetToolTipText(UINT nID)
{
    CString text;
    if (!text.LoadString(nID))
        return CString();
    int newline = text.Find('\n');
    // The tip is the text after the first newline: Opens a file\nOpen gives Open, and a string
    // with no newline gives no tip.
    return newline >= 0 ? text.Mid(newline + 1) : CString();
}

// A tool bar asks its frame for the tip of the button under the mouse; the bar's tools are
// numbered by their commands.
BOOL CFrameWnd::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    bool wide = pNMHDR->code == TTN_GETDISPINFOW;
    UINT flags = wide ? reinterpret_cast<NMTTDISPINFOW*>(pNMHDR)->uFlags
                      : reinterpret_cast<NMTTDISPINFOA*>(pNMHDR)->uFlags;
    // With TTF_IDISHWND, idFrom holds a window handle rather than a command ID, so no string can
    // be looked up.
    if (flags & TTF_IDISHWND)
        return FALSE;
    CString tip = GetToolTipText(static_cast<UINT>(pNMHDR->idFrom));
    if (tip.IsEmpty())
        return FALSE;
    // The tip is cut to 79 characters here, which fits szText in both notification forms.
    char narrow[80];
    ::lstrcpynA(narrow, tip, sizeof narrow);
    if (wide) {
        NMTTDISPINFOW* info = reinterpret_cast<NMTTDISPINFOW*>(pNMHDR);
        int room = static_cast<int>(sizeof info->szText / sizeof info->szText[0]);
        // The conversion uses the ANSI code page; if it fails, the tip is left empty.
        if (::MultiByteToWideChar(CP_ACP, 0, narrow, -1, info->szText, room) == 0)
            info->szText[0] = 0;
        info->lpszText = info->szText;
        // A null hinst makes the tool tip read lpszText as a pointer rather than a resource ID.
        info->hinst = nullptr;
    } else {
        NMTTDISPINFOA* info = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
        ::lstrcpynA(info->szText, narrow, sizeof info->szText);
        info->lpszText = info->szText;
        info->hinst = nullptr;
    }
    return TRUE;
}

CWnd* CFrameWnd::GetMessageBar()
{
    return GetDlgItem(AFX_IDW_STATUS_BAR);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    // Only windows with a permanent wrapper of CControlBar kind count; a plain child with that ID
    // gives null.
    CWnd* bar = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, static_cast<int>(nID)));
    return bar && bar->IsKindOf(RUNTIME_CLASS(CControlBar)) ? static_cast<CControlBar*>(bar) : nullptr;
}

void CFrameWnd::DockControlBar(CControlBar*, UINT, LPCRECT)
{
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL)
{
    CWnd* bar = pBar;
    // A null bar, or one with no window, is ignored; after the bar is shown or hidden, the layout
    // is redone so the pane takes or gives up the space.
    if (!bar || !bar->m_hWnd)
        return;
    bar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    RecalcLayout();
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CWnd* bar = GetDlgItem(static_cast<int>(pCmdUI->m_nID));
    if (!bar) {
        // With no bar of that ID, the item is left to later handlers.
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    // The menu command ID doubles as the bar's child ID, so the same number toggles the bar.
    CWnd* bar = GetDlgItem(static_cast<int>(nID));
    // FALSE lets the command go on to other handlers when this frame has no such bar.
    if (!bar)
        return FALSE;
    bar->ShowWindow((bar->GetStyle() & WS_VISIBLE) ? SW_HIDE : SW_SHOWNOACTIVATE);
    RecalcLayout();
    return TRUE;
}
