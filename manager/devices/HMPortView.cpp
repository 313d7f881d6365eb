/*
 * Lists the ports of the device that WM_HM_SHOW_PORTS names and acts on them. m_portList holds one
 * PortInfo record per list row, in the same order, and m_currentPort points into it, so every
 * reload or free also drops that pointer. Titles and server cells are edited in place; each commit
 * is written back through the data manager, keyed by the device IP and the stored title. The
 * connect commands copy the selected ports into a queue, and a 200 ms timer opens one of them per
 * tick by sending it to the console pane. The view flags passed with the device decide which
 * commands are enabled.
 */
#include "manager/devices/HMPortView.h"

#include "manager/common/EditCell.h"
#include "manager/common/HMPaneHost.h"
#include "manager/common/HMProgramDefs.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMMemoDlg.h"
#include "manager/devices/MemoTarget.h"
#include "manager/devices/NumberText.h"
#include "manager/common/HMConsoleMessages.h"
#include "res/HollixManager/resource.h"

IMPLEMENT_DYNCREATE(CHMPortView, CFormView)

BEGIN_MESSAGE_MAP(CHMPortView, CFormView)
    ON_MESSAGE(WM_HM_PORT_LOGIN_STATE, &CHMPortView::OnLoginState)
    ON_MESSAGE(WM_HM_SHOW_PORTS, &CHMPortView::OnShowPorts)
    ON_MESSAGE(WM_HM_CLEAR_PORTS, &CHMPortView::OnClearPorts)
    ON_MESSAGE(WM_HM_CONNECT_ALL, &CHMPortView::OnConnectAll)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_PORT_LIST, &CHMPortView::OnItemChanged)
    ON_NOTIFY(NM_CLICK, IDC_PORT_LIST, &CHMPortView::OnClick)
    ON_NOTIFY(NM_DBLCLK, IDC_PORT_LIST, &CHMPortView::OnDoubleClick)
    ON_NOTIFY(NM_RCLICK, IDC_PORT_LIST, &CHMPortView::OnRightClick)
    ON_NOTIFY(LVN_KEYDOWN, IDC_PORT_LIST, &CHMPortView::OnKeyDown)
    ON_NOTIFY(LVN_BEGINLABELEDITA, IDC_PORT_LIST, &CHMPortView::OnBeginLabelEdit)
    ON_NOTIFY(LVN_ENDLABELEDITA, IDC_PORT_LIST, &CHMPortView::OnEndLabelEdit)
    ON_COMMAND(ID_PORT_RENAME, &CHMPortView::OnPortRename)
    ON_COMMAND(ID_PORT_REMOVE, &CHMPortView::OnPortRemove)
    ON_COMMAND(ID_PORT_SET_SERVER_IP, &CHMPortView::OnPortSetServerIp)
    ON_COMMAND(ID_PORT_SET_SERVER_PORT, &CHMPortView::OnPortSetServerPort)
    ON_COMMAND(ID_PORT_MEMO, &CHMPortView::OnPortMemo)
    ON_COMMAND(ID_PORT_CONNECT_HOLLIX, &CHMPortView::OnPortConnectHollix)
    ON_COMMAND(ID_PORT_CONNECT_RDP, &CHMPortView::OnPortConnectRdp)
    ON_COMMAND(ID_PORT_CONNECT_XWINDOW, &CHMPortView::OnPortConnectXWindow)
    ON_COMMAND(ID_PORT_CONNECT_DIRECT, &CHMPortView::OnPortConnectDirect)
    ON_UPDATE_COMMAND_UI(ID_PORT_RENAME, &CHMPortView::OnUpdatePortRename)
    ON_UPDATE_COMMAND_UI(ID_PORT_REMOVE, &CHMPortView::OnUpdatePortRemove)
    ON_UPDATE_COMMAND_UI(ID_PORT_SET_SERVER_IP, &CHMPortView::OnUpdatePortSetServerIp)
    ON_UPDATE_COMMAND_UI(ID_PORT_SET_SERVER_PORT, &CHMPortView::OnUpdatePortSetServerPort)
    ON_UPDATE_COMMAND_UI(ID_PORT_MEMO, &CHMPortView::OnUpdatePortMemo)
    ON_UPDATE_COMMAND_UI(ID_PORT_CONNECT_HOLLIX, &CHMPortView::OnUpdatePortConnect)
    ON_UPDATE_COMMAND_UI(ID_PORT_CONNECT_RDP, &CHMPortView::OnUpdatePortConnectRdp)
    ON_UPDATE_COMMAND_UI(ID_PORT_CONNECT_XWINDOW, &CHMPortView::OnUpdatePortConnect)
    ON_UPDATE_COMMAND_UI(ID_PORT_CONNECT_DIRECT, &CHMPortView::OnUpdatePortConnect)
