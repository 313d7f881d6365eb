/*
 * Sends a firmware upgrade command to the ticked devices of the list and logs their OK replies.
 * OnInitDialog opens a datagram socket on a port the system picks, with receive notices sent to
 * this window. It lists the devices of kind DEVICE_KIND_REL, whose records m_devices holds until
 * the destructor. Start checks the file name and the server address, then a one-second timer walks
 * the rows, one per tick, and sends to each ticked row's address. OnSocketReceive appends a line
 * to the log edit and to the data manager's log for each reply that HMIsUpgradeOk accepts.
 */
#include "manager/devices/HMDeviceUpgradeFirmwareDlg.h"

#include "manager/common/HMCommonControls.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMDeviceMessages.h"
#include "res/HollixManager/DeviceDialogsRes.h"
#include "res/HollixManager/resource.h"

BEGIN_MESSAGE_MAP(CHMDeviceUpgradeFirmwareDlg, CHMDeviceDialog)
    ON_COMMAND(IDC_PROBE_START, &CHMDeviceUpgradeFirmwareDlg::OnStart)
    ON_COMMAND(IDC_PROBE_CLOSE, &CHMDeviceUpgradeFirmwareDlg::OnCloseButton)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_HM_SOCKET_RECEIVE, &CHMDeviceUpgradeFirmwareDlg::OnSocketReceive)
END_MESSAGE_MAP()

namespace {

// Column of the device address, read back as each command's destination.
const int kIpColumn = 1;

} // namespace

CHMDeviceUpgradeFirmwareDlg::CHMDeviceUpgradeFirmwareDlg(CWnd* parent)
    : CHMDeviceDialog(IDD_DEVICE_UPGRADE_FIRMWARE, IDB_UPGRADE_FACE, parent)
{
}

CHMDeviceUpgradeFirmwareDlg::~CHMDeviceUpgradeFirmwareDlg()
{
    // Frees the records FillList got, which the list rows were filled from.
    CHMDataManager::FreeDeviceList(&m_devices);
}

// 0 when there is no socket or its name cannot be read; otherwise the port the system gave at
// creation.
UINT CHMDeviceUpgradeFirmwareDlg::LocalPort()
{
    CString address;
    UINT port = 0;
    if (m_socket == nullptr || !m_socket->GetSockName(address, port))
        return 0;
    return port;
}

void CHMDeviceUpgradeFirmwareDlg::DoDataExchange(CDataExchange* dx)
{
    CHMDeviceDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_UPGRADE_SERVER, m_server);
    DDX_Control(dx, IDC_UPGRADE_LIST, m_list);
}

BOOL CHMDeviceUpgradeFirmwareDlg::OnInitDialog()
{
    CHMDeviceDialog::OnInitDialog();
    SetUpButton(m_start, IDC_PROBE_START, IDB_START, IDB_START_HOVER, IDB_START_PRESSED, IDB_START_DISABLED);
    SetUpButton(m_close, IDC_PROBE_CLOSE, IDB_CLOSE, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED, IDB_CLOSE_DISABLED);
    // The command holds at most this much of a name; longer ones cannot be typed.
    SendDlgItemMessage(IDC_UPGRADE_FILE, EM_LIMITTEXT, HM_FIRMWARE_NAME_MAX);
    m_socket.reset(new CHMClientSocket);
    // Port 0 lets the system pick a free port; commands still go to HM_DEVICE_UDP_PORT of each
    // device.
    BOOL made = m_socket->CreateDatagram(0, FALSE);
    if (made)
        m_socket->SetOwner(GetSafeHwnd());
    else
        m_socket.reset();
    // Without a socket Start stays disabled, and OnStart also returns at its null check.
    m_start.SetDisabled(!CheckCanTalk(made, 0));
    // A frame window has no font of its own; given none, the log would fall back to the large
    // system font: then the list and the log take the dialog's.
    CWnd* main = AfxGetMainWnd();
    CFont* font = main != nullptr && main->GetFont() != nullptr ? main->GetFont() : GetFont();
    m_list.SetFont(font);
    if (CWnd* log = GetDlgItem(IDC_UPGRADE_LOG))
        log->SetFont(font);
    m_list.SetUp(FALSE);
    m_list.MatchHeaderToRows();
    FillList();
    return TRUE;
}

void CHMDeviceUpgradeFirmwareDlg::FillList()
{
    m_list.DeleteAllItems();
    // m_devices is filled in place; its records live until the destructor.
    CHMDataManager::GetInstance()->GetDeviceList(DEVICE_KIND_REL, &m_devices);
    for (POSITION pos = m_devices.GetHeadPosition(); pos != nullptr;) {
        const DeviceInfo* device = static_cast<const DeviceInfo*>(m_devices.GetNext(pos));
        m_list.AppendDevice(device->name, device->ip, device->mac, device->version);
    }
}

