/*
 * Adds a device to the device tree by its address. A datagram socket is made at start; Probe sends
 * a probe to the typed address after clearing the found fields, and the socket's receive notice
 * comes back to this window as WM_HM_SOCKET_RECEIVE. A readable reply fills the name, MAC address,
 * version and the address it came from. Each edit of those fields re-checks whether Add may be
 * enabled, and Add builds a DeviceInfo, checks the port text, and hands the record to the tree
 * before asking it to refresh.
 */
#include "manager/devices/HMDeviceManualProbeDlg.h"

#include "manager/common/HMCommonControls.h"
#include "manager/common/HMPaneHost.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMProbeList.h"
#include "manager/devices/NumberText.h"
#include "res/HollixManager/DeviceDialogsRes.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "res/HollixManager/resource.h"

BEGIN_MESSAGE_MAP(CHMDeviceManualProbeDlg, CHMDeviceDialog)
    ON_COMMAND(IDC_PROBE_START, &CHMDeviceManualProbeDlg::OnProbe)
    ON_COMMAND(IDC_PROBE_ADD, &CHMDeviceManualProbeDlg::OnAdd)
    ON_COMMAND(IDC_PROBE_CLOSE, &CHMDeviceManualProbeDlg::OnCloseButton)
    ON_EN_CHANGE(IDC_MANUAL_NAME, &CHMDeviceManualProbeDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_MANUAL_MAC, &CHMDeviceManualProbeDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_MANUAL_VERSION, &CHMDeviceManualProbeDlg::OnFieldChange)
    ON_EN_CHANGE(IDC_MANUAL_FOUND, &CHMDeviceManualProbeDlg::OnFieldChange)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_HM_SOCKET_RECEIVE, &CHMDeviceManualProbeDlg::OnSocketReceive)
END_MESSAGE_MAP()

CHMDeviceManualProbeDlg::CHMDeviceManualProbeDlg(CWnd* parent)
    : CHMDeviceDialog(IDD_DEVICE_MANUAL_PROBE, IDB_MANUAL_PROBE_FACE, parent)
{
}

void CHMDeviceManualProbeDlg::DoDataExchange(CDataExchange* dx)
{
    CHMDeviceDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_MANUAL_TARGET, m_target);
    DDX_Control(dx, IDC_MANUAL_FOUND, m_found);
}

BOOL CHMDeviceManualProbeDlg::OnInitDialog()
{
    CHMDeviceDialog::OnInitDialog();
    SetUpButton(m_probe, IDC_PROBE_START, IDB_PROBE_BUTTON, IDB_PROBE_BUTTON_HOVER, IDB_PROBE_BUTTON_PRESSED,
                IDB_PROBE_BUTTON_DISABLED);
    SetUpButton(m_add, IDC_PROBE_ADD, IDB_ADD, IDB_ADD_HOVER, IDB_ADD_PRESSED, IDB_ADD_DISABLED);
    SetUpButton(m_close, IDC_PROBE_CLOSE, IDB_CLOSE, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED, IDB_CLOSE_DISABLED);
    // Port text is at most 5 characters and starts at 23, the usual telnet port.
    SendDlgItemMessage(IDC_MANUAL_PORT, EM_LIMITTEXT, 5);
    SetDlgItemText(IDC_MANUAL_PORT, "23");
    m_socket.reset(new CHMClientSocket);
    // Port 0 lets the system pick the local port; without a socket, Probe is a no-op and the
    // button follows what CheckCanTalk makes of the failed creation.
    BOOL made = m_socket->CreateDatagram(0, FALSE);
    if (!made)
        m_socket.reset();
    m_probe.SetDisabled(!CheckCanTalk(made, 0));
    m_add.SetDisabled(TRUE);
    return TRUE;
}

void CHMDeviceManualProbeDlg::OnProbe()
{
    if (m_socket == nullptr || m_probe.IsDisabled())
        return;
    CString target;
    GetIPAddressText(&m_target, target);
    SetDlgItemText(IDC_MANUAL_NAME, "");
    SetDlgItemText(IDC_MANUAL_MAC, "");
    SetDlgItemText(IDC_MANUAL_VERSION, "");
    m_found.ClearAddress();
    // Every probe starts the port over at 23.
    SetDlgItemText(IDC_MANUAL_PORT, "23");
    // The owner is set before sending, so the receive notice reaches this window.
    m_socket->SetOwner(GetSafeHwnd());
    m_socket->SendProbe(target);
    m_add.SetDisabled(TRUE);
}

LRESULT CHMDeviceManualProbeDlg::OnSocketReceive(WPARAM, LPARAM)
{
    if (m_socket == nullptr)
        return 0;
    CString from;
    DeviceProbeReply reply;
    // A reply that cannot be read is ignored and the fields stay as they are.
    if (!m_socket->ReadProbeReply(Crypt(), &reply, &from))
        return 0;
    SetDlgItemText(IDC_MANUAL_NAME, reply.name);
    // The found address is the one the reply came from, not the typed target.
    SetIPAddressFromHost(&m_found, from);
    SetDlgItemText(IDC_MANUAL_MAC, reply.mac);
    SetDlgItemText(IDC_MANUAL_VERSION, reply.version);
    m_add.SetDisabled(FALSE);
    return 0;
}

void CHMDeviceManualProbeDlg::OnFieldChange()
{
    UpdateAdd();
}

void CHMDeviceManualProbeDlg::UpdateAdd()
{
    // EN_CHANGE can arrive before the controls are attached, so it is ignored until both exist.
    if (m_found.GetSafeHwnd() == nullptr || m_add.GetSafeHwnd() == nullptr)
        return;
    CString address;
    // The address counts only when GetIPAddressText returns 4; the port is not checked here but in
    // OnAdd.
    BOOL complete = GetIPAddressText(&m_found, address) == 4;
    BOOL filled = !GetTrimmedText(IDC_MANUAL_MAC).IsEmpty() && !GetTrimmedText(IDC_MANUAL_NAME).IsEmpty() &&
                  !GetTrimmedText(IDC_MANUAL_VERSION).IsEmpty();
    m_add.SetDisabled(!(complete && filled));
}

void CHMDeviceManualProbeDlg::OnAdd()
{
    if (m_add.IsDisabled())
        return;
    CWnd* tree = HMGetPane(HM_PANE_DEVICE_TREE);
    // Without the device tree pane, Add does nothing and shows no message.
    if (tree == nullptr)
        return;
    DeviceInfo device;
    GetDlgItemText(IDC_MANUAL_NAME, device.name);
    GetIPAddressText(&m_found, device.ip);
    GetDlgItemText(IDC_MANUAL_MAC, device.mac);
    GetDlgItemText(IDC_MANUAL_VERSION, device.version);
    // The telnet port text is kept in the record's model field.
    device.model = GetTrimmedText(IDC_MANUAL_PORT);
    // The Telnet command connects to this port: one it cannot use is not stored.
    if (!IsPortText(device.model)) {
        ShowMessage("Input a telnet port from 1 to 65535.", MB_OK | MB_ICONEXCLAMATION);
        GetDlgItem(IDC_MANUAL_PORT)->SetFocus();
        return;
    }
    CHMProbeList::AddToTree(tree, device);
    tree->SendMessage(WM_HM_DEVICE_REFRESH, 0, 0);
}

void CHMDeviceManualProbeDlg::OnCloseButton()
{
    EndDialog(IDCANCEL);
}

void CHMDeviceManualProbeDlg::OnDestroy()
{
    // The socket goes before the window, so no receive notice is aimed at a destroyed dialog.
    m_socket.reset();
    CHMDeviceDialog::OnDestroy();
}
