/*
 * Shows the device tree (root, the real-device branch, the groups branch and an NT branch) and
 * keeps it in step with the device files and the group files. Each item's data word carries kind
 * and capability flags, with the image index in its top byte. The tree is built from the group
 * files at log-in and saved back after each change this view makes; a group file that could not be
 * read is never overwritten. Selecting an item sends the chosen device to the port-list and memo
 * panes. Label edits, drag moves and removes update the tree, the device files and the group files
 * together. A timer starts online-check runs whose answers recolour real-device items, found by
 * name.
 */
#include "manager/devices/HMDeviceView.h"

#include "manager/common/HMCommon.h"
#include "manager/common/HMPaneHost.h"
#include "manager/common/HMProgramDefs.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMChangeDeviceDlg.h"
#include "manager/devices/HMDeviceGetParametersByManualDlg.h"
#include "manager/devices/HMDeviceGetParametersDlg.h"
#include "manager/devices/HMDeviceIdPasswordDlg.h"
#include "manager/devices/HMDeviceManualProbeDlg.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMDeviceNtAddServerDlg.h"
#include "manager/devices/HMDeviceProbeDlg.h"
#include "manager/devices/HMDeviceProbeRange.h"
#include "manager/devices/HMDeviceStatusCheckDlg.h"
#include "manager/devices/HMDeviceUpgradeFirmwareDlg.h"
#include "manager/devices/HMDeviceVirtualAddPortDlg.h"
#include "manager/devices/HMMemoDlg.h"
#include "manager/devices/MemoTarget.h"
#include "manager/devices/NumberText.h"
#include "manager/common/HMConsoleMessages.h"
#include "res/HollixManager/resource.h"

#include <cstring>
#include <memory>
#include <string>

IMPLEMENT_DYNCREATE(CHMDeviceView, CFormView)

BEGIN_MESSAGE_MAP(CHMDeviceView, CFormView)
    ON_MESSAGE(WM_HM_DEVICE_LOGIN_STATE, &CHMDeviceView::OnLoginState)
    ON_MESSAGE(WM_HM_DEVICE_ADD, &CHMDeviceView::OnDeviceAdd)
    ON_MESSAGE(WM_HM_DEVICE_REFRESH, &CHMDeviceView::OnDeviceRefresh)
    ON_MESSAGE(WM_HM_DEVICE_RELOAD, &CHMDeviceView::OnDeviceReload)
    ON_WM_SIZE()
    ON_WM_TIMER()
    ON_MESSAGE(WM_HM_PING_RESULT, &CHMDeviceView::OnPingResult)
    ON_MESSAGE(WM_HM_PING_DONE, &CHMDeviceView::OnPingDone)
    ON_MESSAGE(WM_HM_PING_CHECK_CHANGED, &CHMDeviceView::OnPingCheckChanged)
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_NOTIFY(TVN_SELCHANGEDA, IDC_DEVICE_TREE, &CHMDeviceView::OnSelChanged)
    ON_NOTIFY(TVN_KEYDOWN, IDC_DEVICE_TREE, &CHMDeviceView::OnTreeKeyDown)
    ON_NOTIFY(TVN_BEGINDRAGA, IDC_DEVICE_TREE, &CHMDeviceView::OnBeginDrag)
    ON_NOTIFY(TVN_BEGINLABELEDITA, IDC_DEVICE_TREE, &CHMDeviceView::OnBeginLabelEdit)
    ON_NOTIFY(TVN_ENDLABELEDITA, IDC_DEVICE_TREE, &CHMDeviceView::OnEndLabelEdit)
    ON_NOTIFY(TVN_DELETEITEMA, IDC_DEVICE_TREE, &CHMDeviceView::OnDeleteItem)
    ON_NOTIFY(NM_CLICK, IDC_DEVICE_TREE, &CHMDeviceView::OnTreeClick)
    ON_NOTIFY(NM_RCLICK, IDC_DEVICE_TREE, &CHMDeviceView::OnTreeRightClick)
    ON_COMMAND(ID_DEVICE_NEW_GROUP, &CHMDeviceView::OnNewGroup)
    ON_COMMAND(ID_DEVICE_RENAME, &CHMDeviceView::OnRename)
    ON_COMMAND(ID_DEVICE_RENAME_R, &CHMDeviceView::OnRename)
    ON_COMMAND(ID_DEVICE_RENAME_V, &CHMDeviceView::OnRename)
    ON_COMMAND(ID_DEVICE_RENAME_NT, &CHMDeviceView::OnRename)
    ON_COMMAND(ID_DEVICE_REMOVE, &CHMDeviceView::OnRemove)
    ON_COMMAND(ID_DEVICE_REMOVE_R, &CHMDeviceView::OnRemove)
    ON_COMMAND(ID_DEVICE_REMOVE_V, &CHMDeviceView::OnRemove)
    ON_COMMAND(ID_DEVICE_REMOVE_NT, &CHMDeviceView::OnRemove)
    ON_COMMAND(ID_DEVICE_ADD_VIRTUAL, &CHMDeviceView::OnAddVirtualDevice)
    ON_COMMAND(ID_DEVICE_ADD_NT, &CHMDeviceView::OnAddNtDevice)
    ON_COMMAND(ID_DEVICE_MEMO, &CHMDeviceView::OnMemo)
    ON_COMMAND(ID_DEVICE_MEMO_R, &CHMDeviceView::OnMemo)
    ON_COMMAND(ID_DEVICE_MEMO_V, &CHMDeviceView::OnMemo)
    ON_COMMAND(ID_DEVICE_MEMO_NT, &CHMDeviceView::OnMemo)
    ON_COMMAND(ID_DEVICE_TELNET, &CHMDeviceView::OnTelnet)
    ON_COMMAND(ID_DEVICE_GET_PARAMETERS, &CHMDeviceView::OnGetParameters)
    ON_COMMAND(ID_DEVICE_GET_PARAMETERS_MANUAL, &CHMDeviceView::OnGetParametersManual)
    ON_COMMAND(ID_DEVICE_ONLINE_CHECK, &CHMDeviceView::OnOnlineCheck)
    ON_COMMAND(ID_DEVICE_PROBE, &CHMDeviceView::OnProbe)
    ON_COMMAND(ID_DEVICE_PROBE_MANUAL, &CHMDeviceView::OnProbeManual)
    ON_COMMAND(ID_DEVICE_PROBE_RANGE, &CHMDeviceView::OnProbeRange)
    ON_COMMAND(ID_DEVICE_CONNECT_ALL, &CHMDeviceView::OnConnectAll)
    ON_COMMAND(ID_DEVICE_WEB_HTTP, &CHMDeviceView::OnWebHttp)
    ON_COMMAND(ID_DEVICE_WEB_HTTPS, &CHMDeviceView::OnWebHttps)
    ON_COMMAND(ID_DEVICE_UPGRADE, &CHMDeviceView::OnUpgradeFirmware)
    ON_COMMAND(ID_DEVICE_ID_PASSWORD, &CHMDeviceView::OnIdPassword)
    ON_COMMAND(ID_DEVICE_CHANGE_IP, &CHMDeviceView::OnChangeIp)
    ON_COMMAND(ID_DEVICE_ADD_PORT, &CHMDeviceView::OnAddPort)
    ON_COMMAND(ID_DEVICE_ADD_SERVER, &CHMDeviceView::OnAddServer)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_NEW_GROUP, &CHMDeviceView::OnUpdateNewGroup)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_RENAME, &CHMDeviceView::OnUpdateRename)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_RENAME_R, &CHMDeviceView::OnUpdateRename)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_RENAME_V, &CHMDeviceView::OnUpdateRename)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_RENAME_NT, &CHMDeviceView::OnUpdateRename)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_REMOVE, &CHMDeviceView::OnUpdateRemove)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_REMOVE_R, &CHMDeviceView::OnUpdateRemove)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_REMOVE_V, &CHMDeviceView::OnUpdateRemove)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_REMOVE_NT, &CHMDeviceView::OnUpdateRemove)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_ADD_VIRTUAL, &CHMDeviceView::OnUpdateAddVirtual)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_ADD_NT, &CHMDeviceView::OnUpdateAddNt)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_MEMO, &CHMDeviceView::OnUpdateDevice)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_MEMO_R, &CHMDeviceView::OnUpdateDevice)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_MEMO_V, &CHMDeviceView::OnUpdateDevice)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_MEMO_NT, &CHMDeviceView::OnUpdateDevice)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_TELNET, &CHMDeviceView::OnUpdateRealDevice)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_GET_PARAMETERS, &CHMDeviceView::OnUpdateLoggedIn)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_GET_PARAMETERS_MANUAL, &CHMDeviceView::OnUpdateLoggedIn)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_ONLINE_CHECK, &CHMDeviceView::OnUpdateRealDevice)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_PROBE, &CHMDeviceView::OnUpdateLoggedIn)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_PROBE_MANUAL, &CHMDeviceView::OnUpdateLoggedIn)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_PROBE_RANGE, &CHMDeviceView::OnUpdateLoggedIn)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_CONNECT_ALL, &CHMDeviceView::OnUpdateDevice)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_WEB_HTTP, &CHMDeviceView::OnUpdateRealDevice)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_WEB_HTTPS, &CHMDeviceView::OnUpdateRealDevice)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_UPGRADE, &CHMDeviceView::OnUpdateLoggedIn)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_ID_PASSWORD, &CHMDeviceView::OnUpdateRealDevice)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_CHANGE_IP, &CHMDeviceView::OnUpdateRealDevice)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_ADD_PORT, &CHMDeviceView::OnUpdateDevice)
    ON_UPDATE_COMMAND_UI(ID_DEVICE_ADD_SERVER, &CHMDeviceView::OnUpdateDevice)