END_MESSAGE_MAP()

namespace {

// These match the order of InsertColumn in OnInitialUpdate, so each value is both a column and a
// subitem index.
enum { COL_NO, COL_TITLE, COL_DEVICE_IP, COL_PORT, COL_SERVER_IP, COL_SERVER_PORT };

const int kNoPort = -1;

// The decimal number at the start of the text; no digits give 0. A number beyond the last TCP
// port gives kNoPort: cut to 16 bits it would reach another port.
int LeadingPortNumber(const CString& text)
{
    int value = 0;
    // The check inside the loop also keeps a long run of digits from overflowing int. For example,
    // "8080/tcp" gives 8080, "70000" gives kNoPort once it reaches 70000, and "" gives 0.
    for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 65535)
            return kNoPort;
    }
    return value;
}

const char kNoEmulator[] = "Emulator program does not exist!\r\nChoose your emulator file.";

} // namespace

CHMPortView::CHMPortView() : CFormView(IDD_PORT_VIEW)
{
}

CHMPortView::~CHMPortView()
{
    FreePorts();
}

void CHMPortView::DoDataExchange(CDataExchange* dx)
{
    CFormView::DoDataExchange(dx);
    DDX_Control(dx, IDC_PORT_LIST, m_list);
}

// Returns FALSE when there is no pane host.
BOOL CHMPortView::IsLoggedIn() const
{
    IHMPaneHost* host = HMGetPaneHost();
    return host != nullptr && host->IsLoggedIn();
}

// Bit 0x10000 is tested before bit 0x20000, so both set gives a real device, and neither set gives
// NT.
int CHMPortView::GetDeviceKind() const
{
    if (m_viewFlags & 0x10000)
        return DEVICE_KIND_REL;
    if (m_viewFlags & 0x20000)
        return DEVICE_KIND_VTL;
    return DEVICE_KIND_NT;
}

void CHMPortView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // The row's image index is also its enableFlags value: InsertItem uses the flags as the index,
    // and SetRowImageBit changes single bits of it.
    m_imageList.Create(IDB_PORT_IMAGES, 16, 1, RGB(255, 0, 255));
    m_list.SetImageList(&m_imageList, LVSIL_SMALL);
    m_normalImageList.Create(16, 16, ILC_COLOR24 | ILC_MASK, 5, 1);
    CBitmap strip;
    if (strip.LoadBitmap(IDB_PORT_IMAGES))
        m_normalImageList.Add(static_cast<HBITMAP>(strip.GetSafeHandle()), RGB(255, 0, 255));
    m_list.SetImageList(&m_normalImageList, LVSIL_NORMAL);
    m_list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    m_list.InsertColumn(COL_NO, "No", LVCFMT_LEFT, 35);
    m_list.InsertColumn(COL_TITLE, "Title", LVCFMT_LEFT, 120);
    m_list.InsertColumn(COL_DEVICE_IP, "Device IP", LVCFMT_LEFT, 100);
    m_list.InsertColumn(COL_PORT, "Port", LVCFMT_RIGHT, 50);
    m_list.InsertColumn(COL_SERVER_IP, "Server IP", LVCFMT_LEFT, 100);
    m_list.InsertColumn(COL_SERVER_PORT, "Server Port", LVCFMT_LEFT, 50);
    m_list.ShowWindow(SW_SHOW);
    CRect client;
    GetClientRect(&client);
    // Sizes the list to the whole view at once, without waiting for the first real WM_SIZE.
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));
}

void CHMPortView::OnSize(UINT type, int cx, int cy)
{
    CFormView::OnSize(type, cx, cy);
    if (m_list.GetSafeHwnd() != nullptr)
        m_list.MoveWindow(0, 0, cx, cy, TRUE);
}

void CHMPortView::OnDraw(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(255, 255, 255));
}

void CHMPortView::OnDestroy()
{
    StopQueue();
    FreePorts();
    CFormView::OnDestroy();
}

// Every change of the record list also drops the pointer into it.
void CHMPortView::FreePorts()
{
    // m_currentPort points into m_portList, so it is cleared before the records it could point to
    // are freed.
    m_currentPort = nullptr;
    CHMDataManager::FreePortList(&m_portList);
}

void CHMPortView::ClearRows()
{
    FreePorts();
    if (m_list.GetSafeHwnd() != nullptr)
        m_list.DeleteAllItems();
}

// An edit of a server cell leaves the list scrolled to the right; new rows start at the left, where
// their numbers and pictures tell them apart. Scrolled by pixels: not every list takes SB_LEFT, and
// an empty one does not scroll at all.
void CHMPortView::ScrollToFirstColumn()
{
    if (m_list.GetSafeHwnd() == nullptr)
        return;
    // The scroll offset is in pixels; scrolling back by the same amount returns to column 0.
    int offset = ::GetScrollPos(m_list.GetSafeHwnd(), SB_HORZ);
    if (offset > 0)
        m_list.Scroll(CSize(-offset, 0));
}

