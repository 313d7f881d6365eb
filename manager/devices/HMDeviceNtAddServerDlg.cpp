/*
 * Edits the server list of the chosen NT device in memory and stores it only on Apply. The combo
 * lists the NT devices of m_devices, and LoadServers reads the chosen device's port records into
 * m_servers and mirrors them as rows, keeping row i equal to list entry i. Add, Modify and Delete
 * change list and rows together. Apply removes all stored ports of the device and appends
 * m_servers. Choosing another device reloads and drops edits not applied; both lists are owned by
 * the dialog and freed in the destructor.
 */
#include "manager/devices/HMDeviceNtAddServerDlg.h"

#include "manager/common/HMCommon.h"
#include "manager/common/HMPaneHost.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/NumberText.h"
#include "res/HollixManager/DeviceRecordsRes.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "res/HollixManager/resource.h"

namespace {

enum { COL_TITLE, COL_SERVER };

// Header text, alignment and width of each column; SetUp is given their count, 2.
const CHMCheckList::Column kColumns[] = {
    {"Title", LVCFMT_LEFT, 120},
    {"Server IP", LVCFMT_LEFT, 100},
};

const UINT kInfo = MB_OK | MB_ICONINFORMATION;

} // namespace

BEGIN_MESSAGE_MAP(CHMDeviceNtAddServerDlg, CHMMenuDialog)
    ON_CBN_SELCHANGE(IDC_NTS_DEVICE, &CHMDeviceNtAddServerDlg::OnDeviceChange)
    ON_NOTIFY(NM_CLICK, IDC_NTS_SERVERS, &CHMDeviceNtAddServerDlg::OnListClick)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_NTS_SERVERS, &CHMDeviceNtAddServerDlg::OnColumnClick)
    ON_STN_CLICKED(IDC_NTS_ADD, &CHMDeviceNtAddServerDlg::OnAdd)
    ON_STN_CLICKED(IDC_NTS_MODIFY, &CHMDeviceNtAddServerDlg::OnModify)
    ON_STN_CLICKED(IDC_NTS_DELETE, &CHMDeviceNtAddServerDlg::OnDelete)
    ON_STN_CLICKED(IDC_NTS_APPLY, &CHMDeviceNtAddServerDlg::OnApply)
    ON_STN_CLICKED(IDC_NTS_CLOSE, &CHMDeviceNtAddServerDlg::OnCloseButton)
END_MESSAGE_MAP()

CHMDeviceNtAddServerDlg::CHMDeviceNtAddServerDlg(CWnd* parent)
    : CHMMenuDialog(IDD_NT_ADD_SERVER, IDB_NT_ADD_SERVER_FACE, parent)
{
}

CHMDeviceNtAddServerDlg::~CHMDeviceNtAddServerDlg()
{
    CHMDataManager::FreeDeviceList(&m_devices);
    CHMDataManager::FreePortList(&m_servers);
}

void CHMDeviceNtAddServerDlg::DoDataExchange(CDataExchange* dx)
{
    CHMMenuDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_NTS_DEVICE, m_device);
    DDX_Control(dx, IDC_NTS_SERVERS, m_list);
}

BOOL CHMDeviceNtAddServerDlg::OnInitDialog()
{
    CHMMenuDialog::OnInitDialog();
    SetUpButton(m_add, IDC_NTS_ADD, IDB_PORT_ADD, IDB_PORT_ADD_HOVER, IDB_PORT_ADD_PRESSED, IDB_PORT_ADD_DISABLED);
    SetUpButton(m_modify, IDC_NTS_MODIFY, IDB_MODIFY, IDB_MODIFY_HOVER, IDB_MODIFY_PRESSED, IDB_MODIFY_DISABLED);
    SetUpButton(m_delete, IDC_NTS_DELETE, IDB_PORT_DELETE, IDB_PORT_DELETE_HOVER, IDB_PORT_DELETE_PRESSED,
                IDB_PORT_DELETE_DISABLED);
    SetUpButton(m_apply, IDC_NTS_APPLY, IDB_MEMO_SAVE, IDB_MEMO_SAVE_HOVER, IDB_MEMO_SAVE_PRESSED,
                IDB_MEMO_SAVE_DISABLED);
    SetUpButton(m_close, IDC_NTS_CLOSE, IDB_CLOSE, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED, IDB_CLOSE_DISABLED);
    m_list.SetUp(kColumns, 2);
    CHMDataManager::GetInstance()->GetDeviceList(DEVICE_KIND_NT, &m_devices);
    // Names are added in list order, so combo index i is position i in m_devices, which
    // SelectedDevice relies on.
    for (POSITION pos = m_devices.GetHeadPosition(); pos != nullptr;)
        m_device.AddString(static_cast<const DeviceInfo*>(m_devices.GetNext(pos))->name);
    // The first device is chosen so servers show at once; with no NT device the list stays empty
    // and every edit returns early.
    if (m_device.GetCount() > 0)
        m_device.SetCurSel(0);
    LoadServers();
    return TRUE;
}