END_MESSAGE_MAP()

namespace {

// The image index sits in the top 8 bits of an item's data word, so a word of 0x0A000010 gives
// image 10 and leaves the lower 24 bits for flags.
int ImageOf(DWORD data)
{
    return static_cast<int>(data >> 24);
}

// A set HM_NODE_DEVICE bit marks a device item, as opposed to the root, a branch or a group.
BOOL IsDevice(DWORD data)
{
    return (data & HM_NODE_DEVICE) != 0;
}

// Keys that would type a character no file name may hold.
BOOL IsForbiddenKey(WPARAM key)
{
    // These four keys are refused whatever Shift does: backslash, slash, and the numeric pad's
    // divide and multiply.
    switch (key) {
    case VK_OEM_5:    // \ |
    case VK_OEM_2:    // / ?
    case VK_DIVIDE:
    case VK_MULTIPLY:
        return TRUE;
    default:
        break;
    }
    // GetKeyState returns a negative value while the key is down, so without Shift the remaining
    // keys type harmless characters.
    if (::GetKeyState(VK_SHIFT) >= 0)
        return FALSE;
    // With Shift, these keys give the colon, asterisk, double quote and the two angle brackets on
    // a US layout.
    return key == VK_OEM_1 || key == '8' || key == VK_OEM_7 || key == VK_OEM_COMMA || key == VK_OEM_PERIOD;
}

// What no label key may type (the key filter keeps them out): a paste must not bring them either.
bool IsFilteredLabelChar(unsigned char c)
{
    // Control characters below 0x20 and the nine characters that Windows file names may not hold.
    return c < 0x20 || strchr("\\/:*?\"<>|", c) != nullptr;
}

// Removes filtered characters from multi-byte text; for example "a:b/c" becomes "abc".
CString WithoutFilteredChars(const CString& text)
{
    std::string kept;
    LPCSTR bytes = text;
    int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        // A byte of 0x81 or above is taken as the lead byte of a two-byte character, so its trail
        // byte is copied unchecked even when it equals a filtered byte such as a backslash. A lead
        // byte in the last position falls through to the single-byte test, which keeps it.
        if (c >= 0x81 && i + 1 < length) {
            kept += bytes[i];   // a two-byte character is kept whole
            kept += bytes[++i];
            continue;
        }
        if (!IsFilteredLabelChar(c))
            kept += bytes[i];
    }
    return CString(kept);
}

} // namespace

// The form is laid out from the IDD_DEVICE_VIEW dialog resource.
CHMDeviceView::CHMDeviceView() : CFormView(IDD_DEVICE_VIEW)
{
}

CHMDeviceView::~CHMDeviceView()
{
    // The view owns the drag image. EndDrag frees it and sets the pointer to null, so it is not
    // deleted twice here.
    delete m_dragImage;
}

void CHMDeviceView::DoDataExchange(CDataExchange* dx)
{
    CFormView::DoDataExchange(dx);
    // Binds m_tree to the dialog's tree control, so all tree calls go through the control whose
    // notifications the message map handles.
    DDX_Control(dx, IDC_DEVICE_TREE, m_tree);
}

BOOL CHMDeviceView::IsLoggedIn() const
{
    // With no pane host, the view counts as logged out.
    IHMPaneHost* host = HMGetPaneHost();
    return host != nullptr && host->IsLoggedIn();
}

void CHMDeviceView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // 16 by 15 pixel images in 24-bit colour with a mask. If the list cannot be created, the tree
    // gets no image list.
    if (m_imageList.Create(16, 15, ILC_COLOR24 | ILC_MASK, 7, 1)) {
        CBitmap strip;
        if (strip.LoadBitmap(IDB_TREE_IMAGES))
            m_imageList.Add(static_cast<HBITMAP>(strip.GetSafeHandle()), RGB(255, 0, 255));
        m_tree.SetImageList(&m_imageList, TVSIL_NORMAL);
    }
    m_tree.ShowWindow(SW_SHOW);
    CRect client;
    GetClientRect(&client);
    // Sizes the tree to the full client area once at start, just as later WM_SIZE messages do.
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
    CHMDataManager* data = CHMDataManager::GetInstance();
    // A period of a few milliseconds would start a thread per device per tick: the same bound as
    // the online-check dialog's change applies here.
    DWORD period = data->GetPingCheckTime();
    // Only a stored flag of exactly 1 starts the timer; any other value leaves the check off until
    // OnPingCheckChanged turns it on.
    if (data->GetPingCheck() != 1)
        return;
    SetPingTimer(period);
    // SetPingTimer leaves m_pingPeriod at 0 when the period is at or below the floor or SetTimer
    // fails, so 0 here means no timer runs.
    if (m_pingPeriod == 0) {
        CString note;
        note.Format("Online check period of %lu ms is too short to run: the check is off", period);
        data->WriteLog(note);
    }
}

void CHMDeviceView::OnSize(UINT type, int cx, int cy)
{
    CFormView::OnSize(type, cx, cy);
    // WM_SIZE can arrive before DDX has bound the tree control, and moving an unbound control
    // would assert.
    if (m_tree.GetSafeHwnd() != nullptr)
        m_tree.MoveWindow(0, 0, cx, cy, TRUE);
}

DWORD CHMDeviceView::ItemData(HTREEITEM item) const
{
    // A null item reads as 0, with no flags set, so callers may pass m_current without checking
    // it; KindOfData maps 0 to the NT kind.
    return item != nullptr ? static_cast<DWORD>(m_tree.GetItemData(item)) : 0;
}

// The real flag is tested before the virtual one; a word with neither flag, 0 included, counts as
// NT.
int CHMDeviceView::KindOfData(DWORD data)
{
    if (data & HM_NODE_REAL)
        return DEVICE_KIND_REL;
    if (data & HM_NODE_VIRTUAL)
        return DEVICE_KIND_VTL;
    return DEVICE_KIND_NT;
}

// Returns the branch item under which labels must be unique. The NT branch is itself placed under
// the Devices branch.
HTREEITEM CHMDeviceView::BranchItemOfData(DWORD data)
{
    if (data & HM_NODE_REAL)
        return m_real;
    if (data & HM_NODE_VIRTUAL)
        return m_virtual;
    return m_nt;
}

// ---- Building, saving, clearing ----

