/*
 * Hosts a dialog template as a view. Create copies the template resource, rewrites its style into
 * a child control and builds it as a modeless dialog whose procedure does nothing, so the default
 * dialog manager drives the controls. The create context is parked in m_pCreateContext during that
 * call so OnCreate can join the document. PreTranslateMessage hands the form's keys to
 * IsDialogMessage after letting function keys reach the frame's accelerators.
 */
#include "framework/CFormView.h"

#include "framework/CDocument.h"

#include <vector>

IMPLEMENT_DYNAMIC(CFormView, CView)

BEGIN_MESSAGE_MAP(CFormView, CView)
    ON_WM_CREATE()
END_MESSAGE_MAP()

void AfxHookWindowCreate(CWnd* wnd);
BOOL AfxUnhookWindowCreate();

namespace {

INT_PTR CALLBACK FormDlgProc(HWND, UINT message, WPARAM, LPARAM)
{
    (void)message;
    return FALSE;   // the form sets its own focus, in OnInitialUpdate
}

// The template as a child window's: whatever the resource says, a form is a child.
std::vector<BYTE> ChildTemplate(LPCSTR name, HINSTANCE* instance)
{
    std::vector<BYTE> bytes;
    *instance = AfxGetResourceHandle();
    HRSRC resource = ::FindResourceA(*instance, name, MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    HGLOBAL loaded = resource ? ::LoadResource(*instance, resource) : nullptr;
    const BYTE* data = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    DWORD size = resource ? ::SizeofResource(*instance, resource) : 0;
    if (!data || size < sizeof(DLGTEMPLATE))
        return bytes;
    // Locked resource data is read-only, so the style is patched in this copy.
    bytes.assign(data, data + size);
    // An extended template starts with version 1 and signature 0xFFFF and keeps its style at byte
    // 12, after the help ID and extended style; a classic template keeps it at byte 0.
    bool extended = size >= 16 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0xFF && bytes[3] == 0xFF;
    // WS_VISIBLE and WS_DISABLED are cleared too, so the form starts hidden and Create shows it
    // only when its own dwStyle asks.
    DWORD* style = reinterpret_cast<DWORD*>(bytes.data() + (extended ? 12 : 0));
    *style &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | DS_MODALFRAME | WS_DISABLED);
    *style |= WS_CHILD | DS_CONTROL;
    return bytes;
}

} // namespace

BOOL CFormView::Create(LPCSTR, LPCSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, void* pContext)
{
    HINSTANCE instance = nullptr;
    std::vector<BYTE> dialogTemplate = ChildTemplate(m_lpszTemplateName, &instance);
    if (dialogTemplate.empty()) {
        // A missing or too-short template ends the object the way a destroyed window would,
        // through PostNcDestroy.
        PostNcDestroy();
        return FALSE;
    }
    // OnCreate runs inside CreateDialogIndirectParamA, so the context is set before the call and
    // cleared after it.
    m_pCreateContext = static_cast<CCreateContext*>(pContext);
    AfxInitCommonControlClasses();
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(instance, reinterpret_cast<LPCDLGTEMPLATEA>(dialogTemplate.data()),
                                             pParentWnd ? pParentWnd->m_hWnd : nullptr, &FormDlgProc, 0);
    AfxUnhookWindowCreate();
    m_pCreateContext = nullptr;
    if (!hWnd)
        return FALSE;
    CRect client;
    GetClientRect(&client);
    // The client size right after creation is the template's own size, taken before SetWindowPos
    // resizes the form to rect; ResizeParentToFit aims at it.
    m_totalSize = client.Size();
    SetDlgCtrlID(static_cast<int>(nID));
    // Only the border, scroll and clipping bits of dwStyle are carried over; SWP_FRAMECHANGED
    // makes a changed border take effect.
    ModifyStyle(0, dwStyle & (WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_CLIPCHILDREN | WS_CLIPSIBLINGS));
    SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

int CFormView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    JoinDocument(m_pCreateContext);   // a dialog's creation parameter is not ours to use
    return 0;
}

void CFormView::OnInitialUpdate()
{
    // Controls are filled from member data before the base class's initial update runs.
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

namespace {

bool IsFunctionKeyDown(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return false;
    // Only presses of F1 to F24 count; their releases still go to the dialog manager.
    return msg.wParam >= VK_F1 && msg.wParam <= VK_F24;
}

} // namespace

BOOL CFormView::PreTranslateMessage(MSG* pMsg)
{
    if (CView::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || !m_hWnd)
        return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    // The dialog manager swallows every key of the form, so function keys, which no control of a
    // form uses, would never reach the frame's accelerators (pane switching, tools).
    if (IsFunctionKeyDown(*pMsg)) {
        CFrameWnd* frame = GetParentFrame();
        // When a top-level frame exists, its PreTranslateMessage is tried instead of the nearest
        // frame's.
        if (frame && frame->GetTopLevelFrame())
            frame = frame->GetTopLevelFrame();
        if (frame && frame->PreTranslateMessage(pMsg))
            return TRUE;
    }
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

void CFormView::ResizeParentToFit(BOOL bShrinkOnly)
{
    CFrameWnd* frame = GetParentFrame();
    if (!frame)
        return;
    CRect want(0, 0, m_totalSize.cx, m_totalSize.cy);
    CRect current;
    GetWindowRect(&current);
    CRect frameRect;
    frame->GetWindowRect(&frameRect);
    // With a total size of 400x300 and a form now 500x300, the frame shrinks by 100 in width; if
    // the form were 350 wide, delta.cx would be 50 and bShrinkOnly would zero it.
    CSize delta(want.Width() - current.Width(), want.Height() - current.Height());
    if (bShrinkOnly) {
        if (delta.cx > 0)
            delta.cx = 0;
        if (delta.cy > 0)
            delta.cy = 0;
    }
    frame->SetWindowPos(nullptr, 0, 0, frameRect.Width() + delta.cx, frameRect.Height() + delta.cy,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