const DeviceInfo* CHMDeviceNtAddServerDlg::SelectedDevice()
{
    int index = m_device.GetCurSel();
    // A negative index means no choice; FindIndex gives null for an index past the end, and both
    // give a null device.
    POSITION pos = index >= 0 ? m_devices.FindIndex(index) : nullptr;
    return pos != nullptr ? static_cast<const DeviceInfo*>(m_devices.GetAt(pos)) : nullptr;
}

// The selected row belongs to the list that goes: it is forgotten with it.
void CHMDeviceNtAddServerDlg::LoadServers()
{
    m_list.DeleteAllItems();
    // Old records are freed before new ones are read, and rows are rebuilt from the same list.
    CHMDataManager::FreePortList(&m_servers);
    m_selectedRow = -1;
    if (const DeviceInfo* device = SelectedDevice()) {
        CHMDataManager::GetInstance()->GetPortList(DEVICE_KIND_NT, device->name, &m_servers);
        for (POSITION pos = m_servers.GetHeadPosition(); pos != nullptr;) {
            const PortInfo* server = static_cast<const PortInfo*>(m_servers.GetNext(pos));
            int row = m_list.AppendRow(server->porttitle);
            m_list.SetItemText(row, COL_SERVER, server->server_ip);
        }
    }
    SetDlgItemText(IDC_NTS_TITLE, "");
    SetDlgItemText(IDC_NTS_ADDRESS, "");
    m_list.ClearTicks();
}

void CHMDeviceNtAddServerDlg::OnDeviceChange()
{
    LoadServers();
}

void CHMDeviceNtAddServerDlg::OnListClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    // A click off any row gives an index outside the rows: the choice is dropped and the fields
    // cleared; a row's title and address go into the fields for Modify.
    m_selectedRow = reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem;
    BOOL isRow = m_selectedRow >= 0 && m_selectedRow < m_list.GetItemCount();
    if (!isRow)
        m_selectedRow = -1;
    SetDlgItemText(IDC_NTS_TITLE, isRow ? m_list.GetItemText(m_selectedRow, COL_TITLE) : CString());
    SetDlgItemText(IDC_NTS_ADDRESS, isRow ? m_list.GetItemText(m_selectedRow, COL_SERVER) : CString());
}

void CHMDeviceNtAddServerDlg::OnColumnClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    m_list.OnColumnClick(reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
}

BOOL CHMDeviceNtAddServerDlg::ServerExists(const CString& title, const CString& address, int skipRow)
{
    int row = 0;
    // The row counter advances with every entry, including the skipped one, so skipRow matches
    // list positions.
    for (POSITION pos = m_servers.GetHeadPosition(); pos != nullptr; ++row) {
        const PortInfo* server = static_cast<const PortInfo*>(m_servers.GetNext(pos));
        if (row == skipRow)
            continue;
        // A clash is the same title, or the same non-empty address: several servers may have no
        // address, and modifying row 2 with its own values skips row 2 and finds no clash.
        if (server->porttitle == title || (!address.IsEmpty() && server->server_ip == address))
            return TRUE;
    }
    return FALSE;
}

void CHMDeviceNtAddServerDlg::SetServer(PortInfo* port, const CString& title, const CString& address)
{
    port->porttitle = title;
    port->server_ip = address;
    // benable follows whether an address is given, "0" for none and "8" otherwise; run_proto is
    // always set to "3".
    port->benable = address.IsEmpty() ? "0" : "8";
    port->run_proto = "3";
}

void CHMDeviceNtAddServerDlg::ShowDuplicate(const CString& title, const CString& address)
{
    ShowMessage("[" + NameForMessage(title) + " : " + address + "]\n" + "NT server to exist", kInfo);
}

void CHMDeviceNtAddServerDlg::AfterEdit()
{
    m_list.ClearTicks();
    SetDlgItemText(IDC_NTS_TITLE, "");
    SetDlgItemText(IDC_NTS_ADDRESS, "");
    // Focus goes back to the title, ready for the next entry.
    GetDlgItem(IDC_NTS_TITLE)->SetFocus();
}

// A server may be left without an address; one that is given is what the remote desktop reaches.
BOOL CHMDeviceNtAddServerDlg::RefusesAddress(const CString& address)
{
    // TRUE means the address was refused and its message already shown.
    if (address.IsEmpty() || IsAddressText(address))
        return FALSE;
    ShowMessage("Input server IP address like 192.168.0.1", kInfo);
    GetDlgItem(IDC_NTS_ADDRESS)->SetFocus();
    return TRUE;
}