// Row i is element i of m_portList. A negative row, or one past the end, gives null.
PortInfo* CHMPortView::GetRowRecord(int row)
{
    if (row < 0)
        return nullptr;
    POSITION pos = m_portList.FindIndex(row);
    return pos != nullptr ? static_cast<PortInfo*>(m_portList.GetAt(pos)) : nullptr;
}

void CHMPortView::RefreshPortList()
{
    if (m_list.GetSafeHwnd() != nullptr)
        m_list.DeleteAllItems();
    m_currentPort = nullptr;
    // If the read fails, the rows are already gone and the list stays empty.
    if (!CHMDataManager::GetInstance()->GetPortList(GetDeviceKind(), m_device.name, &m_portList))
        return;
    int row = 0;
    POSITION pos = m_portList.GetHeadPosition();
    while (pos != nullptr) {
        PortInfo* port = static_cast<PortInfo*>(m_portList.GetNext(pos));
        // Builds portText and the other display texts before they are shown and before ConnectPort
        // reads them.
        port->MakeDisplayTexts();
        CString number;
        // Rows are numbered from 1.
        number.Format("%0d", row + 1);
        int item = m_list.InsertItem(row, number, port->enableFlags);
        m_list.SetItemText(item, COL_TITLE, port->porttitle);
        m_list.SetItemText(item, COL_DEVICE_IP, port->device_ip);
        m_list.SetItemText(item, COL_PORT, port->portText);
        m_list.SetItemText(item, COL_SERVER_IP, port->server_ip);
        m_list.SetItemText(item, COL_SERVER_PORT, port->destport);
        ++row;
    }
    ScrollToFirstColumn();
}

// A queue left running would go on opening sessions for nobody logged in.
LRESULT CHMPortView::OnLoginState(WPARAM loggedIn, LPARAM)
{
    if (loggedIn != 0)
        return 0;
    StopQueue();
    ClearRows();
    return 0;
}

LRESULT CHMPortView::OnShowPorts(WPARAM device, LPARAM flags)
{
    // wParam carries a DeviceInfo pointer that is copied, so it need only live for the sent
    // message. lParam carries the view flags that gate the commands below.
    const DeviceInfo* shown = reinterpret_cast<const DeviceInfo*>(device);
    if (shown == nullptr)
        return 0;
    // A row number of the previous device means nothing for this one.
    m_selectedRow = -1;
    m_device = *shown;
    m_viewFlags = static_cast<DWORD>(flags);
    FreePorts();
    RefreshPortList();
    return 0;
}

LRESULT CHMPortView::OnClearPorts(WPARAM, LPARAM)
{
    ClearRows();
    m_selectedRow = -1;
    return 0;
}

LRESULT CHMPortView::OnConnectAll(WPARAM, LPARAM)
{
    ConnectAll();
    return 0;
}

// When there is no selection mark, m_currentPort is left as it was. Otherwise the whole list is
// scanned, so the last selected row wins: with rows 1 and 4 selected, it ends up pointing at row
// 4's record.
void CHMPortView::UpdateCurrentPort()
{
    if (static_cast<int>(m_list.SendMessage(LVM_GETSELECTIONMARK, 0, 0)) == -1)
        return;
    int count = m_list.GetItemCount();
    for (int row = 0; row < count; ++row) {
        if (m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) {
            PortInfo* record = GetRowRecord(row);
            if (record != nullptr)
                m_currentPort = record;
        }
    }
}

// target is a local variable; this works because SendMessage returns only after the memo pane has
// copied it.
void CHMPortView::SendMemo(int row)
{
    PortInfo* record = GetRowRecord(row);
    if (record == nullptr)
        return;
    MemoTarget target;
    target.kind = GetDeviceKind() + 3;
    target.deviceName = m_device.name;
    target.deviceIp = record->device_ip;
    target.portTitle = record->porttitle;
    if (CWnd* memo = HMGetPane(HM_PANE_MEMO))
        memo->SendMessage(WM_HM_SHOW_MEMO, reinterpret_cast<WPARAM>(&target), 0);
}

// LVN_ITEMCHANGED arrives for every state change. The memo is sent only when the changed row
// differs from the last one seen.
void CHMPortView::OnItemChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    UpdateCurrentPort();
    const NMLISTVIEW* item = reinterpret_cast<const NMLISTVIEW*>(header);
    if (item->iItem == m_selectedRow)
        return;
    m_selectedRow = item->iItem;
    if (m_selectedRow != -1)
        SendMemo(m_selectedRow);
}

