/*
 * Changes the login ID and password stored in one real device's record. OnInitDialog reads the
 * record under the name given by SetDeviceName, so that name must be set before the dialog opens.
 * If the record cannot be read, a posted message shows the error once the dialog is up and then
 * closes it. OK checks the three trimmed fields, puts ID and password into the record as read,
 * writes it back and logs the change.
 */
#include "manager/devices/HMDeviceIdPasswordDlg.h"

#include "manager/common/HMCommon.h"
#include "manager/datastore/HMDataManager.h"
#include "res/HollixManager/DeviceRecordsRes.h"
#include "res/HollixManager/resource.h"

namespace {

// Posted to itself when the record is missing: the message comes once the dialog shows.
const UINT kDeviceMissing = WM_APP + 1;

} // namespace

BEGIN_MESSAGE_MAP(CHMDeviceIdPasswordDlg, CHMMenuDialog)
    ON_STN_CLICKED(IDC_IDPW_OK, &CHMDeviceIdPasswordDlg::OnOk)
    ON_STN_CLICKED(IDC_IDPW_CANCEL, &CHMDeviceIdPasswordDlg::OnCancelButton)
    ON_MESSAGE(kDeviceMissing, &CHMDeviceIdPasswordDlg::OnDeviceMissing)
END_MESSAGE_MAP()

CHMDeviceIdPasswordDlg::CHMDeviceIdPasswordDlg(CWnd* parent)
    : CHMMenuDialog(IDD_DEVICE_ID_PASSWORD, IDB_ID_PASSWORD_FACE, parent)
{
}

BOOL CHMDeviceIdPasswordDlg::OnInitDialog()
{
    CHMMenuDialog::OnInitDialog();
    SetUpButton(m_ok, IDC_IDPW_OK, IDB_CHANGE, IDB_CHANGE_HOVER, IDB_CHANGE_PRESSED, -1);
    SetUpButton(m_cancel, IDC_IDPW_CANCEL, IDB_CANCEL, IDB_CANCEL_HOVER, IDB_CANCEL_PRESSED, -1);
    // The record is reset so nothing stays from an earlier opening; only the name is set, as the
    // key for the read.
    m_device = DeviceInfo();
    m_device.name = m_deviceName;
    if (!CHMDataManager::GetInstance()->ReadDeviceSection(DEVICE_KIND_REL, &m_device))
        PostMessage(kDeviceMissing);
    return TRUE;
}

// The dialog shows under its message, so that the message does not stand alone.
LRESULT CHMDeviceIdPasswordDlg::OnDeviceMissing(WPARAM, LPARAM)
{
    ShowWindow(SW_SHOW);
    ShowMessage("[" + NameForMessage(m_deviceName) + "] " + "The device does not exist!", MB_OK | MB_ICONSTOP);
    EndDialog(IDCANCEL);
    return 0;
}

void CHMDeviceIdPasswordDlg::OnEnterKey()
{
    OnOk();
}

void CHMDeviceIdPasswordDlg::OnEscapeKey()
{
    OnCancelButton();
}

void CHMDeviceIdPasswordDlg::OnOk()
{
    CString id = GetTrimmedText(IDC_IDPW_ID);
    CString password = GetTrimmedText(IDC_IDPW_PASSWORD);
    CString confirm = GetTrimmedText(IDC_IDPW_CONFIRM);
    // A field holding only spaces counts as empty after trimming.
    if (id.IsEmpty() || password.IsEmpty() || confirm.IsEmpty()) {
        ShowMessage("Input device ID/Password.", MB_OK | MB_ICONSTOP);
        return;
    }
    if (password != confirm) {
        ShowMessage("Sorry! passwords do not match!", MB_OK | MB_ICONSTOP);
        return;
    }
    // Only these two fields change; the rest of the record is written back as it was read.
    m_device.loginId = id;
    m_device.loginPassword = password;
    CHMDataManager* data = CHMDataManager::GetInstance();
    // A failed write closes the dialog with IDCANCEL, so the user must reopen it to try again.
    if (!data->WriteDeviceSection(DEVICE_KIND_REL, &m_device)) {
        ShowMessage("Device ID/Password change failure!", MB_OK | MB_ICONSTOP);
        EndDialog(IDCANCEL);
        return;
    }
    data->WriteLog("Device ID/Password change! " + m_deviceName);
    ShowMessage("Device ID/Password update successfully!", MB_OK | MB_ICONINFORMATION);
    EndDialog(IDOK);
}

void CHMDeviceIdPasswordDlg::OnCancelButton()
{
    EndDialog(IDCANCEL);
}
