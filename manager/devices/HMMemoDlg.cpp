#include "manager/devices/HMMemoDlg.h"

#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMMemoView.h"
#include "res/HollixManager/resource.h"

BEGIN_MESSAGE_MAP(CHMMemoDlg, CHMMenuDialog)
    ON_COMMAND(IDC_MEMO_SAVE, &CHMMemoDlg::OnSave)
    ON_COMMAND(IDC_MEMO_CLOSE, &CHMMemoDlg::OnCloseButton)
    ON_EN_CHANGE(IDC_MEMO_EDIT, &CHMMemoDlg::OnEditChange)
END_MESSAGE_MAP()

CHMMemoDlg::CHMMemoDlg(CWnd* parent) : CHMMenuDialog(IDD_MEMO, IDB_MEMO_FACE, parent)
{
}

void CHMMemoDlg::DoDataExchange(CDataExchange* dx)
{
    CHMMenuDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_MEMO_EDIT, m_edit);
    DDX_Control(dx, IDC_MEMO_SAVE, m_save);
    DDX_Control(dx, IDC_MEMO_CLOSE, m_close);
}

BOOL CHMMemoDlg::OnInitDialog()
{
    CHMMenuDialog::OnInitDialog();
    m_save.SetBitmaps(IDB_MEMO_SAVE, IDB_MEMO_SAVE_HOVER, IDB_MEMO_SAVE_PRESSED, IDB_MEMO_SAVE_DISABLED);
    m_close.SetBitmaps(IDB_CLOSE, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED, IDB_CLOSE_DISABLED);
    AddSkinButton(&m_save);
    AddSkinButton(&m_close);
    m_edit.SetLimitText(450);
    CString memo;
    m_readOk = HMReadMemo(m_target, &m_device, &m_port, &memo);
    if (m_readOk)
        m_edit.SetWindowText(MemoFromStored(memo));
    m_changed = FALSE;
    return TRUE;
}

// Enter makes a new line in the memo; anywhere else it is swallowed.
BOOL CHMMemoDlg::TakesEnter(const MSG* msg) const
{
    return msg->hwnd != m_edit.GetSafeHwnd();
}

void CHMMemoDlg::OnEditChange()
{
    m_changed = TRUE;
}

// A record that could not be read holds only its name or title: writing it would wipe the
// device's address, MAC and password (or the port's settings), so nothing is saved then, and that
// is a failure like any other.
BOOL CHMMemoDlg::Save()
{
    if (!m_readOk)
        return FALSE;
    CString text;
    m_edit.GetWindowText(text);
    text.TrimRight();
    text = MemoToStored(text);
    CHMDataManager* data = CHMDataManager::GetInstance();
    if (!m_target.IsPortMemo()) {
        m_device.memo = text;
        return data->UpdateDeviceSection(m_target.DeviceKind(), m_target.deviceName, &m_device);
    }
    m_port.memo = text;
    // An NT device's servers are its own: no other file holds a copy of them.
    if (m_target.DeviceKind() == DEVICE_KIND_NT)
        return data->UpdatePort(DEVICE_KIND_NT, m_target.deviceName, m_target.deviceIp, m_target.portTitle, m_port);
    data->UpdatePortEverywhere(m_target.deviceName, m_target.deviceIp, m_target.portTitle, m_port);
    return IsStored(text);
}

// Whether the port's own record now holds the memo: the store's answer for a port speaks of the
// virtual devices' copies, not of the device the user edited.
BOOL CHMMemoDlg::IsStored(const CString& stored) const
{
    DeviceInfo device;
    PortInfo port;
    CString memo;
    return HMReadMemo(m_target, &device, &port, &memo) && memo == stored;
}

// A memo that could not be stored keeps the dialog open with its text, so that nothing typed is lost.
BOOL CHMMemoDlg::SaveOrSay()
{
    if (Save())
        return TRUE;
    ShowMessage("Memo save failure!", MB_OK | MB_ICONSTOP);
    return FALSE;
}

void CHMMemoDlg::OnSave()
{
    if (SaveOrSay())
        EndDialog(IDOK);
}

void CHMMemoDlg::OnCloseButton()
{
    if (m_changed && ShowMessage("Memo data changed!\r\n\r\nSave now?", MB_YESNO | MB_ICONQUESTION) == IDYES &&
        !SaveOrSay())
        return;
    EndDialog(IDOK);
}
