/*
 * Implements dialogs built from a template, either modeless through Create or modal through
 * DoModal. Both paths go through CreateDlgIndirect, which wraps creation in AfxHookWindowCreate so
 * that AfxDlgProc can find this object with FromHandlePermanent and call OnInitDialog. DoModal
 * disables the owner, runs the modal loop until EndDialog ends it, then restores the owner,
 * destroys the window and detaches. OK and Cancel reach OnOK and OnCancel through the message map.
 */
#include "framework/CDialog.h"

#include "framework/AfxThreadState.h"
#include "framework/CException.h"
#include "framework/CWinApp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

void AfxHookWindowCreate(CWnd* wnd);
BOOL AfxUnhookWindowCreate();

namespace {

// The dialog procedure: the window itself is ours already (subclassed when created), so only
// the initialisation comes this way.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    // Returning FALSE for every other message leaves it to the default dialog handling.
    if (message != WM_INITDIALOG)
        return FALSE;
    CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
    CDialog* dialog = wnd && wnd->IsKindOf(RUNTIME_CLASS(CDialog)) ? static_cast<CDialog*>(wnd) : nullptr;
    if (!dialog)
        return FALSE;
    // An exception from OnInitDialog is caught here so it does not leave through the system
    // callback; the dialog is ended with -1 instead.
    try {
        return dialog->OnInitDialog();
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
        dialog->EndDialog(-1);
    } catch (...) {
        dialog->EndDialog(-1);
    }
    return FALSE;
}

LPCDLGTEMPLATEA LoadTemplate(LPCSTR name, HINSTANCE* instance)
{
    *instance = AfxGetResourceHandle();
    // The resource handle is searched first and then the instance handle; instance reports which
    // module held the template so the dialog is created from that module.
    HRSRC resource = ::FindResourceA(*instance, name, MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    if (!resource) {
        *instance = AfxGetInstanceHandle();
        resource = ::FindResourceA(*instance, name, MAKEINTRESOURCEA(5));
    }
    HGLOBAL loaded = resource ? ::LoadResource(*instance, resource) : nullptr;
    return loaded ? static_cast<LPCDLGTEMPLATEA>(::LockResource(loaded)) : nullptr;
}

} // namespace

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
    // Only an integer id also serves as the help id; a template given by name leaves m_nIDHelp as
    // it was.
    if (IS_INTRESOURCE(lpszTemplateName))
        m_nIDHelp = LOWORD(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    HINSTANCE instance = nullptr;
    LPCDLGTEMPLATEA dialogTemplate = LoadTemplate(lpszTemplateName, &instance);
    if (!dialogTemplate)
        return FALSE;
    // With no parent given, the main window becomes the owner.
    if (!pParentWnd)
        pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    return CreateDlgIndirect(dialogTemplate, pParentWnd, instance);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDHelp = nIDTemplate;
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd)
{
    if (!pParentWnd)
        pParentWnd = AfxGetMainWnd();
    m_pParentWnd = pParentWnd;
    return CreateDlgIndirect(lpDialogTemplate, pParentWnd, AfxGetInstanceHandle());
}

BOOL CDialog::CreateDlgIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    HWND parent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    AfxInitCommonControlClasses();   // the template may hold common controls
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, lpDialogTemplate, parent, &AfxDlgProc, 0);
    // Unhooked right after creation, whether it succeeded or not.
    AfxUnhookWindowCreate();
    if (!hWnd) {
        // A window may be attached even when creation returned null, so it is destroyed here.
        if (m_hWnd)
            DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

HWND CDialog::PreModal()
{
    HWND top = nullptr;
    // The modal owner is the safe owner of m_pParentWnd; null means the dialog has no owner.
    CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd, &top);
    return owner ? owner->m_hWnd : nullptr;
}

void CDialog::PostModal()
{
    Detach();
}

INT_PTR CDialog::DoModal()
{
    HINSTANCE instance = AfxGetInstanceHandle();
    LPCDLGTEMPLATEA dialogTemplate = m_lpDialogTemplate;
    // A template set in m_lpDialogTemplate is used before m_lpszTemplateName.
    if (!dialogTemplate && m_lpszTemplateName)
        dialogTemplate = LoadTemplate(m_lpszTemplateName, &instance);
    if (!dialogTemplate)
        return -1;

    HWND parent = PreModal();
    BOOL enableParent = FALSE;
    // The owner is disabled only if it was enabled, and only then enabled again; the desktop is
    // never disabled.
    if (parent && parent != ::GetDesktopWindow() && ::IsWindowEnabled(parent)) {
        ::EnableWindow(parent, FALSE);
        enableParent = TRUE;
    }

    // The result stays -1 if the dialog never ends with a value.
    m_nModalResult = -1;
    // Set before creation so an EndDialog from OnInitDialog can end the loop before it starts; the
    // flag check below then skips RunModalLoop.
    m_nFlags |= WF_CONTINUEMODAL;
    CWnd* parentWnd = CWnd::FromHandle(parent);
    if (CreateDlgIndirect(dialogTemplate, parentWnd, instance)) {
        if (m_nFlags & WF_CONTINUEMODAL) {
            DWORD flags = MLF_SHOWONIDLE;
            if (GetStyle() & DS_NOIDLEMSG)
                flags |= MLF_NOIDLEMSG;
            RunModalLoop(flags);
        }
        // Hidden while the owner is still disabled, before it is enabled and activated again.
        if (m_hWnd)
            SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    m_nFlags &= ~WF_CONTINUEMODAL;
    if (enableParent)
        ::EnableWindow(parent, TRUE);
    // Activation goes back to the owner before the dialog window is destroyed.
    if (parent && ::GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(parent);
    if (m_hWnd)
        DestroyWindow();
    PostModal();
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    // During a modal run the result goes to the modal loop.
    if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) {
        EndModalLoop(nResult);   // also before the loop has started (from OnInitDialog)
        return;
    }
    // Stored for a modeless dialog.
    m_nModalResult = nResult;
    if (m_hWnd)
        ::EndDialog(m_hWnd, nResult);   // a modeless dialog only hides
}

BOOL CDialog::OnInitDialog()
{
    // Loads member values into the controls; a failed exchange returns FALSE, which also tells the
    // system not to set the focus.
    if (!UpdateData(FALSE))
        return FALSE;
    return TRUE;   // the system puts the focus on the first control
}

void CDialog::OnOK()
{
    // A failed validation keeps the dialog open.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Only keyboard messages for this dialog or its children go to IsDialogMessage, which handles
    // Tab, arrows, Enter and Escape.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hWnd &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
        return ::IsDialogMessageA(m_hWnd, pMsg);
    return FALSE;
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Notification codes other than commands and UI updates, and system command ids from 0xF000
    // up, are not passed on.
    if ((nCode != CN_COMMAND && nCode != static_cast<int>(CN_UPDATE_COMMAND_UI)) || nID >= 0xF000)
        return FALSE;
    // Commands the dialog does not know go to its thread and the application.
    CWinThread* thread = AfxGetThread();
    if (thread && thread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    // The application is tried only when it is not the same object as the thread.
    return app && app != thread && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    // A non-zero lParam makes WM_NEXTDLGCTL take wParam as the control's handle rather than as a
    // direction.
    if (pWndCtrl)
        ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}

LRESULT CDialog::OnCommandHelp(WPARAM, LPARAM)
{
    // Does nothing and returns 0.
    return 0;
}