// A click on the row already selected sends its memo again, so the memo pane can show it once
// more.
void CHMPortView::OnClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    if (m_selectedRow != -1)
        SendMemo(m_selectedRow);
}

// Reading the current port first lets the update handlers judge the right record while the menu is
// open.
void CHMPortView::OnRightClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    UpdateCurrentPort();
    const NMITEMACTIVATE* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
    if (click->iItem < 0)
        return;
    HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    if (menu == nullptr)
        return;
    CPoint point;
    ::GetCursorPos(&point);
    // Without TPM_RETURNCMD the chosen command goes as WM_COMMAND to the main window, or to this
    // view when there is none.
    CWnd* owner = AfxGetMainWnd();
    ::TrackPopupMenu(::GetSubMenu(menu, 3), TPM_LEFTALIGN, point.x, point.y, 0,
                     owner != nullptr ? owner->GetSafeHwnd() : GetSafeHwnd(), nullptr);
    ::DestroyMenu(menu);
}

// A row with no enable flags, or a click on no row, connects nothing.
void CHMPortView::OnDoubleClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const NMITEMACTIVATE* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
    PortInfo* record = GetRowRecord(click->iItem);
    if (record == nullptr || record->enableFlags == 0)
        return;
    ConnectPort(*record);
}

void CHMPortView::OnKeyDown(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const NMLVKEYDOWN* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
    // Delete needs bit 0x08, the same bit the Remove menu item checks.
    if (key->wVKey == VK_DELETE && (m_viewFlags & 0x08))
        RemoveSelectedPorts();
}

// The list's own editor opens on column 0, the row number, whose text nothing keeps: it is
// refused, and the cell editor opens every other column itself.
void CHMPortView::OnBeginLabelEdit(NMHDR* header, LRESULT* result)
{
    // Returning TRUE from LVN_BEGINLABELEDIT cancels the edit.
    const NMLVDISPINFOA* info = reinterpret_cast<const NMLVDISPINFOA*>(header);
    *result = info->item.iSubItem == COL_NO ? TRUE : FALSE;
}

void CHMPortView::OnEndLabelEdit(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const NMLVDISPINFOA* info = reinterpret_cast<const NMLVDISPINFOA*>(header);
    // pszText is null when the edit was cancelled; column 0 never takes text.
    if (info->item.pszText != nullptr && info->item.iSubItem > 0)
        m_list.SetItemText(info->item.iItem, info->item.iSubItem, info->item.pszText);
}

// ---- In-place editing ----

namespace {

// The message that refuses a server cell's text; null when the text is a server port (or address).
LPCSTR ServerCellRefusal(BOOL port, const CString& text)
{
    // The checks are IsPortText and IsAddressText. The message returned names what the cell
    // expects.
    if (port)
        return IsPortText(text) ? nullptr : "Input a server port from 1 to 65535!";
    return IsAddressText(text) ? nullptr : "Input a server IP address such as 192.168.0.1!";
}

} // namespace

// Needs a selected row and a column past the row number. The list is scrolled so the cell is in
// view: left for the title, right for the server columns.
void CHMPortView::StartEdit(int column)
{
    if (m_selectedRow == -1 || column <= COL_NO)
        return;
    m_list.SendMessage(WM_HSCROLL, column == COL_TITLE ? SB_LEFT : SB_RIGHT, 0);
    m_list.EditSubLabel(m_selectedRow, column);
}

BOOL CHMPortView::IsEditing()
{
    return m_list.GetSafeHwnd() != nullptr && m_list.GetCurrentEditor() != nullptr;
}

BOOL CHMPortView::PreTranslateMessage(MSG* msg)
{
    // F2 starts a title edit under the same conditions as the Rename command. The key is still
    // passed on.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F2 && !IsEditing() && (m_viewFlags & 0x01) &&
        m_selectedRow != -1 && IsLoggedIn()) {
        m_editTitle = TRUE;
        StartEdit(COL_TITLE);
        return CFormView::PreTranslateMessage(msg);
    }
    if (!IsEditing())
        return CFormView::PreTranslateMessage(msg);
    HWND editor = m_list.GetCurrentEditor()->GetSafeHwnd();
    // Enter, or a left click outside the editor, commits. Escape, or a right click outside it,
    // cancels. Returning TRUE keeps the message from reaching the list, so that click does not
    // also select another row.
    if ((msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) ||
        (msg->message == WM_LBUTTONDOWN && msg->hwnd != editor)) {
        CommitEdit();
        return TRUE;
    }
    if ((msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) ||
        (msg->message == WM_RBUTTONDOWN && msg->hwnd != editor)) {
        CancelEdit();
        return TRUE;
    }
    return CFormView::PreTranslateMessage(msg);
}