void CHMDeviceView::BuildTree()
{
    // The root and the two fixed branches are inserted before loading, because LoadGroupTree fills
    // the branch item it is given.
    m_root = m_tree.InsertItemEx(TVI_ROOT, TVI_LAST, "Hollix", ImageOf(HM_NODE_ROOT_DATA),
                                 ImageOf(HM_NODE_ROOT_DATA), HM_NODE_ROOT_DATA);
    m_real = m_tree.InsertItemEx(m_root, TVI_LAST, "Devices", ImageOf(HM_NODE_REAL_BRANCH_DATA),
                                 ImageOf(HM_NODE_REAL_BRANCH_DATA), HM_NODE_REAL_BRANCH_DATA);
    m_virtual = m_tree.InsertItemEx(m_root, TVI_LAST, "Groups", ImageOf(HM_NODE_VIRTUAL_BRANCH_DATA),
                                    ImageOf(HM_NODE_VIRTUAL_BRANCH_DATA), HM_NODE_VIRTUAL_BRANCH_DATA);
    m_tree.SelectItem(m_root);
    m_tree.Expand(m_root, TVE_EXPAND);
    CHMDataManager* data = CHMDataManager::GetInstance();
    // Cleared on each build, so the first unsaved change after this log-in is reported again.
    m_toldUnsaved = FALSE;
    // A failed load sets the unread flag, and that flag stops SaveGroupTrees from overwriting the
    // file with a tree that lacks its groups.
    m_realUnread = !data->LoadGroupTree(DEVICE_KIND_REL, &m_tree, m_real);
    m_virtualUnread = !data->LoadGroupTree(DEVICE_KIND_VTL, &m_tree, m_virtual);
    // The real group file may already hold the NT branch; FindItem searches the whole tree and
    // returns its first match, children before parents.
    m_nt = FindItemByLabel(m_root, "NT Device");
    // The NT branch is created under Devices only when no loaded item carries that label.
    if (m_nt == nullptr)
        m_nt = m_tree.InsertItemEx(m_real, TVI_LAST, "NT Device", ImageOf(HM_NODE_NT_BRANCH_DATA),
                                   ImageOf(HM_NODE_NT_BRANCH_DATA), HM_NODE_NT_BRANCH_DATA);
    ReportUnreadGroupFiles();
}

// Said once a build: the log names each file, the user hears it once.
void CHMDeviceView::ReportUnreadGroupFiles()
{
    CHMDataManager* data = CHMDataManager::GetInstance();
    CString names;
    // Only the real and virtual kinds have unread flags; the NT tree follows the real flag in
    // SaveGroupTrees.
    for (int kind : {DEVICE_KIND_REL, DEVICE_KIND_VTL}) {
        if (!(kind == DEVICE_KIND_REL ? m_realUnread : m_virtualUnread))
            continue;
        CString path = data->GetGroupFilePath(kind);
        data->WriteLog("Group file could not be read, kept unchanged: " + path);
        // The box shows only the file name after the last backslash, while the log keeps the full
        // path; a path of C:\data\real.grp gives "[real.grp] ".
        names += "[" + path.Mid(path.ReverseFind('\\') + 1) + "] ";
    }
    if (names.IsEmpty())
        return;
    ::MessageBoxA(GetSafeHwnd(), names + "The group file could not be read!\r\n\r\n"
                  "Its groups are not shown, and it is not saved until it can be read.",
                  HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONEXCLAMATION);
}

void CHMDeviceView::SaveGroupTrees(DWORD changed)
{
    // Nothing is saved before a build or after ClearTree, when m_real is null.
    if (m_real == nullptr)
        return;
    // changed is the data word of the item that changed; a word of zero skips the notice.
    if (changed != 0)
        TellUnsavedChange(changed);
    CHMDataManager* data = CHMDataManager::GetInstance();
    if (!m_realUnread)
        data->SaveGroupTree(DEVICE_KIND_REL, &m_tree, m_real);
    if (!m_virtualUnread)
        data->SaveGroupTree(DEVICE_KIND_VTL, &m_tree, m_virtual);
    // The NT tree is saved only when the real group file was read.
    if (!m_realUnread)
        data->SaveGroupTree(DEVICE_KIND_NT, &m_tree, m_nt);
}

// A change to a branch whose group file could not be read is shown but not saved: said at the first
// such change after the log-in, since the box at the log-in may have been passed over unread.
void CHMDeviceView::TellUnsavedChange(DWORD changed)
{
    // Any word without the virtual flag, NT words included, is checked against the real file's
    // flag.
    bool unread = (changed & HM_NODE_VIRTUAL) ? m_virtualUnread : m_realUnread;
    // At most one box per build, whatever the number of changes.
    if (!unread || m_toldUnsaved)
        return;
    m_toldUnsaved = TRUE;
    CString path = CHMDataManager::GetInstance()->GetGroupFilePath(KindOfData(changed) == DEVICE_KIND_VTL
                                                                       ? DEVICE_KIND_VTL
                                                                       : DEVICE_KIND_REL);
    ::MessageBoxA(GetSafeHwnd(), "[" + path.Mid(path.ReverseFind('\\') + 1) + "] The group file could not be read!"
                  "\r\n\r\nThis change is shown, but not saved in it until a log-in reads it.",
                  HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONEXCLAMATION);
}

// Deleting items here never deletes devices: only a Remove does.
void CHMDeviceView::ClearTree()
{
    // DeleteAllItems sends TVN_DELETEITEM for every item, so the flag must be clear first;
    // otherwise OnDeleteItem would delete the device files.
    m_deleteRemovesData = 0;
    m_tree.DeleteAllItems();
    // Every cached handle dies with its item. Code that checks m_real for null relies on these
    // handles being reset here.
    m_root = m_real = m_virtual = m_nt = m_current = nullptr;
}

HTREEITEM CHMDeviceView::FindItem(HTREEITEM start, const std::function<bool(HTREEITEM)>& matches)
{
    // Searches depth first, testing children before the item itself. If both a parent and its
    // child match, the child is returned.
    if (start == nullptr)
        return nullptr;
    for (HTREEITEM child = m_tree.GetChildItem(start); child != nullptr; child = m_tree.GetNextSiblingItem(child)) {
        HTREEITEM found = FindItem(child, matches);
        if (found != nullptr)
            return found;
    }
    return matches(start) ? start : nullptr;
}

HTREEITEM CHMDeviceView::FindItemByLabel(HTREEITEM start, const CString& label)
{
    return FindItem(start, [&](HTREEITEM item) { return m_tree.GetItemText(item) == label; });
}

HTREEITEM CHMDeviceView::FindItemOrDeviceName(HTREEITEM start, const CString& label)
{
    return FindItem(start, [&](HTREEITEM item) {
        CString text = m_tree.GetItemText(item);
        // Device labels also match with case ignored, because device names become file names:
        // "Cam1" and "CAM1" count as the same device, while group labels must match exactly.
        return text == label || (IsDevice(ItemData(item)) && text.CompareNoCase(label) == 0);
    });
}

LRESULT CHMDeviceView::OnLoginState(WPARAM loggedIn, LPARAM)
{
    // A wParam of 1 means a log-in; any other value means a log-out, which saves before it clears.
    // Clearing first would null m_real, and SaveGroupTrees would then save nothing.
    if (loggedIn == 1) {
        BuildTree();
        return 0;
    }
    SaveGroupTrees();
    ClearTree();
    return 0;
}

LRESULT CHMDeviceView::OnDeviceReload(WPARAM, LPARAM)
{
    // The tree is rebuilt from the files without a save first, so it shows what the files hold.
    ClearTree();
    BuildTree();
    SendSelection();
    return 0;
}

LRESULT CHMDeviceView::OnDeviceRefresh(WPARAM, LPARAM)
{
    SendSelection();
    return 0;
}

// ---- Selection ----

void CHMDeviceView::SendSelection()
{
    HTREEITEM item = m_current;
    DWORD data = ItemData(item);
    int kind = KindOfData(data);
    CString label = item != nullptr ? m_tree.GetItemText(item) : CString();
    CWnd* ports = HMGetPane(HM_PANE_PORT_LIST);
    CWnd* memo = HMGetPane(HM_PANE_MEMO);
    if (item != nullptr && IsDevice(data)) {
        // The device info is reset first, so a failed read leaves empty fields rather than the
        // previous device's values. Its address goes to the port pane, so it is kept as a member.
        m_selectedDevice = DeviceInfo();
        m_selectedDevice.name = label;
        CHMDataManager::GetInstance()->ReadDeviceSection(kind, &m_selectedDevice);
        // The lParam tells the port pane which kind of device it is showing.
        LPARAM flags = kind == DEVICE_KIND_REL ? HM_PORT_FLAGS_REAL
                       : kind == DEVICE_KIND_VTL ? HM_PORT_FLAGS_VIRTUAL : HM_PORT_FLAGS_NT;
        if (ports != nullptr)
            ports->SendMessage(WM_HM_SHOW_PORTS, reinterpret_cast<WPARAM>(&m_selectedDevice), flags);
    } else if (ports != nullptr) {
        ports->SendMessage(WM_HM_CLEAR_PORTS, 0, 0);
    }
    MemoTarget target;
    target.kind = kind;
    target.deviceName = label;
    if (memo == nullptr)
        return;
    // For anything that is not a device, the memo pane is cleared and is then still sent the kind
    // and label (empty when nothing is selected). target can live on the stack because SendMessage
    // returns only after the pane has handled it.
    if (item == nullptr || !IsDevice(data))
        memo->SendMessage(WM_HM_CLEAR_MEMO, 0, 0);
    memo->SendMessage(WM_HM_SHOW_MEMO, reinterpret_cast<WPARAM>(&target), 0);
}

