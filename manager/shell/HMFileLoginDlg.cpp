/*
 * A skinned log-in dialog. OnLoginOk reads the stored password on every attempt and compares it
 * with the typed text exactly. On a match it copies the data store's external-terminal setting
 * into the main frame and ends with IDOK. A wrong password or an unreadable file keeps the dialog
 * open. Cancel and Escape end it with IDCANCEL, and Alt+F4 is swallowed before it reaches the
 * dialog.
 */
#include "manager/shell/HMFileLoginDlg.h"

#include "manager/datastore/HMDataManager.h"
#include "manager/shell/HMShellDefs.h"
#include "manager/shell/MainFrame.h"
#include "res/HollixManager/resource.h"

BEGIN_MESSAGE_MAP(CHMFileLoginDlg, CHMSkinDialog)
    ON_COMMAND(IDC_LOGIN_OK, &CHMFileLoginDlg::OnLoginOk)
    ON_COMMAND(IDC_LOGIN_CANCEL, &CHMFileLoginDlg::OnLoginCancel)
END_MESSAGE_MAP()

CHMFileLoginDlg::CHMFileLoginDlg(CWnd* parent) : CHMSkinDialog(IDD_FILE_LOGIN, IDB_LOGIN_FACE, parent)
{
}

void CHMFileLoginDlg::DoDataExchange(CDataExchange* dx)
{
    CHMSkinDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LOGIN_PASSWORD, m_password);
    DDX_Control(dx, IDC_LOGIN_OK, m_ok);
    DDX_Control(dx, IDC_LOGIN_CANCEL, m_cancel);
}

BOOL CHMFileLoginDlg::OnInitDialog()
{
    CHMSkinDialog::OnInitDialog();
    m_ok.SetBitmaps(IDB_OK, IDB_OK_HOVER, IDB_OK_PRESSED, -1);
    m_cancel.SetBitmaps(IDB_CANCEL, IDB_CANCEL_HOVER, IDB_CANCEL_PRESSED, -1);
    AddSkinButton(&m_ok);
    AddSkinButton(&m_cancel);
    m_password.SetFocus();
    // FALSE keeps the focus on the password box set just above.
    return FALSE;
}

BOOL CHMFileLoginDlg::PreTranslateMessage(MSG* msg)
{
    // Alt+F4 must not end the log-in.
    if (msg->message == WM_SYSKEYDOWN && msg->wParam == VK_F4)
        return TRUE;
    return CHMSkinDialog::PreTranslateMessage(msg);
}

void CHMFileLoginDlg::OnLoginOk()
{
    CString typed;
    m_password.GetWindowText(typed);
    CHMDataManager* data = CHMDataManager::GetInstance();
    CString password;
    // An unreadable password file stops the check here, so no text is accepted.
    if (!data->ReadPassword(&password)) {
        ::MessageBoxA(GetSafeHwnd(), HM_PASSWORD_FILE_UNREAD, HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONHAND);
        return;
    }
    if (typed != password) {
        ::MessageBoxA(GetSafeHwnd(), "Login incorrect!", HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONHAND);
        // The wrong text stays, selected, so that the next password typed replaces it.
        m_password.SetFocus();
        m_password.SetSel(0, -1);
        return;
    }
    CMainFrame* frame = CMainFrame::GetMainFrame();
    // Without a main frame the setting is not copied, but the log-in still succeeds.
    if (frame != nullptr)
        frame->m_externalTerminal = data->GetExternalTerminalUse();
    EndDialog(IDOK);
}

void CHMFileLoginDlg::OnLoginCancel()
{
    EndDialog(IDCANCEL);
}