void CHMPortView::CancelEdit()
{
    // The cell text is read before SetFocus, because moving focus ends the editor. m_editTitle
    // takes precedence over m_editServerPort in choosing the column.
    int row = m_selectedRow;
    CString before;
    int editedColumn = m_editTitle ? COL_TITLE : (m_editServerPort ? COL_SERVER_PORT : COL_SERVER_IP);
    if (row != -1)
        before = m_list.GetItemText(row, editedColumn);
    m_list.SetFocus();
    // The editor may hand its text back as it goes: the cell keeps what it showed.
    if (row != -1)
        m_list.SetItemText(row, editedColumn, before);
}

void CHMPortView::CommitEdit()
{
    CString text;
    // Surrounding spaces never reach the store.
    m_list.GetCurrentEditor()->GetWindowText(text);
    text.TrimLeft();
    text.TrimRight();
    int row = m_selectedRow;
    if (m_editTitle) {
        // An empty title is neither stored nor shown, and focus is not moved.
        if (text.IsEmpty())
            return;
        CString current = m_list.GetItemText(row, COL_TITLE);
        // A title that another row already has puts the old title back and warns. Matching its own
        // row is allowed, so committing an unchanged title is not a duplicate.
        int other = FindRow(COL_TITLE, text);
        if (other != -1 && other != row) {
            text = current;
            ::MessageBoxA(GetSafeHwnd(), "Already exist!", HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONWARNING);
        }
        // RenamePort stores only when the title really changed, and keys the update by the old
        // title.
        if (text != current)
            RenamePort(row, text);
        m_list.SetFocus();
        m_list.SetItemText(row, COL_TITLE, text);
        return;
    }
    int column = m_editServerPort ? COL_SERVER_PORT : COL_SERVER_IP;
    // changed compares the edit's text with the cell text.
    BOOL changed = text != m_list.GetItemText(row, column);
    // An empty cell clears the server; a new text must be what a connection can use.
    LPCSTR refusal = changed && !text.IsEmpty() ? ServerCellRefusal(m_editServerPort, text) : nullptr;
    // A refused text first puts back what the cell showed, then names the rule it broke.
    if (refusal != nullptr) {
        CancelEdit();
        ::MessageBoxA(GetSafeHwnd(), refusal, HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONWARNING);
        return;
    }
    if (changed) {
        if (m_editServerPort)
            SetServerPort(row, text);
        else
            SetServerIp(row, text);
    }
    m_list.SetFocus();
    m_list.SetItemText(row, column, text);
}

// Returns the first row whose text in the column equals text exactly, or -1.
int CHMPortView::FindRow(int column, CString text)
{
    int count = m_list.GetItemCount();
    for (int row = 0; row < count; ++row)
        if (m_list.GetItemText(row, column) == text)
            return row;
    return -1;
}

// A real device's port is updated everywhere it is held. A port of any other kind is updated only
// in its own device. Both calls find the port by device IP and oldTitle.
BOOL CHMPortView::StoreRecord(PortInfo* record, CString oldTitle)
{
    CHMDataManager* data = CHMDataManager::GetInstance();
    int kind = GetDeviceKind();
    if (kind == DEVICE_KIND_REL)
        return data->UpdatePortEverywhere(m_device.name, record->device_ip, oldTitle, *record);
    return data->UpdatePort(kind, m_device.name, record->device_ip, oldTitle, *record);
}

BOOL CHMPortView::RenamePort(int row, CString title)
{
    PortInfo* record = GetRowRecord(row);
    if (record == nullptr)
        return FALSE;
    // The old title is kept because the store still knows the port by it.
    CString oldTitle = record->porttitle;
    record->porttitle = title;
    return StoreRecord(record, oldTitle);
}

// Turns one bit of the row's image index on or off. For example, image 1 with bit 2 on gives 3,
// and image 7 with bit 4 off gives 3.
void CHMPortView::SetRowImageBit(int row, int bit, BOOL on)
{
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    if (!m_list.GetItem(&item))
        return;
    item.iImage = on ? (item.iImage | bit) : (item.iImage & ~bit);
    m_list.SetItem(&item);
}

BOOL CHMPortView::SetServerIp(int row, CString text)
{
    PortInfo* record = GetRowRecord(row);
    if (record == nullptr)
        return FALSE;
    // Bit 2 shows whether the row has a server address, and bit 4 (in SetServerPort) whether it
    // has a server port.
    SetRowImageBit(row, 2, !text.IsEmpty());
    record->server_ip = text;
    return StoreRecord(record, record->porttitle);
}