void CHMDeviceView::OnSelChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    // m_current follows the tree's selection through this notification; apart from this, only
    // deletes and ClearTree change it.
    const NMTREEVIEWA* tree = reinterpret_cast<const NMTREEVIEWA*>(header);
    m_current = tree->itemNew.hItem;
    SendSelection();
}

void CHMDeviceView::OnTreeClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    // Sends the memo of the current item again on a click, even when the selection does not
    // change.
    if (m_current == nullptr)
        return;
    MemoTarget target;
    DWORD data = ItemData(m_current);
    target.kind = KindOfData(data);
    target.deviceName = m_tree.GetItemText(m_current);
    CWnd* memo = HMGetPane(HM_PANE_MEMO);
    if (memo == nullptr)
        return;
    if (!IsDevice(data))
        memo->SendMessage(WM_HM_CLEAR_MEMO, 0, 0);
    memo->SendMessage(WM_HM_SHOW_MEMO, reinterpret_cast<WPARAM>(&target), 0);
}

// ---- Adding, new groups, removing ----

LRESULT CHMDeviceView::OnDeviceAdd(WPARAM device, LPARAM branch)
{
    // wParam points to a DeviceInfo that stays with the sender; a null pointer is refused.
    const DeviceInfo* added = reinterpret_cast<const DeviceInfo*>(device);
    if (added == nullptr)
        return FALSE;
    // lParam carries the branch flags that choose the kind.
    return AddDevice(*added, static_cast<DWORD>(branch));
}