void CHMDeviceNtAddServerDlg::OnAdd()
{
    if (m_busy || SelectedDevice() == nullptr)
        return;
    CString title = GetTrimmedText(IDC_NTS_TITLE);
    CString address = GetTrimmedText(IDC_NTS_ADDRESS);
    if (title.IsEmpty()) {
        ShowMessage("Input server name", kInfo);
        GetDlgItem(IDC_NTS_TITLE)->SetFocus();
        return;
    }
    if (RefusesAddress(address))
        return;
    if (ServerExists(title, address, -1)) {
        ShowDuplicate(title, address);
        return;
    }
    // The check comes after the others, so at most HM_NT_SERVER_LIMIT servers are held; a refusal
    // keeps the typed fields.
    if (m_servers.GetCount() >= HM_NT_SERVER_LIMIT) {
        CString limit;
        limit.Format("Can not add the nt server over %d", HM_NT_SERVER_LIMIT);
        ShowMessage(limit, kInfo);
        return;
    }
    PortInfo* server = new PortInfo;
    // Reset first, so the fields SetServer does not set start from the record's defaults.
    server->Reset();
    SetServer(server, title, address);
    // The new record and row are appended at the ends, keeping row index equal to list position.
    m_servers.AddTail(server);
    int row = m_list.AppendRow(title);
    m_list.SetItemText(row, COL_SERVER, address);
    m_selectedRow = -1;
    AfterEdit();
}

void CHMDeviceNtAddServerDlg::OnModify()
{
    if (m_busy || SelectedDevice() == nullptr)
        return;
    CString title = GetTrimmedText(IDC_NTS_TITLE);
    CString address = GetTrimmedText(IDC_NTS_ADDRESS);
    // Modify works on the row last chosen by a click, not on ticked rows.
    POSITION pos = m_selectedRow >= 0 ? m_servers.FindIndex(m_selectedRow) : nullptr;
    if (title.IsEmpty() || pos == nullptr) {
        ShowMessage("Select server to modify", kInfo);
        return;
    }
    if (RefusesAddress(address))
        return;
    if (ServerExists(title, address, m_selectedRow)) {
        ShowDuplicate(title, address);
        return;
    }
    SetServer(static_cast<PortInfo*>(m_servers.GetAt(pos)), title, address);
    m_list.SetItemText(m_selectedRow, COL_TITLE, title);
    m_list.SetItemText(m_selectedRow, COL_SERVER, address);
    m_selectedRow = -1;
    AfterEdit();
}

// Rows move up as others go: a row chosen before means nothing after.
void CHMDeviceNtAddServerDlg::OnDelete()
{
    if (m_busy || SelectedDevice() == nullptr)
        return;
    // FirstTicked is asked again after each removal because later rows move up: with rows 1 and 3
    // ticked, row 1 goes, the former row 3 becomes row 2, and the next call returns 2; the record
    // at the same position goes too.
    for (int row = m_list.FirstTicked(); row >= 0; row = m_list.FirstTicked()) {
        POSITION pos = m_servers.FindIndex(row);
        if (pos != nullptr) {
            DeletePortInfo(static_cast<PortInfo*>(m_servers.GetAt(pos)));
            m_servers.RemoveAt(pos);
        }
        m_list.DeleteItem(row);
    }
    m_selectedRow = -1;
    m_list.ClearTicks();
}

void CHMDeviceNtAddServerDlg::ShowBusy(BOOL busy)
{
    m_busy = busy;
    // All five buttons are disabled with m_busy set, and every handler returns while m_busy is
    // set.
    for (CHMBmpButton* button : {&m_add, &m_modify, &m_delete, &m_apply, &m_close})
        button->SetDisabled(busy);
}

void CHMDeviceNtAddServerDlg::OnApply()
{
    const DeviceInfo* device = SelectedDevice();
    if (m_busy || device == nullptr)
        return;
    ShowBusy(TRUE);
    CHMDataManager* data = CHMDataManager::GetInstance();
    // Appending runs only when removing the stored ports succeeded.
    BOOL stored = data->RemoveAllPorts(DEVICE_KIND_NT, device->name) &&
                  data->AppendPorts(DEVICE_KIND_NT, device->name, &m_servers);
    ShowBusy(FALSE);
    // The list stays as it is, so that the user can apply it again once the file can be written.
    if (!stored)
        ShowMessage("[" + NameForMessage(device->name) + "] NT server apply failure!", MB_OK | MB_ICONSTOP);
    // The tree is refreshed whether or not storing succeeded.
    if (CWnd* tree = HMGetPane(HM_PANE_DEVICE_TREE))
        tree->SendMessage(WM_HM_DEVICE_REFRESH, 0, 0);
    m_list.ClearTicks();
}

void CHMDeviceNtAddServerDlg::OnCloseButton()
{
    // Close is ignored while busy and otherwise ends with IDOK, applied or not; edits never
    // applied are freed with the dialog.
    if (!m_busy)
        EndDialog(IDOK);
}
