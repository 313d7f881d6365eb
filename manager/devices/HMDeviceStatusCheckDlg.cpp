/*
 * Edits the ping check as a tick box plus a period in minutes and seconds, each 0 to 60, read from
 * and stored to CHMDataManager. OnInitDialog splits the stored milliseconds into the two edits. OK
 * parses both edits and rebuilds the milliseconds. It refuses an active period at or below
 * HM_PING_PERIOD_FLOOR and tells the device-tree pane of the result before closing. The edits are
 * read-only while the box is unticked.
 */
#include "manager/devices/HMDeviceStatusCheckDlg.h"

#include "manager/common/HMPaneHost.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMPingCheck.h"
#include "manager/devices/NumberText.h"
#include "res/HollixManager/ParametersRes.h"
#include "res/HollixManager/resource.h"

namespace {

// Upper bound of each edit, used both for the spins and by ReadPart.
const int kMaxPart = 60;

} // namespace

BEGIN_MESSAGE_MAP(CHMDeviceStatusCheckDlg, CHMMenuDialog)
    ON_BN_CLICKED(IDC_OC_CHECK, &CHMDeviceStatusCheckDlg::OnCheck)
    ON_STN_CLICKED(IDC_OC_OK, &CHMDeviceStatusCheckDlg::OnOkButton)
    ON_STN_CLICKED(IDC_OC_CANCEL, &CHMDeviceStatusCheckDlg::OnCancelButton)
END_MESSAGE_MAP()

CHMDeviceStatusCheckDlg::CHMDeviceStatusCheckDlg(CWnd* parent)
    : CHMMenuDialog(IDD_ONLINE_CHECK, IDB_ONLINE_CHECK_FACE, parent)
{
}

BOOL CHMDeviceStatusCheckDlg::OnInitDialog()
{
    CHMMenuDialog::OnInitDialog();
    SetUpButton(m_ok, IDC_OC_OK, IDB_OK, IDB_OK_HOVER, IDB_OK_PRESSED, -1);
    SetUpButton(m_cancel, IDC_OC_CANCEL, IDB_CANCEL, IDB_CANCEL_HOVER, IDB_CANCEL_PRESSED, -1);
    m_ok.SetDisabled(FALSE);
    m_cancel.SetDisabled(FALSE);
    for (int spin : {IDC_OC_MINUTES_SPIN, IDC_OC_SECONDS_SPIN})
        ::SendDlgItemMessageA(GetSafeHwnd(), spin, UDM_SETRANGE32, 0, kMaxPart);
    CHMDataManager* data = CHMDataManager::GetInstance();
    // A stored period too short to run is shown as what it is: no check.
    BOOL on = data->GetPingCheck() == 1 && data->GetPingCheckTime() > HM_PING_PERIOD_FLOOR;
    // Whole seconds: 90500 ms gives 90, shown as 1 minute and 30 seconds; the period is shown even
    // when the check is off.
    DWORD seconds = data->GetPingCheckTime() / 1000;
    CheckDlgButton(IDC_OC_CHECK, on ? BST_CHECKED : BST_UNCHECKED);
    CString text;
    text.Format("%d", static_cast<int>(seconds / 60));
    SetDlgItemText(IDC_OC_MINUTES, text);
    text.Format("%d", static_cast<int>(seconds % 60));
    SetDlgItemText(IDC_OC_SECONDS, text);
    ShowEditable(on);
    return TRUE;
}

void CHMDeviceStatusCheckDlg::ShowEditable(BOOL editable)
{
    for (int id : {IDC_OC_MINUTES, IDC_OC_SECONDS})
        ::SendDlgItemMessageA(GetSafeHwnd(), id, EM_SETREADONLY, !editable, 0);
}

void CHMDeviceStatusCheckDlg::OnCheck()
{
    ShowEditable(IsDlgButtonChecked(IDC_OC_CHECK) == BST_CHECKED);
}

BOOL CHMDeviceStatusCheckDlg::ReadPart(int id, int* value)
{
    *value = ParseNumber(GetTrimmedText(id));
    if (*value >= 0 && *value <= kMaxPart)
        return TRUE;
    CString text;
    text.Format("Please enter an integer between 0 and %d.", kMaxPart);
    ShowMessage(text, MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* edit = GetDlgItem(id))
        edit->SetFocus();
    return FALSE;
}

// A value out of range keeps the dialog open and stores nothing.
void CHMDeviceStatusCheckDlg::OnOkButton()
{
    int minutes = 0, seconds = 0;
    // Short-circuited: a bad minutes value is reported alone and the seconds are not read.
    if (!ReadPart(IDC_OC_MINUTES, &minutes) || !ReadPart(IDC_OC_SECONDS, &seconds))
        return;
    BOOL on = IsDlgButtonChecked(IDC_OC_CHECK) == BST_CHECKED;
    // 2 minutes 5 seconds give (120 + 5) * 1000 = 125000; the largest, 60 and 60, give 3660000.
    DWORD period = static_cast<DWORD>((minutes * 60 + seconds) * 1000);
    // The check does not run that often: the dialog must not show it on.
    if (on && period <= HM_PING_PERIOD_FLOOR) {
        CString text;
        text.Format("Please enter a period of more than %d seconds.", HM_PING_PERIOD_FLOOR / 1000);
        ShowMessage(text, MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* edit = GetDlgItem(IDC_OC_SECONDS))
            edit->SetFocus();
        return;
    }
    CHMDataManager* data = CHMDataManager::GetInstance();
    data->SetPingCheck(on);
    // Switching off keeps the stored period, so it shows again on the next open.
    if (on)
        data->SetPingCheckTime(period);
    // Sent rather than posted, so the tree has handled the change before the dialog closes; the
    // period goes along even when the check is off.
    if (CWnd* tree = HMGetPane(HM_PANE_DEVICE_TREE))
        tree->SendMessage(WM_HM_PING_CHECK_CHANGED, on ? 1 : 0, static_cast<LPARAM>(period));
    EndDialog(IDOK);
}

void CHMDeviceStatusCheckDlg::OnCancelButton()
{
    EndDialog(IDCANCEL);
}