BOOL CHMDeviceView::AddDevice(const DeviceInfo& device, DWORD branch)
{
    if (m_real == nullptr)
        return FALSE;
    CHMDataManager* data = CHMDataManager::GetInstance();
    CString exists;
    // One message serves both the address check and the name check.
    exists.Format("[%s/%s] Already exist!", static_cast<LPCSTR>(NameForMessage(device.name)),
                  static_cast<LPCSTR>(device.ip));
    HTREEITEM parent;
    DWORD word;
    int kind;
    if (branch & HM_NODE_REAL) {
        // A real device must also have an IP address that no stored real device uses.
        if (data->IsDeviceIpUsed(DEVICE_KIND_REL, device.ip)) {
            ::MessageBoxA(GetSafeHwnd(), exists, HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        parent = m_real;
        word = HM_NODE_REAL_DEVICE_DATA;
        kind = DEVICE_KIND_REL;
    } else if (branch & HM_NODE_VIRTUAL) {
        // Virtual and NT devices go under whichever item is current; the command handlers enable
        // adding only on a non-device item of the matching branch.
        parent = m_current;
        word = HM_NODE_VIRTUAL_DEVICE_DATA;
        kind = DEVICE_KIND_VTL;
    } else {
        parent = m_current;
        word = HM_NODE_NT_DEVICE_DATA;
        kind = DEVICE_KIND_NT;
    }
    // The name is checked against the Devices branch for every kind (device labels with case
    // ignored), whatever branch the new device joins.
    if (parent == nullptr || FindItemOrDeviceName(m_real, device.name) != nullptr) {
        ::MessageBoxA(GetSafeHwnd(), exists, HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Names come from the network too: one that cannot be a file name gets no item.
    if (!CHMDataManager::IsValidDeviceName(device.name)) {
        RefuseDeviceName(device.name, device.ip);
        return FALSE;
    }
    // The device file is written before the item is inserted, so a failed write leaves no item in
    // the tree.
    if (!StoreNewDevice(kind, device))
        return FALSE;
    HTREEITEM item = m_tree.InsertItemEx(parent, TVI_LAST, device.name, ImageOf(word), ImageOf(word), word);
    if (item == nullptr)
        return FALSE;
    m_tree.SelectItem(item);
    m_tree.Expand(item, TVE_EXPAND);
    // The new device's word is passed so that a branch whose group file was unread reports the
    // unsaved change.
    SaveGroupTrees(word);
    // Non-real devices arrive with a made-up name, so the label edit opens at once for the user to
    // rename them.
    if (kind != DEVICE_KIND_REL) {
        m_tree.SelectItem(item);
        m_tree.Expand(item, TVE_EXPAND);
        StartLabelEdit(item);
    }
    return TRUE;
}

void CHMDeviceView::ShowRealDevice(const CString& name)
{
    // Exact label match within the Devices branch only; an unknown name does nothing.
    HTREEITEM item = m_real != nullptr ? FindItemByLabel(m_real, name) : nullptr;
    if (item == nullptr)
        return;
    m_tree.EnsureVisible(item);
    m_tree.SelectItem(item);
}

// A file left without its tree item (its group file was lost) keeps the ID, password, memo and
// ports it holds; only what the device told about itself is brought up to date.
BOOL CHMDeviceView::StoreNewDevice(int kind, const DeviceInfo& device)
{
    CHMDataManager* data = CHMDataManager::GetInstance();
    DeviceInfo record;
    record.name = device.name;
    // The defaults are used only when no stored section could be read for this name.
    if (!data->ReadDeviceSection(kind, &record)) {
        record.loginId = "root";
        record.loginPassword = "tovn";
    }
    // OnTelnet reads the model field as the telnet port, so an empty model from the caller keeps
    // the stored value.
    if (!device.model.IsEmpty())
        record.model = device.model;   // a probe knows no telnet port
    // The IP, MAC and version are always replaced, even by the empty values of a hand-added
    // device.
    record.ip = device.ip;
    record.mac = device.mac;
    record.version = device.version;
    if (data->WriteDeviceSection(kind, &record))
        return TRUE;
    CString failed;
    failed.Format("[%s] The device could not be stored!", static_cast<LPCSTR>(NameForMessage(device.name)));
    ::MessageBoxA(GetSafeHwnd(), failed, HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

CString CHMDeviceView::MakeUniqueLabel(HTREEITEM branch, const CString& base)
{
    CString label = base;
    // Tries base, then base(2), base(3) and on until no exact label match exists in the branch;
    // with "New Group" and "New Group(2)" present, the result is "New Group(3)".
    for (int n = 2; FindItemByLabel(branch, label) != nullptr; ++n)
        label.Format("%s(%d)", static_cast<LPCSTR>(base), n);
    return label;
}

void CHMDeviceView::NewGroup()
{
    // The group goes under the current item. The update handler enables the command only on
    // containers.
    if (m_current == nullptr)
        return;
    DWORD data = ItemData(m_current);
    CString base;
    DWORD word;
    if (data & HM_NODE_REAL) {
        base = "New Device Group";
        word = HM_NODE_REAL_GROUP_DATA;
    } else if (data & HM_NODE_VIRTUAL) {
        base = "New Group";
        word = HM_NODE_VIRTUAL_GROUP_DATA;
    } else {
        base = "New NT Group";
        word = HM_NODE_NT_GROUP_DATA;
    }
    // The label is made unique over the whole branch, not just among the siblings.
    CString label = MakeUniqueLabel(BranchItemOfData(data), base);
    HTREEITEM item = m_tree.InsertItemEx(m_current, TVI_LAST, label, ImageOf(word), ImageOf(word), word);
    if (item == nullptr)
        return;
    m_tree.SelectItem(item);
    m_tree.Expand(item, TVE_EXPAND);
    SaveGroupTrees(word);
    StartLabelEdit(item);
}

void CHMDeviceView::RemoveCurrent(BOOL ask)
{
    // Only items flagged removable can go; ask chooses whether to prompt first.
    if (m_current == nullptr || !(ItemData(m_current) & HM_NODE_REMOVABLE))
        return;
    if (ask && ::MessageBoxA(GetSafeHwnd(), "Are you sure delete?", HM_MAIN_WINDOW_TITLE,
                             MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    // Only this delete removes devices from the data store; any later teardown keeps them.
    DWORD removed = ItemData(m_current);
    // The flag makes OnDeleteItem, which runs for the item and for each descendant, delete the
    // device files. It is cleared right away, so later deletes by moves and clears keep the files.
    m_deleteRemovesData = 1;
    // The data word was read beforehand, because the handle is invalid once DeleteItem returns.
    m_tree.DeleteItem(m_current);
    m_deleteRemovesData = 0;
    SaveGroupTrees(removed);
}

void CHMDeviceView::OnDeleteItem(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const NMTREEVIEWA* tree = reinterpret_cast<const NMTREEVIEWA*>(header);
    HTREEITEM item = tree->itemOld.hItem;
    // Any deletion invalidates the online check's name-to-item map; the map is rebuilt at the next
    // lookup.
    m_pingItemsValid = FALSE;
    if (item == m_current)
        m_current = nullptr;
    if (!m_deleteRemovesData)
        return;
    // The data word is taken from the notification, since the item is on its way out; its text is
    // still readable while this notification runs.
    DWORD data = static_cast<DWORD>(tree->itemOld.lParam);
    if (!IsDevice(data))
        return;
    // Deletes the file by kind and current label; group items delete nothing themselves, but their
    // device children each get their own notification.
    CHMDataManager::GetInstance()->DeleteDevice(KindOfData(data), m_tree.GetItemText(item));
}

// ---- Label editing ----

void CHMDeviceView::StartLabelEdit(HTREEITEM item)
{
    // Only items flagged renamable open an edit; the tree takes focus first so the edit box can
    // receive keys.
    if (item == nullptr || !(ItemData(item) & HM_NODE_RENAMABLE))
        return;
    m_tree.SetFocus();
    m_tree.EditLabel(item);
}

void CHMDeviceView::OnBeginLabelEdit(NMHDR* header, LRESULT* result)
{
    const NMTVDISPINFOA* info = reinterpret_cast<const NMTVDISPINFOA*>(header);
    *result = (ItemData(info->item.hItem) & HM_NODE_RENAMABLE) ? 0 : 1;
}

CHMDeviceView::LabelVerdict CHMDeviceView::CheckLabel(HTREEITEM item, CString* text)
{
    DWORD data = ItemData(item);
    // Group labels silently lose filtered characters, while device labels are kept as typed and
    // must pass IsValidDeviceName; for example, a group label of " a/b " becomes "ab".
    if (!IsDevice(data))
        *text = WithoutFilteredChars(*text);
    text->TrimLeft();
    text->TrimRight();
    // Empty or blank text leaves the edit open.
    if (text->IsEmpty())
        return LABEL_KEEP_EDITING;
    // Device names become file names.
    if (IsDevice(data) && !CHMDataManager::IsValidDeviceName(*text))
        return LABEL_NOT_A_NAME;
    HTREEITEM branch = BranchItemOfData(data);
    HTREEITEM other = IsDevice(data) ? FindItemOrDeviceName(branch, *text) : FindItemByLabel(branch, *text);
    // The item itself is no duplicate, so retyping a device's name with a change of case passes.
    if (other != nullptr && other != item)
        return LABEL_DUPLICATE;
    return LABEL_TAKE;
}

void CHMDeviceView::RefuseDeviceName(const CString& name, const CString& ip)
{
    CString refused;
    refused.Format("[%s/%s] This name cannot be used as a device name!", static_cast<LPCSTR>(NameForMessage(name)),
                   static_cast<LPCSTR>(ip));
    ::MessageBoxA(GetSafeHwnd(), refused, HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONEXCLAMATION);
}

// The item keeps its label. The edit has ended before: a box shown over an open edit would end it
// once more, and say it twice.
void CHMDeviceView::RefuseLabel(HTREEITEM item, LabelVerdict verdict, const CString& text)
{
    if (verdict == LABEL_DUPLICATE) {
        ::MessageBoxA(GetSafeHwnd(), "Already exist!", HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // For a refused device name, the box shows the device's stored IP, read under the label the
    // item still has.
    DWORD data = ItemData(item);
    DeviceInfo record;
    record.name = m_tree.GetItemText(item);
    CHMDataManager::GetInstance()->ReadDeviceSection(KindOfData(data), &record);
    RefuseDeviceName(text, record.ip);
}

void CHMDeviceView::ApplyLabel(HTREEITEM item, const CString& text)
{
    CString old = m_tree.GetItemText(item);
    // Unchanged text writes nothing and saves nothing.
    if (text == old)
        return;
    DWORD data = ItemData(item);
    // A device's file is renamed first; if that fails, the item keeps its old label.
    if (IsDevice(data) && !RenameDeviceFile(KindOfData(data), old, text))
        return;
    m_tree.SetItemText(item, text);
    // The online check finds items by label, so a rename invalidates its map.
    m_pingItemsValid = FALSE;
    SaveGroupTrees(data);
}

// The item and the group file follow the device file only: a rename the store refused leaves all
// three as they were.
BOOL CHMDeviceView::RenameDeviceFile(int kind, const CString& old, const CString& text)
{
    CHMDataManager* store = CHMDataManager::GetInstance();
    DeviceInfo record;
    record.name = old;
    // The section is read under the old name and written back under the new one; a failure at
    // either step shows the same box.
    if (store->ReadDeviceSection(kind, &record)) {
        record.name = text;
        if (store->UpdateDeviceSection(kind, old, &record))
            return TRUE;
    }
    CString failed;
    failed.Format("[%s] The device could not be renamed!", static_cast<LPCSTR>(NameForMessage(old)));
    ::MessageBoxA(GetSafeHwnd(), failed, HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

void CHMDeviceView::CommitLabelEdit()
{
    // Enter and outside clicks commit by reading the edit control directly rather than waiting for
    // TVN_ENDLABELEDIT, so an empty text can keep the edit open.
    HWND edit = reinterpret_cast<HWND>(m_tree.SendMessage(TVM_GETEDITCONTROL, 0, 0));
    // The selected item is taken as the one being edited.
    HTREEITEM item = m_tree.GetSelectedItem();
    if (edit == nullptr || item == nullptr)
        return;
    // Text longer than 511 bytes is cut off.
    char buffer[512] = "";
    ::GetWindowTextA(edit, buffer, sizeof buffer);
    CString text = buffer;
    LabelVerdict verdict = CheckLabel(item, &text);
    if (verdict == LABEL_KEEP_EDITING)
        return;
    // The edit is closed with its text discarded before any box appears; ApplyLabel then sets the
    // label itself.
    CancelLabelEdit();
    if (verdict == LABEL_TAKE)
        ApplyLabel(item, text);
    else
        RefuseLabel(item, verdict, text);
}

void CHMDeviceView::CancelLabelEdit()
{
    // The TVN_ENDLABELEDIT notification that TVM_ENDEDITLABELNOW sends arrives while the flag is
    // set, so OnEndLabelEdit ignores it.
    m_committing = TRUE;
    m_tree.SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
    m_committing = FALSE;
}

void CHMDeviceView::OnEndLabelEdit(NMHDR* header, LRESULT* result)
{
    *result = FALSE;
    if (m_committing)
        return;
    const NMTVDISPINFOA* info = reinterpret_cast<const NMTVDISPINFOA*>(header);
    // A null text means the user cancelled the edit.
    if (info->item.pszText == nullptr)
        return;
    CString text = info->item.pszText;
    LabelVerdict verdict = CheckLabel(info->item.hItem, &text);
    // Here, unlike in CommitLabelEdit, empty text cannot keep the edit open: the edit ends and the
    // label stays as it was.
    if (verdict == LABEL_KEEP_EDITING)
        return;
    // The edit is still on its way out: whatever the focus of a box that the change or the refusal
    // shows makes of it is not a second end.
    m_committing = TRUE;
    if (verdict == LABEL_TAKE) {
        ApplyLabel(info->item.hItem, text);
        m_committing = FALSE;
        return;
    }
    RefuseLabel(info->item.hItem, verdict, text);
    m_committing = FALSE;
}

BOOL CHMDeviceView::PreTranslateMessage(MSG* msg)
{
    // Interception happens only while a label edit box exists; otherwise messages pass through
    // unchanged.
    HWND edit = m_tree.GetSafeHwnd() ? reinterpret_cast<HWND>(m_tree.SendMessage(TVM_GETEDITCONTROL, 0, 0))
                                     : nullptr;
    if (edit == nullptr)
        return CFormView::PreTranslateMessage(msg);
    if (msg->message == WM_KEYDOWN) {
        // A forbidden key is swallowed, so a filtered character is never typed.
        if (IsForbiddenKey(msg->wParam))
            return TRUE;
        // Enter commits through CommitLabelEdit, so blank text keeps the edit open.
        if (msg->wParam == VK_RETURN) {
            CommitLabelEdit();
            return TRUE;
        }
        if (msg->wParam == VK_ESCAPE) {
            CancelLabelEdit();
            return TRUE;
        }
    }
    // A left click anywhere but the edit commits the edit and is swallowed, so it does not also
    // select or start something.
    if (msg->message == WM_LBUTTONDOWN && msg->hwnd != edit) {
        CommitLabelEdit();
        return TRUE;
    }
    // A right click outside the edit cancels the edit and is swallowed, so no context menu opens
    // over it.
    if (msg->message == WM_RBUTTONDOWN && msg->hwnd != edit) {
        CancelLabelEdit();
        return TRUE;
    }
    return CFormView::PreTranslateMessage(msg);
}

// ---- Keys, right button, context menu ----

void CHMDeviceView::OnTreeKeyDown(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const NMTVKEYDOWN* key = reinterpret_cast<const NMTVKEYDOWN*>(header);
    // Delete removes the current item after asking; F2 starts renaming. Both act only on items
    // flagged for the action.
    if (key->wVKey == VK_DELETE && (ItemData(m_current) & HM_NODE_REMOVABLE))
        RemoveCurrent(TRUE);
    else if (key->wVKey == VK_F2 && (ItemData(m_current) & HM_NODE_RENAMABLE))
        StartLabelEdit(m_current);
}

void CHMDeviceView::OnTreeRightClick(NMHDR*, LRESULT* result)
{
    *result = 1;
    // A right click during a drag cancels the drag and shows no menu.
    if (m_dragging) {
        EndDrag();
        return;
    }
    CPoint point;
    ::GetCursorPos(&point);
    CPoint local = point;
    m_tree.ScreenToClient(&local);
    UINT flags = 0;
    // The notification carries no point, so the cursor position is hit-tested.
    HTREEITEM item = m_tree.HitTest(local, &flags);
    if (item == nullptr)
        return;
    // The clicked item is selected first, so the menu commands act on it through m_current.
    if (item != m_current)
        m_tree.SelectItem(item);
    ShowContextMenu(item);
}

void CHMDeviceView::PopupOf(HTREEITEM item, UINT* menuId, int* popup)
{
    DWORD data = ItemData(item);
    *menuId = IDR_TREE_POPUP;
    // The root uses popup 2 of the main frame's menu. Within the tree's popup menu, the Devices
    // branch is told apart by its label as well as its flags and gets popup 4; real items get 1,
    // virtual items 2 and all others 3.
    if (item == m_root) {
        *menuId = IDR_MAINFRAME;
        *popup = 2;
    } else if ((data & HM_NODE_REAL) && (data & HM_NODE_CONTAINER) && m_tree.GetItemText(item) == "Devices") {
        *popup = 4;
    } else if (data & HM_NODE_REAL) {
        *popup = 1;
    } else if (data & HM_NODE_VIRTUAL) {
        *popup = 2;
    } else {
        *popup = 3;
    }
}

void CHMDeviceView::ShowContextMenu(HTREEITEM item)
{
    UINT menuId = IDR_TREE_POPUP;
    int popup = 0;
    PopupOf(item, &menuId, &popup);
    // The menu is loaded for each showing and destroyed after it; commands go to the main window
    // when one exists, or to this view when none does.
    HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(menuId));
    if (menu == nullptr)
        return;
    CPoint point;
    ::GetCursorPos(&point);
    CWnd* owner = AfxGetMainWnd();
    ::TrackPopupMenu(::GetSubMenu(menu, popup), TPM_LEFTALIGN, point.x, point.y, 0,
                     owner != nullptr ? owner->GetSafeHwnd() : GetSafeHwnd(), nullptr);
    ::DestroyMenu(menu);
}

// ---- Drag and drop ----

void CHMDeviceView::OnBeginDrag(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const NMTREEVIEWA* tree = reinterpret_cast<const NMTREEVIEWA*>(header);
    HTREEITEM item = tree->itemNew.hItem;
    // Only items flagged draggable start a drag.
    if (!(ItemData(item) & HM_NODE_DRAGGABLE))
        return;
    m_tree.SelectItem(item);
    m_dragItem = item;
    HIMAGELIST image = reinterpret_cast<HIMAGELIST>(m_tree.SendMessage(TVM_CREATEDRAGIMAGE, 0,
                                                                       reinterpret_cast<LPARAM>(item)));
    if (image == nullptr)
        return;
    delete m_dragImage;
    m_dragImage = new CImageList;
    m_dragImage->Attach(image);
    m_tree.m_pDragImage = m_dragImage;
    m_dragImage->BeginDrag(0, CPoint(0, 0));
    POINT at = tree->ptDrag;
    m_tree.ClientToScreen(&at);
    // ptDrag is in tree coordinates, but DragEnter works on the view's window, so the point is
    // converted from one to the other.
    ScreenToClient(&at);
    CImageList::DragEnter(GetSafeHwnd(), at);
    m_dragging = TRUE;
    // The capture routes the button-up to this view even over the tree; the cursor is hidden while
    // the image stands in for it.
    SetCapture();
    ::ShowCursor(FALSE);
    m_dropTarget = nullptr;
    m_ctrlHeld = FALSE;
    // DragTick moves the image every 25 ms and scrolls the tree; OnMouseMove plays no part in
    // this.
    m_scrollTimer = SetTimer(HM_TIMER_DRAG_SCROLL, 25, nullptr);
}

void CHMDeviceView::DragTick()
{
    CPoint point;
    ::GetCursorPos(&point);
    CPoint inTree = point;
    m_tree.ScreenToClient(&inTree);
    UINT flags = 0;
    HTREEITEM item = m_tree.HitTest(inTree, &flags);
    CRect client;
    m_tree.GetClientRect(&client);
    if (item != nullptr) {
        // The drag image is hidden while the tree redraws, so no trail of it is left on screen.
        if (item != m_dropTarget) {
            CImageList::DragShowNolock(FALSE);
            m_tree.EnsureVisible(item);
            m_tree.SelectDropTarget(item);
            m_dropTarget = item;
            CImageList::DragShowNolock(TRUE);
        }
    } else {
        CImageList::DragShowNolock(FALSE);
        // Beyond a 10-pixel margin above or below, the tree scrolls one line per tick; for
        // example, with the cursor 11 pixels above the top, it scrolls up a line every 25 ms while
        // lines remain above.
        if (inTree.y < client.top - 10 && m_tree.GetScrollPos(SB_VERT) > 0)
            m_tree.SendMessage(WM_VSCROLL, SB_LINEUP, 0);
        else if (inTree.y > client.bottom + 10)
            m_tree.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        else if (inTree.x < client.left && m_tree.GetScrollPos(SB_HORZ) > 0)
            m_tree.SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
        else if (inTree.x > client.right)
            m_tree.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
        CImageList::DragShowNolock(TRUE);
    }
    // One press, one toggle: held down, Ctrl would flip the target at every tick.
    BOOL ctrl = ::GetKeyState(VK_CONTROL) < 0;
    if (!ctrl) {
        m_ctrlHeld = FALSE;
    } else if (!m_ctrlHeld && m_dropTarget != nullptr) {
        m_tree.Expand(m_dropTarget, TVE_TOGGLE);
        m_ctrlHeld = TRUE;
    }
    CPoint inView = point;
    ScreenToClient(&inView);
    CImageList::DragMove(inView);
}

void CHMDeviceView::EndDrag()
{
    // Safe to call twice; only the first call tears down the drag.
    if (!m_dragging)
        return;
    m_dragging = FALSE;
    KillTimer(HM_TIMER_DRAG_SCROLL);
    ::ReleaseCapture();
    ::ShowCursor(TRUE);
    CImageList::DragLeave(GetSafeHwnd());
    CImageList::EndDrag();
    // The tree's pointer is cleared before the image is deleted, so it never points at freed
    // memory.
    m_tree.m_pDragImage = nullptr;
    delete m_dragImage;
    m_dragImage = nullptr;
    m_tree.SelectDropTarget(nullptr);
    if (m_dragItem != nullptr) {
        // The dragged item is selected again after the drop highlight is removed.
        m_tree.SelectItem(m_dragItem);
        m_tree.EnsureVisible(m_dragItem);
    }
}

void CHMDeviceView::OnMouseMove(UINT flags, CPoint point)
{
    CFormView::OnMouseMove(flags, point);
}

void CHMDeviceView::OnLButtonUp(UINT flags, CPoint point)
{
    CFormView::OnLButtonUp(flags, point);
    if (!m_dragging)
        return;
    HTREEITEM dragged = m_dragItem;
    HTREEITEM target = m_dropTarget;
    EndDrag();
    // A drop on nothing or on the dragged item itself is ignored.
    if (target == nullptr || target == dragged)
        return;
    DWORD from = ItemData(dragged), to = ItemData(target);
    const DWORD branches = HM_NODE_REAL | HM_NODE_VIRTUAL | HM_NODE_NT;
    // Moves stay within one branch kind and go only onto containers; for example, a virtual device
    // dropped on a real group does nothing.
    if ((from & branches) != (to & branches) || !(to & HM_NODE_CONTAINER))
        return;
    MoveBranch(dragged, target);
}

void CHMDeviceView::OnRButtonDown(UINT flags, CPoint point)
{
    if (m_dragging) {
        EndDrag();
        return;
    }
    CFormView::OnRButtonDown(flags, point);
}

void CHMDeviceView::MoveBranch(HTREEITEM dragged, HTREEITEM target)
{
    // A drop onto the item's current parent changes nothing.
    if (m_tree.GetParentItem(dragged) == target)
        return;
    if (m_tree.IsInBranch(target, dragged)) {
        ::MessageBoxA(GetSafeHwnd(), "invalid drag & drop : destination can't be a child of source (infinite loop)",
                      "cancelled", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The branch is copied under the target and the original is then deleted with data removal
    // off, so no device file is touched.
    HTREEITEM copy = m_tree.CopyBranch(target, dragged);
    if (copy == nullptr)
        return;
    // Selecting the copy first updates m_current, so deleting the original does not null it.
    m_tree.SelectItem(copy);
    m_tree.EnsureVisible(copy);
    m_deleteRemovesData = 0;
    m_tree.DeleteItem(dragged);
    // If the NT branch itself was moved, m_nt follows its copy, or later saves would use a dead
    // handle.
    if (dragged == m_nt)
        m_nt = copy;
    SaveGroupTrees(ItemData(copy));
}

// ---- Online check ----

void CHMDeviceView::SetPingTimer(DWORD period)
{
    // Any running timer is stopped first. A period of 0, as OnPingCheckChanged passes to turn the
    // check off, leaves it stopped.
    KillTimer(HM_TIMER_PING_CHECK);
    m_pingPeriod = 0;
    if (period <= HM_PING_PERIOD_FLOOR)
        return;
    // m_pingPeriod records the period only when a timer is running.
    if (SetTimer(HM_TIMER_PING_CHECK, period, nullptr) != 0)
        m_pingPeriod = period;
}

LRESULT CHMDeviceView::OnPingCheckChanged(WPARAM on, LPARAM period)
{
    SetPingTimer(on == 1 ? static_cast<DWORD>(period) : 0);
    return 0;
}

void CHMDeviceView::CollectPingItems(HTREEITEM item)
{
    for (HTREEITEM child = m_tree.GetChildItem(item); child != nullptr; child = m_tree.GetNextSiblingItem(child))
        CollectPingItems(child);
    // The order of FindItemByLabel: the first item that it would find keeps the label.
    m_pingItems.emplace(std::string(m_tree.GetItemText(item)), item);
}

HTREEITEM CHMDeviceView::PingItem(const CString& name)
{
    if (!m_pingItemsValid) {
        m_pingItems.clear();
        // Only the Devices branch is mapped, including the NT branch under it.
        if (m_real != nullptr)
            CollectPingItems(m_real);
        m_pingItemsValid = TRUE;
    }
    auto found = m_pingItems.find(std::string(name));
    return found != m_pingItems.end() ? found->second : nullptr;
}

// A result looks its address up in the run's own list; the data store is read once per run.
LRESULT CHMDeviceView::OnPingResult(WPARAM, LPARAM text)
{
    // lParam is a CString allocated by the sender and handed over; the unique_ptr frees it on
    // every return path.
    std::unique_ptr<CString> result(reinterpret_cast<CString*>(text));
    if (result == nullptr || result->GetLength() < 3 || m_real == nullptr)
        return 0;
    char answer = (*result)[0];
    // The expected form is a digit, a space, then an address: "1 …" sets image 3 and "0 …" sets
    // image 10. Any other form is dropped.
    if ((answer != '0' && answer != '1') || (*result)[1] != ' ')
        return 0;
    CString address = result->Mid(2);
    int image = answer == '1' ? 3 : 10;
    // Every device in this run with the answering address is updated, so two devices sharing an IP
    // change together.
    for (const DeviceInfo& device : m_pingCheck.RunDevices()) {
        if (device.ip != address)
            continue;
        HTREEITEM item = PingItem(device.name);
        if (item != nullptr)
            m_tree.SetItemImage(item, image, image);
    }
    return 0;
}

LRESULT CHMDeviceView::OnPingDone(WPARAM, LPARAM)
{
    // The end of a run needs no work, since each result was applied as it arrived.
    return 0;
}

void CHMDeviceView::OnTimer(UINT_PTR timerId)
{
    if (timerId == HM_TIMER_PING_CHECK) {
        // Ticks while logged out or before a build start no run.
        if (!IsLoggedIn() || m_real == nullptr)
            return;
        // Item handles may have changed since the last run, so the name map is rebuilt on the
        // first result.
        m_pingItemsValid = FALSE;
        m_pingCheck.StartRun(GetSafeHwnd());
        return;
    }
    if (timerId == HM_TIMER_DRAG_SCROLL) {
        if (m_dragging)
            DragTick();
        return;
    }
    CFormView::OnTimer(timerId);
}

// ---- Commands ----

void CHMDeviceView::OnNewGroup()
{
    NewGroup();
}

void CHMDeviceView::OnRename()
{
    if (m_current == nullptr)
        return;
    // Reselects the current item before editing, since CommitLabelEdit treats the selected item as
    // the one being edited.
    m_tree.SelectItem(m_current);
    StartLabelEdit(m_current);
}

void CHMDeviceView::OnRemove()
{
    RemoveCurrent(TRUE);
}

void CHMDeviceView::OnAddVirtualDevice()
{
    DeviceInfo device;
    // The name is made unique over the whole tree, but the device is placed under the current
    // item.
    device.name = MakeUniqueLabel(m_root, "New Virtual Device");
    AddDevice(device, HM_NODE_VIRTUAL);
}

void CHMDeviceView::OnAddNtDevice()
{
    DeviceInfo device;
    // The NT name needs to be unique only within the Devices branch, where AddDevice checks names.
    device.name = MakeUniqueLabel(m_real, "New NT Device");
    AddDevice(device, HM_NODE_NT);
}

void CHMDeviceView::OnMemo()
{
    if (m_current == nullptr || !IsDevice(ItemData(m_current)))
        return;
    MemoTarget target;
    target.kind = KindOfData(ItemData(m_current));
    target.deviceName = m_tree.GetItemText(m_current);
    CHMMemoDlg dialog(AfxGetMainWnd());
    dialog.SetTarget(target);
    dialog.DoModal();
    // Refreshes the memo pane after the dialog closes, so its edits show.
    if (CWnd* memo = HMGetPane(HM_PANE_MEMO))
        memo->SendMessage(WM_HM_SHOW_MEMO, reinterpret_cast<WPARAM>(&target), 0);
}

// The real device of the current item; FALSE, with the not-found message, when its file is gone.
BOOL CHMDeviceView::ReadCurrentDevice(DeviceInfo* device)
{
    if (m_current == nullptr)
        return FALSE;
    // The item is always read as a real device; the commands that use it are enabled only for real
    // devices.
    device->name = m_tree.GetItemText(m_current);
    if (CHMDataManager::GetInstance()->ReadDeviceSection(DEVICE_KIND_REL, device))
        return TRUE;
    ::MessageBoxA(GetSafeHwnd(), CString("[") + NameForMessage(device->name) + "]" + "Device not found!", HM_MAIN_WINDOW_TITLE,
                  MB_OK | MB_ICONINFORMATION);
    return FALSE;
}

void CHMDeviceView::OnTelnet()
{
    DeviceInfo device;
    if (!ReadCurrentDevice(&device))
        return;
    // A port stored before ports were checked falls back to the telnet default, not without a word.
    if (!device.model.IsEmpty() && !IsPortText(device.model)) {
        CString note;
        note.Format("[%s] Stored telnet port \"%s\" is not a port: connecting to %d", static_cast<LPCSTR>(device.name),
                    static_cast<LPCSTR>(device.model), device.TelnetPort());
        CHMDataManager::GetInstance()->WriteLog(note);
    }
    ConnectRequest request;
    // The request lives on the stack; SendMessage returns only after the console pane has handled
    // it.
    request.Set(device.ip, "Configure Telnet", device.TelnetPort());
    if (CWnd* console = HMGetPane(HM_PANE_CONSOLE))
        console->SendMessage(WM_HM_CONNECT_PORT, reinterpret_cast<WPARAM>(&request), 0);
}

void CHMDeviceView::OnGetParameters()
{
    if (!IsLoggedIn())
        return;
    CHMDeviceGetParametersDlg dialog(AfxGetMainWnd());
    dialog.DoModal();
}

void CHMDeviceView::OnGetParametersManual()
{
    if (!IsLoggedIn())
        return;
    CHMDeviceGetParametersByManualDlg dialog(AfxGetMainWnd());
    // With nothing selected, the dialog gets an empty name.
    dialog.SetDeviceName(m_current != nullptr ? m_tree.GetItemText(m_current) : CString());
    dialog.DoModal();
}

void CHMDeviceView::OnProbe()
{
    CHMDeviceProbeDlg dialog(AfxGetMainWnd());
    dialog.DoModal();
    // Resends the selection, so the panes show anything the probe stored.
    SendSelection();
}

// Enabled while logged in, as the other probes are.
void CHMDeviceView::OnProbeRange()
{
    CHMDeviceProbeRange dialog(AfxGetMainWnd());
    dialog.DoModal();
}

void CHMDeviceView::OnProbeManual()
{
    CHMDeviceManualProbeDlg dialog(AfxGetMainWnd());
    dialog.DoModal();
}

void CHMDeviceView::OnConnectAll()
{
    if (CWnd* ports = HMGetPane(HM_PANE_PORT_LIST))
        ports->SendMessage(WM_HM_CONNECT_ALL, 0, 0);
}

void CHMDeviceView::OnIdPassword()
{
    if (m_current == nullptr)
        return;
    CHMDeviceIdPasswordDlg dialog(AfxGetMainWnd());
    dialog.SetDeviceName(m_tree.GetItemText(m_current));
    dialog.DoModal();
}

// The dialog is the command's for the whole run: it lives on this stack, not on its own.
void CHMDeviceView::OnChangeIp()
{
    DeviceInfo device;
    if (!ReadCurrentDevice(&device))
        return;
    CHMChangeDeviceDlg dialog(AfxGetMainWnd());
    dialog.SetDevice(device.name, device.ip);
    dialog.DoModal();
}

void CHMDeviceView::OnAddPort()
{
    CHMDeviceVirtualAddPortDlg dialog(AfxGetMainWnd());
    // With nothing selected, the dialog gets no initial name.
    if (m_current != nullptr)
        dialog.SetInitialName(m_tree.GetItemText(m_current));
    dialog.DoModal();
}

void CHMDeviceView::OnAddServer()
{
    CHMDeviceNtAddServerDlg dialog(AfxGetMainWnd());
    dialog.DoModal();
}

void CHMDeviceView::OnWebHttp()
{
    OpenWebInterface("http://");
}

void CHMDeviceView::OnWebHttps()
{
    OpenWebInterface("https://");
}

void CHMDeviceView::OpenWebInterface(LPCSTR scheme)
{
    CString notice;
    notice.LoadString(IDS_WEB_NOTICE);
    ::MessageBoxA(GetSafeHwnd(), notice, HM_MAIN_WINDOW_TITLE, MB_OK | MB_ICONINFORMATION);
    DeviceInfo device;
    if (!ReadCurrentDevice(&device))
        return;
    // The URL is just the scheme and the stored IP, with no port or path.
    CString url = CString(scheme) + device.ip;
    // The address is the user's text: as one argument, whatever it holds.
    ::ShellExecuteA(nullptr, "open", "iexplore.exe", QuoteCommandArgument(url), nullptr, SW_SHOWDEFAULT);
    // Each opening is logged with this station's address, which is empty when the lookup fails.
    CHMDataManager::GetInstance()->WriteLog("Access by [" + StationAddress() + "] to " + url);
}

// The first address of this station's host name, or an empty text.
CString CHMDeviceView::StationAddress()
{
    WSADATA data;
    // Winsock is started and cleaned up around the lookup. Startups are counted, so this pair
    // leaves other Winsock users running.
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return CString();
    CString address;
    char host[256] = "";
    if (::gethostname(host, sizeof host) == 0) {
        const hostent* entry = ::gethostbyname(host);
        // Only an IPv4 first address is used; an IPv6-only host gives an empty text.
        if (entry != nullptr && entry->h_addrtype == AF_INET && entry->h_addr_list[0] != nullptr) {
            in_addr first;
            memcpy(&first, entry->h_addr_list[0], sizeof first);
            // inet_ntoa returns a static buffer, so its text is copied into the CString before
            // WSACleanup.
            address = ::inet_ntoa(first);
        }
    }
    ::WSACleanup();
    return address;
}

void CHMDeviceView::OnUpdateAddVirtual(CCmdUI* cmdUI)
{
    DWORD data = ItemData(m_current);
    // Enabled only on a non-device item of the groups branch, matching AddDevice's use of
    // m_current as the parent.
    cmdUI->Enable(IsLoggedIn() && m_current != nullptr && !IsDevice(data) && (data & HM_NODE_VIRTUAL));
}

void CHMDeviceView::OnUpdateAddNt(CCmdUI* cmdUI)
{
    DWORD data = ItemData(m_current);
    // The same rule for the NT branch.
    cmdUI->Enable(IsLoggedIn() && m_current != nullptr && !IsDevice(data) && (data & HM_NODE_NT));
}

void CHMDeviceView::OnUpgradeFirmware()
{
    // The dialog itself lists the real devices to upgrade; the menu entry is gated by log-in
    // alone.
    CHMDeviceUpgradeFirmwareDlg dialog(AfxGetMainWnd());
    dialog.DoModal();
}

// The command's object lives for the modal run; the dialog never frees itself.
void CHMDeviceView::OnOnlineCheck()
{
    // Checked again here, since a command can arrive without its update handler having run.
    if (!IsLoggedIn())
        return;
    CHMDeviceStatusCheckDlg dialog(AfxGetMainWnd());
    dialog.DoModal();
}

void CHMDeviceView::OnUpdateLoggedIn(CCmdUI* cmdUI)
{
    cmdUI->Enable(IsLoggedIn());
}

void CHMDeviceView::OnUpdateNewGroup(CCmdUI* cmdUI)
{
    // New groups need a container, which includes the branch items.
    cmdUI->Enable(IsLoggedIn() && (ItemData(m_current) & HM_NODE_CONTAINER));
}

void CHMDeviceView::OnUpdateRename(CCmdUI* cmdUI)
{
    cmdUI->Enable(IsLoggedIn() && (ItemData(m_current) & HM_NODE_RENAMABLE));
}

void CHMDeviceView::OnUpdateRemove(CCmdUI* cmdUI)
{
    cmdUI->Enable(IsLoggedIn() && (ItemData(m_current) & HM_NODE_REMOVABLE));
}

void CHMDeviceView::OnUpdateDevice(CCmdUI* cmdUI)
{
    cmdUI->Enable(IsLoggedIn() && IsDevice(ItemData(m_current)));
}

void CHMDeviceView::OnUpdateRealDevice(CCmdUI* cmdUI)
{
    DWORD data = ItemData(m_current);
    // Only real devices have addresses for telnet, the web and IP changes.
    cmdUI->Enable(IsLoggedIn() && IsDevice(data) && (data & HM_NODE_REAL));
}