BOOL CHMPortView::SetServerPort(int row, CString text)
{
    PortInfo* record = GetRowRecord(row);
    if (record == nullptr)
        return FALSE;
    SetRowImageBit(row, 4, !text.IsEmpty());
    record->destport = text;
    return StoreRecord(record, record->porttitle);
}

// ---- Commands ----

void CHMPortView::ConnectPort(PortInfo port)
{
    // Ports whose run_proto is "3", the ones IsRdp picks, need a server address. They start the
    // remote access program with "/v" and that address instead of going to the console.
    if (port.run_proto == "3") {
        if (port.server_ip.IsEmpty())
            return;
        CString program = CHMDataManager::GetInstance()->GetRemoteAccessPath();
        if (program.IsEmpty()) {
            ShowNoEmulator();
            return;
        }
        ::ShellExecuteA(nullptr, "open", program, CString("/v ") + port.server_ip, nullptr, SW_SHOWDEFAULT);
        return;
    }
    // "-----" is a port text that is never connected.
    if (port.enableFlags == 0 || port.portText == "-----")
        return;
    // For example, portText "2001" connects port 2001, and a number above 65535 connects nothing.
    int number = LeadingPortNumber(port.portText);
    if (number == kNoPort)
        return;
    ConnectRequest request;
    request.Set(port.device_ip, port.porttitle, number);
    // The extended message is used when the memo is "EXTEND", as QueueSelected sets it for Direct
    // Connect, and the port text is not "0".
    UINT message = (port.memo == "EXTEND" && port.portText != "0") ? WM_HM_CONNECT_EXTEND_PORT : WM_HM_CONNECT_PORT;
    // request is a local variable; the sent message returns before it goes out of scope.
    if (CWnd* console = HMGetPane(HM_PANE_CONSOLE))
        console->SendMessage(message, reinterpret_cast<WPARAM>(&request), 0);
}

