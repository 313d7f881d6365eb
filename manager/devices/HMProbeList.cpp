/*
 * Fills and reads the probe dialogs' device list. SetUp creates the four columns in Column order,
 * and those values serve as subitem indexes for every read and write below. AddTickedToTree turns
 * each ticked row back into a DeviceInfo and hands it to the tree through AddToTree. It then shows
 * the first device the tree accepted and asks the tree to refresh.
 */
#include "manager/devices/HMProbeList.h"

#include "manager/common/HMPaneHost.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMDeviceView.h"
#include "res/HollixManager/DeviceDialogsRes.h"

#include <memory>

namespace {

// The order must match the InsertColumn calls in SetUp, since the same values index the subitems.
enum Column { kName, kIp, kMac, kVersion };
} // namespace

void CHMProbeList::SetUp(BOOL tickAllHeader)
{
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    InsertColumn(kName, "Device Name", LVCFMT_LEFT, 120);
    InsertColumn(kIp, "IP Addr", LVCFMT_LEFT, 100);
    InsertColumn(kMac, "MAC Addr", LVCFMT_LEFT, 120);
    InsertColumn(kVersion, "Version", LVCFMT_LEFT, 90);
    // The header bitmap holds two 16-pixel images with magenta as the transparent colour. Image 0
    // is the cleared state and image 1 the ticked one.
    if (tickAllHeader && m_header.Init(GetHeaderCtrlHandle(), IDB_CHECK_HEADER, 16, 2, RGB(0xFF, 0x00, 0xFF)))
        m_header.SetItemImage(kName, 0);
}

void CHMProbeList::MatchHeaderToRows()
{
    HWND header = GetHeaderCtrlHandle();
    if (header == nullptr)
        return;
    HFONT rows = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    ::SendMessageA(header, WM_SETFONT, reinterpret_cast<WPARAM>(rows), TRUE);
    HDC dc = ::GetDC(header);
    // Measuring needs the header's font in its DC; with no font set, the default GUI font stands
    // in.
    HGDIOBJ old = ::SelectObject(dc, rows != nullptr ? rows : ::GetStockObject(DEFAULT_GUI_FONT));
    const int margins = 16;
    int columns = static_cast<int>(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
    for (int column = 0; column < columns; ++column) {
        char title[64] = "";
        LVCOLUMNA info = {};
        info.mask = LVCF_TEXT;
        info.pszText = title;
        info.cchTextMax = sizeof title;
        if (!GetColumn(column, &info))
            continue;
        SIZE extent = {};
        ::GetTextExtentPoint32A(dc, title, lstrlenA(title), &extent);
        // Columns are only ever widened: a 90-pixel Version column whose title measures 40 stays
        // 90, and one whose title measures 100 becomes 116.
        if (GetColumnWidth(column) < extent.cx + margins)
            SetColumnWidth(column, extent.cx + margins);
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(header, dc);
}

void CHMProbeList::InsertDevice(const CString& name, const CString& ip, const CString& mac, const CString& version)
{
    int row = InsertItem(0, name);
    SetItemText(row, kIp, ip);
    SetItemText(row, kMac, mac);
    SetItemText(row, kVersion, version);
}

void CHMProbeList::AppendDevice(const CString& name, const CString& ip, const CString& mac, const CString& version)
{
    int row = InsertItem(GetItemCount(), name);
    SetItemText(row, kIp, ip);
    SetItemText(row, kMac, mac);
    SetItemText(row, kVersion, version);
}

void CHMProbeList::OnColumnClick(int column)
{
    if (column != kName || m_header.GetSafeHwnd() == nullptr)
        return;
    // The header picture alone decides the new state, so a click sets every row to it whatever
    // each row's own check was.
    int image = m_header.GetItemImage(kName) == 1 ? 0 : 1;
    m_header.SetItemImage(kName, image);
    for (int row = 0; row < GetItemCount(); ++row)
        SetCheck(row, image == 1);
}

void CHMProbeList::AddTickedToTree()
{
    CWnd* tree = HMGetPane(HM_PANE_DEVICE_TREE);
    if (tree == nullptr)
        return;
    CString first;
    for (int row = 0; row < GetItemCount(); ++row) {
        if (!GetCheck(row))
            continue;
        DeviceInfo device;
        device.name = GetItemText(row, kName);
        device.ip = GetItemText(row, kIp);
        device.mac = GetItemText(row, kMac);
        device.version = GetItemText(row, kVersion);
        // Rows the tree refuses are skipped and cannot become the one shown afterwards.
        if (AddToTree(tree, device) && first.IsEmpty())
            first = TreeName(device);
    }
    // Each new device took the selection in turn; the user is shown where the list began.
    CHMDeviceView* view = dynamic_cast<CHMDeviceView*>(tree);
    if (view != nullptr && !first.IsEmpty())
        view->ShowRealDevice(first);
    tree->SendMessage(WM_HM_DEVICE_REFRESH, 0, 0);
}

CString CHMProbeList::TreeName(const DeviceInfo& device)
{
    return device.name == "(none)" ? device.ip : device.name;
}

BOOL CHMProbeList::AddToTree(CWnd* tree, DeviceInfo device)
{
    device.name = TreeName(device);
    // The record lives on the heap for the tree's handling, as the message's receivers expect.
    std::unique_ptr<DeviceInfo> record(new DeviceInfo(device));
    // The unique_ptr frees the record when this returns, whatever the result, so the tree has to
    // take what it needs during the send.
    if (!tree->SendMessage(WM_HM_DEVICE_ADD, reinterpret_cast<WPARAM>(record.get()), HM_NODE_REAL))
        return FALSE;
    CHMDataManager::GetInstance()->WriteLog("Probe! " + device.mac + " ADD ");
    return TRUE;
}
