/*
 * Reads memos from the data store and shows them, read-only, in a pane. Other panes send
 * WM_HM_SHOW_MEMO with a MemoTarget pointer, which the view copies and then reads through
 * HMReadMemo. WM_HM_MEMO_REFRESH rereads the same target, and a logout or WM_HM_CLEAR_MEMO empties
 * both the target and the text. The memo dialog uses the same HMReadMemo to load a memo and to
 * check that a save took.
 */
#include "manager/devices/HMMemoView.h"

#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMDeviceMessages.h"
#include "res/HollixManager/resource.h"

IMPLEMENT_DYNCREATE(CHMMemoView, CFormView)

BEGIN_MESSAGE_MAP(CHMMemoView, CFormView)
    ON_MESSAGE(WM_HM_MEMO_LOGIN_STATE, &CHMMemoView::OnLoginState)
    ON_MESSAGE(WM_HM_SHOW_MEMO, &CHMMemoView::OnShowMemo)
    ON_MESSAGE(WM_HM_CLEAR_MEMO, &CHMMemoView::OnClearMemo)
    ON_MESSAGE(WM_HM_MEMO_REFRESH, &CHMMemoView::OnRefreshMemo)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL HMReadMemo(const MemoTarget& target, DeviceInfo* device, PortInfo* port, CString* memo)
{
    CHMDataManager* data = CHMDataManager::GetInstance();
    // A device memo comes from the device section found by name, a port memo from the port found
    // by its title. Each record is reset first, so no field of an earlier read outlives a failed
    // one.
    if (!target.IsPortMemo()) {
        *device = DeviceInfo();
        device->name = target.deviceName;
        if (!data->ReadDeviceSection(target.DeviceKind(), device))
            return FALSE;
        *memo = device->memo;
        return TRUE;
    }
    port->Reset();
    port->porttitle = target.portTitle;
    if (!data->ReadPort(target.DeviceKind(), target.deviceName, port))
        return FALSE;
    *memo = port->memo;
    return TRUE;
}

CHMMemoView::CHMMemoView() : CFormView(IDD_MEMO_VIEW)
{
}

CHMMemoView::~CHMMemoView() = default;

void CHMMemoView::DoDataExchange(CDataExchange* dx)
{
    CFormView::DoDataExchange(dx);
    DDX_Control(dx, IDC_MEMO_EDIT, m_edit);
    DDX_Control(dx, IDC_MEMO_PANE_LEFT, m_left);
    DDX_Control(dx, IDC_MEMO_PANE_RIGHT, m_right);
}

void CHMMemoView::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    m_font.CreateFont(12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "굴림체");
    m_edit.SetFont(&m_font);
    m_edit.SetTextColor(0x9A4A18);
    m_edit.SetBkColor(0xF5E4DA);
    m_left.ShowWindow(SW_SHOW);
    m_right.ShowWindow(SW_SHOW);
    m_edit.ShowWindow(SW_SHOW);
    CRect client;
    GetClientRect(&client);
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
}

void CHMMemoView::OnSize(UINT type, int cx, int cy)
{
    CFormView::OnSize(type, cx, cy);
    // WM_SIZE can arrive before DDX has attached the edit box.
    if (m_edit.GetSafeHwnd() == nullptr)
        return;
    // The edit box sits 10 pixels from the left and 25 from the top. A view narrower or lower than
    // that gives it a size of 0, never a negative one.
    int width = cx - 10;
    int height = cy - 25;
    m_edit.MoveWindow(10, 25, width > 0 ? width : 0, height > 0 ? height : 0, TRUE);
}

// The pane only shows memos: no key reaches its edit box.
BOOL CHMMemoView::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && m_edit.GetSafeHwnd() != nullptr && msg->hwnd == m_edit.GetSafeHwnd())
        return TRUE;
    return CFormView::PreTranslateMessage(msg);
}

CString CHMMemoView::GetShownText()
{
    CString text;
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.GetWindowText(text);
    return text;
}

void CHMMemoView::Clear()
{
    m_target.Clear();
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.SetWindowText("");
}

void CHMMemoView::ShowMemo()
{
    CString memo;
    // When the read fails, the text already shown stays in the box.
    if (!HMReadMemo(m_target, &m_device, &m_port, &memo))
        return;
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.SetWindowText(MemoFromStored(memo));
}

LRESULT CHMMemoView::OnLoginState(WPARAM loggedIn, LPARAM)
{
    if (loggedIn == 0)
        Clear();
    return 0;
}

LRESULT CHMMemoView::OnShowMemo(WPARAM target, LPARAM)
{
    // The pointer is only valid during this sent message, so the target is copied before it is
    // read.
    const MemoTarget* shown = reinterpret_cast<const MemoTarget*>(target);
    if (shown == nullptr)
        return 0;
    m_target = *shown;
    ShowMemo();
    return 0;
}

LRESULT CHMMemoView::OnClearMemo(WPARAM, LPARAM)
{
    Clear();
    return 0;
}

LRESULT CHMMemoView::OnRefreshMemo(WPARAM, LPARAM)
{
    ShowMemo();
    return 0;
}
