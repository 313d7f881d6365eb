/*
 * Lets the user copy ports of a real or NT device onto a virtual device, working on an in-memory
 * copy that the data store only sees on Apply. The dialog loads the three device lists from the
 * data manager once and owns them, together with the port list of the chosen source
 * (m_sourcePorts) and the working port list of the chosen virtual device (m_ports). Both check
 * lists are filled from these port lists in list order, and Add, Delete and Apply rely on a row
 * number being the index of its port in the list. A busy flag disables the buttons while Apply
 * writes to the store, and every handler checks it.
 */
#include "manager/devices/HMDeviceVirtualAddPortDlg.h"

#include "manager/common/HMCommon.h"
#include "manager/common/HMPaneHost.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMDeviceMessages.h"
#include "res/HollixManager/DeviceRecordsRes.h"
#include "res/HollixManager/resource.h"

namespace {

// Column indices into kColumns, in the same order.
enum { COL_TITLE, COL_DEVICE_IP, COL_PORT };

const CHMCheckList::Column kColumns[] = {
    {"Title", LVCFMT_LEFT, 120},
    {"Device IP", LVCFMT_LEFT, 100},
    {"Port", LVCFMT_RIGHT, 40},
};

// Null for a negative index, such as the -1 of an empty combo selection, and for an index past the
// end of the list.
const DeviceInfo* DeviceAt(CPtrList& devices, int index)
{
    POSITION pos = index >= 0 ? devices.FindIndex(index) : nullptr;
    return pos != nullptr ? static_cast<const DeviceInfo*>(devices.GetAt(pos)) : nullptr;
}

void FillCombo(CComboBox& combo, CPtrList& devices)
{
    for (POSITION pos = devices.GetHeadPosition(); pos != nullptr;)
        combo.AddString(static_cast<const DeviceInfo*>(devices.GetNext(pos))->name);
}

} // namespace

BEGIN_MESSAGE_MAP(CHMDeviceVirtualAddPortDlg, CHMMenuDialog)
    ON_CBN_SELCHANGE(IDC_VAP_SOURCE, &CHMDeviceVirtualAddPortDlg::OnSourceChange)
    ON_CBN_SELCHANGE(IDC_VAP_VIRTUAL, &CHMDeviceVirtualAddPortDlg::OnVirtualChange)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_VAP_SOURCE_PORTS, &CHMDeviceVirtualAddPortDlg::OnSourceColumnClick)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_VAP_PORTS, &CHMDeviceVirtualAddPortDlg::OnPortsColumnClick)
    ON_STN_CLICKED(IDC_VAP_ADD, &CHMDeviceVirtualAddPortDlg::OnAdd)
    ON_STN_CLICKED(IDC_VAP_DELETE, &CHMDeviceVirtualAddPortDlg::OnDelete)
    ON_STN_CLICKED(IDC_VAP_APPLY, &CHMDeviceVirtualAddPortDlg::OnApply)
    ON_STN_CLICKED(IDC_VAP_CLOSE, &CHMDeviceVirtualAddPortDlg::OnCloseButton)
END_MESSAGE_MAP()

CHMDeviceVirtualAddPortDlg::CHMDeviceVirtualAddPortDlg(CWnd* parent)
    : CHMMenuDialog(IDD_VIRTUAL_ADD_PORT, IDB_VIRTUAL_ADD_PORT_FACE, parent)
{
}

CHMDeviceVirtualAddPortDlg::~CHMDeviceVirtualAddPortDlg()
{
    // The dialog owns all five lists filled from the data manager and frees them here.
    CHMDataManager::FreeDeviceList(&m_realDevices);
    CHMDataManager::FreeDeviceList(&m_ntDevices);
    CHMDataManager::FreeDeviceList(&m_virtualDevices);
    CHMDataManager::FreePortList(&m_sourcePorts);
    CHMDataManager::FreePortList(&m_ports);
}

void CHMDeviceVirtualAddPortDlg::DoDataExchange(CDataExchange* dx)
{
    CHMMenuDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_VAP_SOURCE, m_source);
    DDX_Control(dx, IDC_VAP_VIRTUAL, m_virtual);
    DDX_Control(dx, IDC_VAP_SOURCE_PORTS, m_sourceList);
    DDX_Control(dx, IDC_VAP_PORTS, m_portList);
}