// Each pass deletes the first selected row from the store, the records and the list, then scans
// again, because deleting shifts the later rows up. With rows 1 and 3 selected, pass one deletes
// row 1, row 3 becomes row 2, and pass two deletes it. This keeps m_portList and the rows aligned.
void CHMPortView::RemoveSelectedPorts()
{
    if (static_cast<int>(m_list.SendMessage(LVM_GETSELECTIONMARK, 0, 0)) == -1)
        return;
    if (::MessageBoxA(GetSafeHwnd(), "Are you sure delete?", HM_MAIN_WINDOW_TITLE, MB_YESNO | MB_ICONWARNING) !=
        IDYES)
        return;
    CHMDataManager* data = CHMDataManager::GetInstance();
    for (;;) {
        int count = m_list.GetItemCount();
        int row = 0;
        while (row < count && !(m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            ++row;
        if (row == count)
            break;
        POSITION pos = m_portList.FindIndex(row);
        if (pos != nullptr) {
            PortInfo* record = static_cast<PortInfo*>(m_portList.GetAt(pos));
            data->RemovePort(GetDeviceKind(), m_device.name, record->device_ip, record->porttitle);
            if (m_currentPort == record)
                m_currentPort = nullptr;
            DeletePortInfo(record);
            m_portList.RemoveAt(pos);
        }
        m_list.DeleteItem(row);
    }
    // No row is selected after the removal, so the memo pane is emptied.
    m_selectedRow = -1;
    if (CWnd* memo = HMGetPane(HM_PANE_MEMO))
        memo->SendMessage(WM_HM_CLEAR_MEMO, 0, 0);
}

void CHMPortView::OnPortRename()
{
    m_editTitle = TRUE;
    StartEdit(COL_TITLE);
}

void CHMPortView::OnPortRemove()
{
    RemoveSelectedPorts();
}

// The mode flags are set before the editor opens, so CommitEdit and CancelEdit work on the server
// address column.
void CHMPortView::OnPortSetServerIp()
{
    m_editServerPort = FALSE;
    m_editTitle = FALSE;
    StartEdit(COL_SERVER_IP);
}

void CHMPortView::OnPortSetServerPort()
{
    m_editServerPort = TRUE;
    m_editTitle = FALSE;
    StartEdit(COL_SERVER_PORT);
}

void CHMPortView::OnPortMemo()
{
    PortInfo* record = GetRowRecord(m_selectedRow);
    if (record == nullptr)
        return;
    MemoTarget target;
    target.kind = GetDeviceKind() + 3;
    target.deviceName = m_device.name;
    target.deviceIp = record->device_ip;
    target.portTitle = record->porttitle;
    CHMMemoDlg dialog(AfxGetMainWnd());
    dialog.SetTarget(target);
    dialog.DoModal();
    // The memo pane is told after the listed record has taken the saved memo.
    TakeStoredMemo(target);
    if (CWnd* memo = HMGetPane(HM_PANE_MEMO))
        memo->SendMessage(WM_HM_SHOW_MEMO, reinterpret_cast<WPARAM>(&target), 0);
}

// The memo dialog stores the memo itself. A row's edits store its whole listed record, which must
// then carry the memo too, or the next rename or server edit would put the old one back.
void CHMPortView::TakeStoredMemo(const MemoTarget& target)
{
    // Only a target on the device still shown is taken; its row is found by title, and a target
    // with no row changes nothing.
    if (target.deviceName != m_device.name)
        return;
    PortInfo* record = GetRowRecord(FindRow(COL_TITLE, target.portTitle));
    if (record == nullptr)
        return;
    PortInfo stored;
    stored.Reset();
    stored.porttitle = target.portTitle;
    if (CHMDataManager::GetInstance()->ReadPort(GetDeviceKind(), m_device.name, &stored))
        record->memo = stored.memo;
}

static BOOL IsRdp(const PortInfo* port)
{
    return port != nullptr && port->run_proto == "3";
}

void CHMPortView::OnUpdatePortRename(CCmdUI* cmdUI)
{
    // Renaming needs bit 0x01, the same bit F2 checks.
    cmdUI->Enable(IsLoggedIn() && (m_viewFlags & 0x01) && m_selectedRow != -1);
}

void CHMPortView::OnUpdatePortRemove(CCmdUI* cmdUI)
{
    cmdUI->Enable(IsLoggedIn() && (m_viewFlags & 0x08) && m_selectedRow != -1);
}

void CHMPortView::OnUpdatePortSetServerIp(CCmdUI* cmdUI)
{
    // Editing the server address needs bit 0x10 or 0x20 and is refused when bit 0x08 is set.
    cmdUI->Enable(IsLoggedIn() && (m_viewFlags & 0x30) && m_selectedRow != -1 && !(m_viewFlags & 0x08));
}

void CHMPortView::OnUpdatePortSetServerPort(CCmdUI* cmdUI)
{
    // The RDP launch uses only the server address, so the server port is not offered for those
    // ports.
    cmdUI->Enable(IsLoggedIn() && (m_viewFlags & 0x10) && m_selectedRow != -1 && !(m_viewFlags & 0x08) &&
                  !IsRdp(m_currentPort));
}

void CHMPortView::OnUpdatePortMemo(CCmdUI* cmdUI)
{
    cmdUI->Enable(IsLoggedIn() && (m_viewFlags & 0x04) && m_selectedRow != -1);
}

void CHMPortView::OnUpdatePortConnect(CCmdUI* cmdUI)
{
    // This handler and the RDP one below enable opposite sets, both judged by m_currentPort.
    cmdUI->Enable(IsLoggedIn() && (m_viewFlags & 0x10) && m_selectedRow != -1 && !IsRdp(m_currentPort));
}

void CHMPortView::OnUpdatePortConnectRdp(CCmdUI* cmdUI)
{
    cmdUI->Enable(IsLoggedIn() && m_selectedRow != -1 && IsRdp(m_currentPort));
}

// ---- Connect queue ----

BOOL CHMPortView::HasSelectionMark()
{
    return m_list.GetSafeHwnd() != nullptr &&
           static_cast<int>(m_list.SendMessage(LVM_GETSELECTIONMARK, 0, 0)) != -1;
}

// An empty queue leaves m_connectBusy FALSE and starts no timer.
void CHMPortView::StartQueue(UINT_PTR timerId)
{
    if (m_queue.count == 0)
        return;
    m_connectBusy = TRUE;
    SetTimer(timerId, 200, nullptr);
}

// Timers are killed only while the window exists. The queue is reset either way.
void CHMPortView::StopQueue()
{
    if (GetSafeHwnd() != nullptr) {
        KillTimer(HM_TIMER_CONNECT_ALL);
        KillTimer(HM_TIMER_CONNECT_SELECTED);
    }
    m_queue.count = 0;
    m_queue.next = -1;
    m_connectBusy = FALSE;
}

void CHMPortView::ConnectAll()
{
    // A queue still running, or an empty list, starts nothing. At most HM_CONNECT_QUEUE_SIZE ports
    // are queued, in list order.
    if (m_connectBusy || m_list.GetItemCount() == 0)
        return;
    m_queue.count = 0;
    m_queue.next = 0;
    POSITION pos = m_portList.GetHeadPosition();
    while (pos != nullptr && m_queue.count < HM_CONNECT_QUEUE_SIZE) {
        PortInfo& item = m_queue.items[m_queue.count++];
        item.Reset();
        // The queue holds copies, so the timer never reads m_portList, which can be freed or
        // reloaded while a queue runs.
        item = *static_cast<PortInfo*>(m_portList.GetNext(pos));
        item.MakeDisplayTexts();
    }
    StartQueue(HM_TIMER_CONNECT_ALL);
}

// The redirections of Hollix Port and Direct Connect go to the queued copies only: the view's own
// records stay as stored, so a later rename or server edit finds its port by the stored keys.
void CHMPortView::QueueSelected(QueueMode mode)
{
    if (m_connectBusy || !HasSelectionMark())
        return;
    // Except for RDP, the records are reread from the store so the queued copies carry the stored
    // data. m_currentPort is cleared first because it points into the list being refilled.
    if (mode != QUEUE_RDP) {
        m_currentPort = nullptr;
        CHMDataManager::GetInstance()->GetPortList(GetDeviceKind(), m_device.name, &m_portList);
        UpdateCurrentPort();
    }
    m_queue.count = 0;
    m_queue.next = 0;
    int rows = m_list.GetItemCount();
    for (int row = 0; row < rows && m_queue.count < HM_CONNECT_QUEUE_SIZE; ++row) {
        if (!(m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        PortInfo* record = GetRowRecord(row);
        if (record == nullptr)
            continue;
        record->MakeDisplayTexts();
        PortInfo copy = *record;
        if (mode == QUEUE_HOLLIX) {
            // With the memo cleared, ConnectPort always sends the plain connect message.
            copy.memo = "";
        } else if (mode == QUEUE_DIRECT) {
            // Direct Connect takes the address and port from the server cells, and the memo
            // "EXTEND" makes ConnectPort send the extended message.
            copy.device_ip = m_list.GetItemText(row, COL_SERVER_IP);
            copy.portText = m_list.GetItemText(row, COL_SERVER_PORT);
            copy.localport = copy.portText;
            copy.memo = "EXTEND";
            copy.porttitle = "Telnet";
        }
        PortInfo& item = m_queue.items[m_queue.count++];
        item.Reset();
        item = copy;
        item.MakeDisplayTexts();
    }
    StartQueue(HM_TIMER_CONNECT_SELECTED);
}

// One port a tick. A tick that comes while a port is still being opened (its message box up)
// waits, so the boxes of a queue come one at a time; the period starts again after each port, so
// that a late tick is never followed by an early one.
void CHMPortView::OnConnectTimer(UINT_PTR timerId)
{
    // ConnectPort can show a message box, whose message loop delivers further ticks; those ticks
    // return here.
    if (m_inConnect)
        return;
    // Past the last queued port, the timer is killed and the queue is free again.
    if (m_queue.next < 0 || m_queue.next >= m_queue.count) {
        KillTimer(timerId);
        m_connectBusy = FALSE;
        return;
    }
    // The port is copied before the call, because the queue can be reset while ConnectPort runs.
    PortInfo port = m_queue.items[m_queue.next++];
    m_inConnect = TRUE;
    ConnectPort(port);
    m_inConnect = FALSE;
    // StopQueue during the connect, for example on logout, clears m_connectBusy, so the timer is
    // not set again. Setting the same id again restarts the 200 ms period.
    if (m_connectBusy)
        SetTimer(timerId, 200, nullptr);
}

void CHMPortView::OnTimer(UINT_PTR timerId)
{
    // Every other timer goes to the base class.
    if (timerId == HM_TIMER_CONNECT_ALL || timerId == HM_TIMER_CONNECT_SELECTED) {
        OnConnectTimer(timerId);
        return;
    }
    CFormView::OnTimer(timerId);
}

void CHMPortView::ShowNoEmulator()
{
    ::MessageBoxA(GetSafeHwnd(), kNoEmulator, HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONWARNING);
}

// A port without a server address is skipped. A missing program path shows the same warning as a
// missing remote access program.
void CHMPortView::ConnectXServer(const PortInfo& port)
{
    if (port.server_ip.IsEmpty())
        return;
    CString program = CHMDataManager::GetInstance()->GetXManagerPath();
    if (program.IsEmpty()) {
        ShowNoEmulator();
        return;
    }
    ::ShellExecuteA(nullptr, "open", program, CString(":[0] -query ") + port.server_ip, nullptr, SW_SHOWDEFAULT);
}

void CHMPortView::OnPortConnectHollix()
{
    QueueSelected(QUEUE_HOLLIX);
}

void CHMPortView::OnPortConnectDirect()
{
    QueueSelected(QUEUE_DIRECT);
}

void CHMPortView::OnPortConnectRdp()
{
    QueueSelected(QUEUE_RDP);
}

// X Window opens at once for each selected row, without the queue or the busy check.
void CHMPortView::OnPortConnectXWindow()
{
    if (!HasSelectionMark())
        return;
    int rows = m_list.GetItemCount();
    for (int row = 0; row < rows; ++row) {
        if (!(m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        if (PortInfo* record = GetRowRecord(row))
            ConnectXServer(*record);
    }
}
