/*
 * A skinned dialog that changes the stored password. OnChange checks in order that the two new
 * entries match, that the new one is not empty, that the stored password can be read and that the
 * current one typed equals it, and only then stores the new one. Each failed check shows a message
 * box and leaves the dialog open. Only a stored password ends it with IDOK, and the close button
 * or Escape ends it with IDCANCEL.
 */
#include "manager/shell/HMFileChangePasswordDlg.h"

#include "manager/datastore/HMDataManager.h"
#include "manager/shell/HMShellDefs.h"
#include "res/HollixManager/resource.h"

BEGIN_MESSAGE_MAP(CHMFileChangePasswordDlg, CHMSkinDialog)
    ON_COMMAND(IDC_PASSWORD_CHANGE, &CHMFileChangePasswordDlg::OnChange)
    ON_COMMAND(IDC_LOGIN_CANCEL, &CHMFileChangePasswordDlg::OnClose)
END_MESSAGE_MAP()

CHMFileChangePasswordDlg::CHMFileChangePasswordDlg(CWnd* parent)
    : CHMSkinDialog(IDD_FILE_CHANGE_PASSWORD, IDB_PASSWORD_FACE, parent)
{
}

void CHMFileChangePasswordDlg::DoDataExchange(CDataExchange* dx)
{
    CHMSkinDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PASSWORD_CONFIRM, m_confirm);
    DDX_Control(dx, IDC_PASSWORD_CURRENT, m_current);
    DDX_Control(dx, IDC_PASSWORD_NEW, m_new);
    DDX_Control(dx, IDC_PASSWORD_CHANGE, m_change);
    DDX_Control(dx, IDC_LOGIN_CANCEL, m_close);
}

BOOL CHMFileChangePasswordDlg::OnInitDialog()
{
    CHMSkinDialog::OnInitDialog();
    m_change.SetBitmaps(IDB_CHANGE, IDB_CHANGE_HOVER, IDB_CHANGE_PRESSED, -1);
    m_close.SetBitmaps(IDB_CANCEL, IDB_CANCEL_HOVER, IDB_CANCEL_PRESSED, -1);
    AddSkinButton(&m_change);
    AddSkinButton(&m_close);
    return TRUE;
}

void CHMFileChangePasswordDlg::OnChange()
{
    CString current, typed, confirm;
    m_current.GetWindowText(current);
    m_new.GetWindowText(typed);
    m_confirm.GetWindowText(confirm);
    // Checked first: two empty boxes match and are then caught by the emptiness check, while an
    // empty new box with a filled confirm box reports a mismatch.
    if (typed != confirm) {
        ::MessageBoxA(GetSafeHwnd(), "Sorry! passwords do not match!", HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONHAND);
        return;
    }
    // An empty password would let anyone log in.
    if (typed.IsEmpty()) {
        ::MessageBoxA(GetSafeHwnd(), "Sorry! the new password cannot be empty!", HM_MAIN_WINDOW_TITLE,
                      MB_OK | MB_ICONHAND);
        return;
    }
    CHMDataManager* data = CHMDataManager::GetInstance();
    CString password;
    // The stored password is read again on every attempt. If it cannot be read, nothing is
    // compared or changed.
    if (!data->ReadPassword(&password)) {
        ::MessageBoxA(GetSafeHwnd(), HM_PASSWORD_FILE_UNREAD, HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONHAND);
        return;
    }
    // CString comparison is exact and case-sensitive.
    if (current != password) {
        ::MessageBoxA(GetSafeHwnd(), "Current password incorrect!", HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONHAND);
        return;
    }
    // What was typed stays, so that the change can be tried again.
    if (!data->SetPassword(typed)) {
        ::MessageBoxA(GetSafeHwnd(), "The password could not be stored!", HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONHAND);
        return;
    }
    ::MessageBoxA(GetSafeHwnd(), "Password updated successfully!", HM_MAIN_WINDOW_TITLE,
                  MB_OK | MB_ICONINFORMATION);
    // The only path that ends with IDOK.
    EndDialog(IDOK);
}

void CHMFileChangePasswordDlg::OnClose()
{
    EndDialog(IDCANCEL);
}