BOOL CHMDeviceVirtualAddPortDlg::OnInitDialog()
{
    CHMMenuDialog::OnInitDialog();
    SetUpButton(m_add, IDC_VAP_ADD, IDB_PORT_ADD, IDB_PORT_ADD_HOVER, IDB_PORT_ADD_PRESSED, IDB_PORT_ADD_DISABLED);
    SetUpButton(m_delete, IDC_VAP_DELETE, IDB_PORT_DELETE, IDB_PORT_DELETE_HOVER, IDB_PORT_DELETE_PRESSED,
                IDB_PORT_DELETE_DISABLED);
    SetUpButton(m_apply, IDC_VAP_APPLY, IDB_MEMO_SAVE, IDB_MEMO_SAVE_HOVER, IDB_MEMO_SAVE_PRESSED,
                IDB_MEMO_SAVE_DISABLED);
    SetUpButton(m_close, IDC_VAP_CLOSE, IDB_CLOSE, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED, IDB_CLOSE_DISABLED);
    // Both lists share one set of columns, so a port shows the same way on either side.
    m_sourceList.SetUp(kColumns, 3);
    m_portList.SetUp(kColumns, 3);
    CHMDataManager* data = CHMDataManager::GetInstance();
    data->GetDeviceList(DEVICE_KIND_REL, &m_realDevices);
    data->GetDeviceList(DEVICE_KIND_NT, &m_ntDevices);
    data->GetDeviceList(DEVICE_KIND_VTL, &m_virtualDevices);
    // Real devices go into the source combo before NT devices; SourceDevice depends on this order
    // to map a selection back to its list.
    FillCombo(m_source, m_realDevices);
    FillCombo(m_source, m_ntDevices);
    if (m_source.GetCount() > 0)
        m_source.SetCurSel(0);
    FillCombo(m_virtual, m_virtualDevices);
    // The virtual device the dialog was opened for is chosen if the combo holds its name, found
    // without regard to case; otherwise the first one is.
    int initial = m_virtual.FindStringExact(-1, m_initialName);
    if (m_virtual.GetCount() > 0)
        m_virtual.SetCurSel(initial >= 0 ? initial : 0);
    LoadSource();
    LoadWorking();
    return TRUE;
}

// A combo index below the number of real devices is a real device, and any other index is an NT
// device. With 3 real and 2 NT devices, index 4 gives the NT device at index 1. An index of -1 is
// taken as real, and DeviceAt then returns null.
const DeviceInfo* CHMDeviceVirtualAddPortDlg::SourceDevice(int* kind)
{
    int index = m_source.GetCurSel();
    int reals = static_cast<int>(m_realDevices.GetCount());
    *kind = index < reals ? DEVICE_KIND_REL : DEVICE_KIND_NT;
    return index < reals ? DeviceAt(m_realDevices, index) : DeviceAt(m_ntDevices, index - reals);
}

const DeviceInfo* CHMDeviceVirtualAddPortDlg::VirtualDevice()
{
    return DeviceAt(m_virtualDevices, m_virtual.GetCurSel());
}

void CHMDeviceVirtualAddPortDlg::AppendRow(CHMCheckList& list, const PortInfo& port)
{
    int row = list.AppendRow(port.porttitle);
    list.SetItemText(row, COL_DEVICE_IP, port.device_ip);
    list.SetItemText(row, COL_PORT, port.portText);
}

void CHMDeviceVirtualAddPortDlg::FillList(CHMCheckList& list, CPtrList& ports)
{
    for (POSITION pos = ports.GetHeadPosition(); pos != nullptr;) {
        PortInfo* port = static_cast<PortInfo*>(ports.GetNext(pos));
        // Each port's display texts are built before its row is added, since the rows show
        // portText.
        port->MakeDisplayTexts();
        AppendRow(list, *port);
    }
}

void CHMDeviceVirtualAddPortDlg::LoadSource()
{
    m_sourceList.DeleteAllItems();
    // The previous source's ports are freed before the new ones load, and the list is emptied
    // first so that no row points past them.
    CHMDataManager::FreePortList(&m_sourcePorts);
    int kind = DEVICE_KIND_REL;
    if (const DeviceInfo* device = SourceDevice(&kind)) {
        CHMDataManager::GetInstance()->GetPortList(kind, device->name, &m_sourcePorts);
        FillList(m_sourceList, m_sourcePorts);
    }
    m_sourceList.ClearTicks();
}

// Another virtual device drops what was not applied to the one before.
void CHMDeviceVirtualAddPortDlg::LoadWorking()
{
    m_portList.DeleteAllItems();
    CHMDataManager::FreePortList(&m_ports);
    if (const DeviceInfo* device = VirtualDevice()) {
        CHMDataManager::GetInstance()->GetPortList(DEVICE_KIND_VTL, device->name, &m_ports);
        FillList(m_portList, m_ports);
    }
    m_portList.ClearTicks();
}

void CHMDeviceVirtualAddPortDlg::OnSourceChange()
{
    LoadSource();
}

void CHMDeviceVirtualAddPortDlg::OnVirtualChange()
{
    LoadWorking();
}

void CHMDeviceVirtualAddPortDlg::OnSourceColumnClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    m_sourceList.OnColumnClick(reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
}

void CHMDeviceVirtualAddPortDlg::OnPortsColumnClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    m_portList.OnColumnClick(reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
}

// Two ports match when their device IP and port text are both equal. A port whose text is "-----"
// never counts as a duplicate, so any number of them may be added.
BOOL CHMDeviceVirtualAddPortDlg::IsDuplicate(const PortInfo& port)
{
    if (port.portText == "-----")
        return FALSE;
    for (POSITION pos = m_ports.GetHeadPosition(); pos != nullptr;) {
        const PortInfo* held = static_cast<const PortInfo*>(m_ports.GetNext(pos));
        if (held->device_ip == port.device_ip && held->portText == port.portText)
            return TRUE;
    }
    return FALSE;
}

