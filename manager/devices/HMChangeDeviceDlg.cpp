#include "manager/devices/HMChangeDeviceDlg.h"

#include "manager/common/HMCommon.h"
#include "manager/common/HMCommonControls.h"
#include "manager/common/HMPaneHost.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/NumberText.h"
#include "res/HollixManager/DeviceRecordsRes.h"
#include "res/HollixManager/resource.h"

namespace {

const UINT kDeviceMissing = WM_APP + 1;

} // namespace

BEGIN_MESSAGE_MAP(CHMChangeDeviceDlg, CHMMenuDialog)
    ON_STN_CLICKED(IDC_CIP_OK, &CHMChangeDeviceDlg::OnOk)
    ON_STN_CLICKED(IDC_CIP_CANCEL, &CHMChangeDeviceDlg::OnCancelButton)
    ON_MESSAGE(kDeviceMissing, &CHMChangeDeviceDlg::OnDeviceMissing)
END_MESSAGE_MAP()

CHMChangeDeviceDlg::CHMChangeDeviceDlg(CWnd* parent) : CHMMenuDialog(IDD_CHANGE_IP, IDB_CHANGE_IP_FACE, parent)
{
}

CHMChangeDeviceDlg::~CHMChangeDeviceDlg()
{
    CHMDataManager::FreePortList(&m_portList);
}

void CHMChangeDeviceDlg::DoDataExchange(CDataExchange* dx)
{
    CHMMenuDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CIP_NEW_ADDRESS, m_newAddress);
    DDX_Control(dx, IDC_CIP_ADDRESS, m_address);
}

BOOL CHMChangeDeviceDlg::OnInitDialog()
{
    CHMMenuDialog::OnInitDialog();
    SetUpButton(m_ok, IDC_CIP_OK, IDB_CHANGE, IDB_CHANGE_HOVER, IDB_CHANGE_PRESSED, -1);
    SetUpButton(m_cancel, IDC_CIP_CANCEL, IDB_CANCEL, IDB_CANCEL_HOVER, IDB_CANCEL_PRESSED, -1);
    m_device = DeviceInfo();
    m_device.name = m_deviceName;
    if (!CHMDataManager::GetInstance()->ReadDeviceSection(DEVICE_KIND_REL, &m_device)) {
        PostMessage(kDeviceMissing);
        return TRUE;
    }
    SetIPAddressFromHost(&m_address, m_device.ip);
    // The model field doubles as the telnet port; a model name there is no port, and 23 is the one
    // the Telnet command then uses.
    CString port;
    port.Format("%d", m_device.TelnetPort());
    SetDlgItemText(IDC_CIP_PORT, port);
    SetDlgItemText(IDC_CIP_NEW_PORT, port);
    return TRUE;
}

// The dialog shows under its message, so that the message does not stand alone.
LRESULT CHMChangeDeviceDlg::OnDeviceMissing(WPARAM, LPARAM)
{
    ShowWindow(SW_SHOW);
    ShowMessage("[" + NameForMessage(m_deviceName) + "] " + "The device does not exist!", MB_OK | MB_ICONERROR);
    CHMDataManager::GetInstance()->WriteLog("Device IP Address change fail! " + m_deviceName + " Before : " +
                                            m_previousIp);
    EndDialog(IDCANCEL);
    return 0;
}

void CHMChangeDeviceDlg::OnOk()
{
    // A blank field would store 0 in its place over the device and every copy of its ports.
    if (GetIPAddressText(&m_newAddress, m_newIp) != 4) {
        ShowMessage("Input the whole new IP address.", MB_OK | MB_ICONSTOP);
        m_newAddress.SetFocus();
        return;
    }
    CString port = GetTrimmedText(IDC_CIP_NEW_PORT);
    if (!IsPortText(port)) {
        ShowMessage("Input a new port from 1 to 65535.", MB_OK | MB_ICONSTOP);
        GetDlgItem(IDC_CIP_NEW_PORT)->SetFocus();
        return;
    }
    CHMDataManager* data = CHMDataManager::GetInstance();
    // Probe and Add refuse a second device at one address; so does the change.
    if (m_newIp != m_device.ip && data->IsDeviceIpUsed(DEVICE_KIND_REL, m_newIp)) {
        ShowMessage("[" + NameForMessage(m_deviceName) + "/" + m_newIp + "] Already exist!", MB_OK | MB_ICONEXCLAMATION);
        m_newAddress.SetFocus();
        return;
    }
    // The ports are read before the device changes: a list that cannot be read changes nothing.
    DeviceInfo changed = m_device;
    changed.ip = m_newIp;
    changed.model = port;
    if (!data->GetPortList(DEVICE_KIND_REL, m_deviceName, &m_portList) ||
        !data->WriteDeviceSection(DEVICE_KIND_REL, &changed)) {
        ShowMessage("Device IP Address change failure!", MB_OK | MB_ICONERROR);
        EndDialog(IDCANCEL);
        return;
    }
    m_device = changed;
    BOOL portsCarried = CarryToPorts();
    if (CWnd* ports = HMGetPane(HM_PANE_PORT_LIST))
        ports->SendMessage(WM_HM_SHOW_PORTS, reinterpret_cast<WPARAM>(&m_device), HM_PORT_FLAGS_REAL);
    data->WriteLog("Device IP Address change! " + m_deviceName + " Before : " + m_previousIp);
    if (!portsCarried) {
        ShowMessage("[" + NameForMessage(m_deviceName) + "] The device IP address was changed, but its ports could not be: "
                    "they keep the address " + m_previousIp + "!", MB_OK | MB_ICONERROR);
        EndDialog(IDOK);
        return;
    }
    ShowMessage("Device IP Address update successfully!", MB_OK | MB_ICONINFORMATION);
    EndDialog(IDOK);
}

// Each port is found by its own stored address, which need not be the device's. FALSE when the
// device's own file does not hold every port at the new address afterwards.
BOOL CHMChangeDeviceDlg::CarryToPorts()
{
    CHMDataManager* data = CHMDataManager::GetInstance();
    for (POSITION pos = m_portList.GetHeadPosition(); pos != nullptr;) {
        PortInfo* port = static_cast<PortInfo*>(m_portList.GetNext(pos));
        port->MakeDisplayTexts();
        CString oldIp = port->device_ip;
        port->device_ip = m_newIp;
        data->UpdatePortEverywhere(m_deviceName, oldIp, port->porttitle, *port);
    }
    CPtrList stored;
    BOOL carried = data->GetPortList(DEVICE_KIND_REL, m_deviceName, &stored) &&
                   stored.GetCount() == m_portList.GetCount();
    for (POSITION pos = stored.GetHeadPosition(); carried && pos != nullptr;)
        carried = static_cast<PortInfo*>(stored.GetNext(pos))->device_ip == m_newIp;
    CHMDataManager::FreePortList(&stored);
    return carried;
}

void CHMChangeDeviceDlg::OnCancelButton()
{
    EndDialog(IDCANCEL);
}