void CHMDeviceUpgradeFirmwareDlg::OnStart()
{
    if (m_socket == nullptr || m_start.IsDisabled())
        return;
    CString name = GetTrimmedText(IDC_UPGRADE_FILE);
    if (name.IsEmpty()) {
        ShowMessage("Input hash filename of firmware.", MB_OK | MB_ICONERROR);
        return;
    }
    if (name.GetLength() > HM_FIRMWARE_NAME_MAX) {
        CString tooLong;
        tooLong.Format("The firmware file name is too long: at most %d characters.", HM_FIRMWARE_NAME_MAX);
        ShowMessage(tooLong, MB_OK | MB_ICONERROR);
        return;
    }
    // A partly filled address would be sent with 0 in its blanks.
    CString server;
    // GetIPAddressText returns the number of filled fields; only all four pass.
    if (GetIPAddressText(&m_server, server) != 4) {
        ShowMessage("Input server ip.", MB_OK | MB_ICONERROR);
        return;
    }
    // The name is kept here, so the command does not follow edits made during the run.
    m_fileName = name;
    m_start.SetDisabled(TRUE);
    m_close.SetDisabled(TRUE);
    SetDlgItemText(IDC_UPGRADE_LOG, "");
    // With 3 rows, the ticks handle rows 0, 1 and 2; an unticked row still takes its tick.
    m_row = 0;
    SetTimer(HM_TIMER_UPGRADE_FIRMWARE, 1000);
    EnableSystemClose(FALSE);
}

void CHMDeviceUpgradeFirmwareDlg::OnTimer(UINT_PTR timerId)
{
    if (m_row < m_list.GetItemCount()) {
        if (m_list.GetCheck(m_row))
            SendCommand(m_list.GetItemText(m_row, kIpColumn));
        ++m_row;
    }
    // Checked after the step, so the last row's tick also ends the run; with no rows, the first
    // tick ends it at once.
    if (m_row >= m_list.GetItemCount()) {
        KillTimer(HM_TIMER_UPGRADE_FIRMWARE);
        m_start.SetDisabled(FALSE);
        m_close.SetDisabled(FALSE);
        EnableSystemClose(TRUE);
    }
    CHMDeviceDialog::OnTimer(timerId);
}

void CHMDeviceUpgradeFirmwareDlg::SendCommand(const CString& device)
{
    CString server;
    // The server is read again from the control at each send.
    GetIPAddressText(&m_server, server);
    BYTE command[HM_DATAGRAM_SIZE];
    int length = 0;
    // A command that cannot be built skips this row with no message.
    if (HMBuildUpgradeCommand(command, server, m_fileName, Crypt(), &length) != HM_UPGRADE_COMMAND_OK)
        return;
    char address[128] = {};
    // Copied into a 128-byte buffer, cut to 127 characters if longer.
    lstrcpynA(address, device, sizeof address);
    m_socket->SendTo(command, length, HM_DEVICE_UDP_PORT, address);
}

LRESULT CHMDeviceUpgradeFirmwareDlg::OnSocketReceive(WPARAM, LPARAM)
{
    if (m_socket == nullptr)
        return 0;
    BYTE area[HM_DATAGRAM_SIZE];
    CString from;
    int received = m_socket->ReadDatagram(area, &from);
    // A failed read, or any reply that is not the OK code, is dropped without a log line.
    if (received < 0 || !HMIsUpgradeOk(area, received))
        return 0;
    AppendLog("[" + from + "] OK-Code received!\r\n");
    CHMDataManager::GetInstance()->WriteLog("Firmware upgrade! OK-Code from " + from);
    return 0;
}

void CHMDeviceUpgradeFirmwareDlg::AppendLog(const CString& line)
{
    CWnd* log = GetDlgItem(IDC_UPGRADE_LOG);
    if (log == nullptr)
        return;
    int end = log->GetWindowTextLength();
    // The caret goes to the end with nothing selected, so the replace appends the line.
    log->SendMessage(EM_SETSEL, end, end);
    log->SendMessage(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(line)));
}

void CHMDeviceUpgradeFirmwareDlg::OnCloseButton()
{
    EndDialog(IDCANCEL);
}

void CHMDeviceUpgradeFirmwareDlg::OnDestroy()
{
    KillTimer(HM_TIMER_UPGRADE_FIRMWARE);
    // The socket is released after the timer is gone, so no send can follow it.
    m_socket.reset();
    CHMDeviceDialog::OnDestroy();
}