BOOL CHMDeviceVirtualAddPortDlg::HasTitle(const CString& title)
{
    for (POSITION pos = m_ports.GetHeadPosition(); pos != nullptr;) {
        // The titles are compared exactly, case included.
        if (static_cast<const PortInfo*>(m_ports.GetNext(pos))->porttitle == title)
            return TRUE;
    }
    return FALSE;
}

void CHMDeviceVirtualAddPortDlg::OnAdd()
{
    int kind = DEVICE_KIND_REL;
    if (m_busy || VirtualDevice() == nullptr || SourceDevice(&kind) == nullptr)
        return;
    // Row n is paired with the n-th port of m_sourcePorts, in the order FillList added them, and
    // the walk stops when either runs out.
    int rows = m_sourceList.GetItemCount();
    POSITION pos = m_sourcePorts.GetHeadPosition();
    for (int row = 0; row < rows && pos != nullptr; ++row) {
        const PortInfo* source = static_cast<const PortInfo*>(m_sourcePorts.GetNext(pos));
        if (!m_sourceList.GetCheck(row))
            continue;
        if (IsDuplicate(*source)) {
            ShowMessage("[" + NameForMessage(source->porttitle) + " : " + source->device_ip + " : " + source->portText + "]\n" +
                            "Port to exist",
                        MB_OK | MB_ICONINFORMATION);
            continue;
        }
        // Once the limit is reached, no further ticked port is added, not even one that would be
        // skipped as a duplicate.
        if (m_ports.GetCount() >= HM_VIRTUAL_PORT_LIMIT) {
            CString limit;
            limit.Format("Can not add the port over %d.", HM_VIRTUAL_PORT_LIMIT);
            ShowMessage(limit, MB_OK | MB_ICONINFORMATION);
            break;
        }
        // A copy is added, so the working list owns it apart from the source list.
        PortInfo* added = new PortInfo(*source);
        // A title already in use gets the first free number, starting at 1. With "Web" and "Web
        // (1)" held, the copy becomes "Web (2)".
        if (HasTitle(added->porttitle)) {
            CString title;
            for (int n = 1;; ++n) {
                title.Format("%s (%d)", static_cast<LPCSTR>(source->porttitle), n);
                if (!HasTitle(title))
                    break;
            }
            added->porttitle = title;
        }
        m_ports.AddTail(added);
        AppendRow(m_portList, *added);
    }
    ClearAllTicks();
}

void CHMDeviceVirtualAddPortDlg::OnDelete()
{
    if (m_busy || VirtualDevice() == nullptr)
        return;
    // FirstTicked is asked again after each deletion because removing a row shifts the rows below
    // it up. The port at the same index is removed alongside, which keeps rows and m_ports
    // aligned.
    for (int row = m_portList.FirstTicked(); row >= 0; row = m_portList.FirstTicked()) {
        POSITION pos = m_ports.FindIndex(row);
        if (pos != nullptr) {
            DeletePortInfo(static_cast<PortInfo*>(m_ports.GetAt(pos)));
            m_ports.RemoveAt(pos);
        }
        m_portList.DeleteItem(row);
    }
    ClearAllTicks();
}

void CHMDeviceVirtualAddPortDlg::ShowBusy(BOOL busy)
{
    m_busy = busy;
    for (CHMBmpButton* button : {&m_add, &m_delete, &m_apply, &m_close})
        button->SetDisabled(busy);
}

void CHMDeviceVirtualAddPortDlg::OnApply()
{
    const DeviceInfo* device = VirtualDevice();
    if (m_busy || device == nullptr)
        return;
    ShowBusy(TRUE);
    CHMDataManager* data = CHMDataManager::GetInstance();
    // The stored ports of the virtual device are replaced as a whole. If removing them fails, the
    // append is skipped and the apply is reported as a failure.
    BOOL stored = data->RemoveAllPorts(DEVICE_KIND_VTL, device->name) &&
                  data->AppendPorts(DEVICE_KIND_VTL, device->name, &m_ports);
    ShowBusy(FALSE);
    // The list stays as it is, so that the user can apply it again once the file can be written.
    if (!stored)
        ShowMessage("[" + NameForMessage(device->name) + "] Virtual device port apply failure!", MB_OK | MB_ICONSTOP);
    // The device tree is refreshed even when storing failed, because the removal may already have
    // changed the store.
    if (CWnd* tree = HMGetPane(HM_PANE_DEVICE_TREE))
        tree->SendMessage(WM_HM_DEVICE_REFRESH, 0, 0);
    ClearAllTicks();
}

void CHMDeviceVirtualAddPortDlg::ClearAllTicks()
{
    m_sourceList.ClearTicks();
    m_portList.ClearTicks();
}

void CHMDeviceVirtualAddPortDlg::OnCloseButton()
{
    // While an apply is running the dialog cannot be closed, so the port lists it is writing stay
    // alive.
    if (!m_busy)
        EndDialog(IDOK);
}
