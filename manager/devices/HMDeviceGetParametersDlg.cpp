/*
 * Lists the real devices with a tick box per row and runs a parameter fetch for the ticked ones on
 * a worker thread. Start copies the ticked records into a worker, starts the thread suspended and
 * only releases it once m_thread and m_running are set. The worker reports back through messages
 * posted to this window: log lines and a summary as CString objects made with new, which the
 * handlers free, and bare progress positions. Done waits for the thread, frees the worker and asks
 * the device tree to refresh. Closing or destroying mid-run goes through StopWorker, which signals
 * m_stop, waits, and frees any texts still queued.
 */
#include "manager/devices/HMDeviceGetParametersDlg.h"

#include "manager/common/HMPaneHost.h"
#include "manager/common/ThreadStop.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMGetParametersWorker.h"
#include "res/HollixManager/ParametersRes.h"
#include "res/HollixManager/resource.h"

namespace {

// Long enough for the worker to end its client and finish the data store step it is in.
const DWORD kStopWait = 15000;

// Column indexes, used both as InsertColumn positions and as SetItemText subitems; COLUMN_NAME is
// also the header item that carries the tick picture.
enum Column { COLUMN_NAME, COLUMN_IP, COLUMN_MAC, COLUMN_VERSION };

} // namespace

BEGIN_MESSAGE_MAP(CHMDeviceGetParametersDlg, CHMMenuDialog)
    ON_WM_DESTROY()
    ON_STN_CLICKED(IDC_GP_START, &CHMDeviceGetParametersDlg::OnStart)
    ON_STN_CLICKED(IDC_GP_CLOSE, &CHMDeviceGetParametersDlg::OnCloseButton)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_GP_DEVICE_LIST, &CHMDeviceGetParametersDlg::OnColumnClick)
    ON_MESSAGE(WM_HM_WORKER_LOG, &CHMDeviceGetParametersDlg::OnWorkerLog)
    ON_MESSAGE(WM_HM_WORKER_PROGRESS, &CHMDeviceGetParametersDlg::OnWorkerProgress)
    ON_MESSAGE(WM_HM_WORKER_DONE, &CHMDeviceGetParametersDlg::OnWorkerDone)
END_MESSAGE_MAP()

CHMDeviceGetParametersDlg::CHMDeviceGetParametersDlg(CWnd* parent)
    : CHMMenuDialog(IDD_GET_PARAMETERS, IDB_GET_PARAMETERS_FACE, parent)
{
}

// Stops and waits for the thread before m_worker, the object the thread runs on, is destroyed with
// the dialog; after OnDestroy has run, only the reset is left to do.
CHMDeviceGetParametersDlg::~CHMDeviceGetParametersDlg()
{
    StopWorker();
}

void CHMDeviceGetParametersDlg::DoDataExchange(CDataExchange* dx)
{
    CHMMenuDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_GP_DEVICE_LIST, m_list);
    DDX_Control(dx, IDC_GP_LOG, m_log);
    DDX_Control(dx, IDC_GP_PROGRESS, m_progress);
}

BOOL CHMDeviceGetParametersDlg::OnInitDialog()
{
    CHMMenuDialog::OnInitDialog();
    SetUpButton(m_start, IDC_GP_START, IDB_PARAMETERS_START, IDB_PARAMETERS_START_HOVER,
                IDB_PARAMETERS_START_PRESSED, IDB_PARAMETERS_START_DISABLED);
    SetUpButton(m_close, IDC_GP_CLOSE, IDB_CLOSE, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED, IDB_CLOSE_DISABLED);
    // The pictures show from the start, not only once the mouse has passed over them.
    m_start.SetDisabled(FALSE);
    m_close.SetDisabled(FALSE);
    // LVS_EX_CHECKBOXES gives the list the state image list that ShowHeaderCheck borrows for the
    // header, so this must come before that call.
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_list.InsertColumn(COLUMN_NAME, "DeviceName", LVCFMT_LEFT, 130);
    m_list.InsertColumn(COLUMN_IP, "IP Address", LVCFMT_LEFT, 105);
    m_list.InsertColumn(COLUMN_MAC, "MAC Address", LVCFMT_LEFT, 120);
    m_list.InsertColumn(COLUMN_VERSION, "Version", LVCFMT_LEFT, 80);
    ShowHeaderCheck(FALSE);
    // The 0 to 100 range holds only until OnStart sets the range from the number of ticked
    // devices.
    m_progress.SetPos(0);
    m_progress.SetRange(0, 100);
    m_progress.SetBarColor(RGB(230, 112, 23));
    m_progress.SetBgColor(RGB(130, 130, 130));
    m_progress.SetTextColor(RGB(250, 250, 250));
    FillDeviceList();
    return TRUE;
}

// Rows and m_devices are appended in the same order and null entries are skipped for both, so row
// i always matches m_devices[i], which TickedDevices relies on; each record is copied so the
// dialog keeps its own after FreeDeviceList is called on the fetched list.
void CHMDeviceGetParametersDlg::FillDeviceList()
{
    CPtrList devices;
    CHMDataManager::GetInstance()->GetDeviceList(DEVICE_KIND_REL, &devices);
    for (POSITION at = devices.GetHeadPosition(); at;) {
        const DeviceInfo* device = static_cast<DeviceInfo*>(devices.GetNext(at));
        if (device == nullptr)
            continue;
        int row = m_list.InsertItem(m_list.GetItemCount(), device->name);
        m_list.SetItemText(row, COLUMN_IP, device->ip);
        m_list.SetItemText(row, COLUMN_MAC, device->mac);
        m_list.SetItemText(row, COLUMN_VERSION, device->version);
        m_devices.push_back(*device);
    }
    CHMDataManager::FreeDeviceList(&devices);
}

// The first column's header shows the tick that a click on it gives or takes from every row.
void CHMDeviceGetParametersDlg::ShowHeaderCheck(BOOL ticked)
{
    HWND header = m_list.GetHeaderCtrlHandle();
    HIMAGELIST checks = reinterpret_cast<HIMAGELIST>(m_list.SendMessage(LVM_GETIMAGELIST, LVSIL_STATE, 0));
    // Without a header or a state image list the header is left unchanged.
    if (header == nullptr || checks == nullptr)
        return;
    ::SendMessageA(header, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(checks));
    HDITEMA item = {};
    item.mask = HDI_FORMAT | HDI_IMAGE;
    item.fmt = HDF_LEFT | HDF_STRING | HDF_IMAGE;
    // In the check box state list, image 0 is the empty box and 1 the ticked one; HDF_STRING keeps
    // the column title beside the picture.
    item.iImage = ticked ? 1 : 0;
    ::SendMessageA(header, HDM_SETITEMA, COLUMN_NAME, reinterpret_cast<LPARAM>(&item));
}

void CHMDeviceGetParametersDlg::OnColumnClick(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const NMLISTVIEW* click = reinterpret_cast<const NMLISTVIEW*>(header);
    // Only the first column's header toggles, and not while a run is going.
    if (click->iSubItem != COLUMN_NAME || m_running)
        return;
    // The toggle follows the header's own state, not the rows: if rows were ticked by hand and the
    // header shows empty, one click ticks every row.
    m_allTicked = !m_allTicked;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        ListView_SetCheckState(m_list.GetSafeHwnd(), row, m_allTicked);
    ShowHeaderCheck(m_allTicked);
}

std::vector<DeviceInfo> CHMDeviceGetParametersDlg::TickedDevices()
{
    std::vector<DeviceInfo> ticked;
    // Bounded by both the row count and m_devices; the copies come back in row order.
    for (int row = 0; row < m_list.GetItemCount() && row < static_cast<int>(m_devices.size()); ++row) {
        if (ListView_GetCheckState(m_list.GetSafeHwnd(), row))
            ticked.push_back(m_devices[row]);
    }
    return ticked;
}

// Grays or restores the system menu's Close while a run is going.
void CHMDeviceGetParametersDlg::SetCloseBox(BOOL enabled)
{
    CMenu* menu = GetSystemMenu(FALSE);
    if (menu != nullptr)
        menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void CHMDeviceGetParametersDlg::OnStart()
{
    if (m_running)
        return;
    std::vector<DeviceInfo> ticked = TickedDevices();
    // With nothing ticked, Start does nothing and shows no message.
    if (ticked.empty())
        return;
    m_start.SetDisabled(TRUE);
    // The message box is modal, so the thread is only made after the user dismisses it.
    ShowMessage("This work takes a few minutes!\r\nPlease wait...", MB_OK | MB_ICONINFORMATION);
    m_log.SetWindowText("");
    // Each ticked device counts for two steps of the bar: 3 devices give a range of 0 to 6, and
    // OnWorkerDone moves the bar to the end.
    m_progressEnd = static_cast<int>(ticked.size()) * 2;
    m_progress.SetRange(0, m_progressEnd);
    m_progress.SetPos(0);
    // Manual reset and initially clear: once StopWorker sets it, it stays set for every later
    // check.
    m_stop = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_worker.reset(new CHMGetParametersWorker(GetSafeHwnd(), m_stop, ticked));
    DWORD id = 0;
    m_thread = ::CreateThread(nullptr, 0, WorkerThread, m_worker.get(), CREATE_SUSPENDED, &id);
    // If the thread cannot be made, the worker is freed and Start is enabled again, so the user
    // can retry.
    if (m_thread == nullptr) {
        m_worker.reset();
        m_start.SetDisabled(FALSE);
        return;
    }
    m_running = TRUE;
    ::ResumeThread(m_thread);
    SetCloseBox(FALSE);
}

DWORD WINAPI CHMDeviceGetParametersDlg::WorkerThread(LPVOID param)
{
    // The worker object is owned by m_worker and is freed only after this thread has been waited
    // for, in OnWorkerDone or StopWorker.
    static_cast<CHMGetParametersWorker*>(param)->Run();
    return 0;
}

LRESULT CHMDeviceGetParametersDlg::OnWorkerLog(WPARAM, LPARAM line)
{
    // Owning the text at once frees it on every return, including when the log control is already
    // gone.
    std::unique_ptr<CString> text(reinterpret_cast<CString*>(line));
    if (text == nullptr || m_log.GetSafeHwnd() == nullptr)
        return 0;
    // An empty selection at the end, then replaced, appends the line and keeps the earlier text;
    // no line break is added here.
    int end = m_log.GetWindowTextLength();
    m_log.SetSel(end, end);
    m_log.ReplaceSel(*text);
    return 0;
}

LRESULT CHMDeviceGetParametersDlg::OnWorkerProgress(WPARAM position, LPARAM)
{
    m_progress.SetPos(static_cast<int>(position));
    return 0;
}

LRESULT CHMDeviceGetParametersDlg::OnWorkerDone(WPARAM, LPARAM summary)
{
    std::unique_ptr<CString> text(reinterpret_cast<CString*>(summary));
    if (m_thread != nullptr) {
        // The done message can arrive while the thread is still ending, so the handle is waited on
        // without limit before it is closed and the worker freed.
        HMWaitServingSends(m_thread, INFINITE);
        ::CloseHandle(m_thread);
        m_thread = nullptr;
    }
    m_worker.reset();
    m_progress.SetPos(m_progressEnd);
    m_start.SetDisabled(FALSE);
    // Without a summary, only the closing line is shown.
    ShowMessage((text != nullptr ? *text : CString()) + "\r\nEnd the get parameters!", MB_OK | MB_ICONINFORMATION);
    IHMPaneHost* host = HMGetPaneHost();
    // View 1 is the device tree.
    CWnd* tree = host != nullptr ? host->GetView(1) : nullptr;
    if (tree != nullptr && tree->GetSafeHwnd() != nullptr)
        tree->SendMessage(WM_HM_DEVICE_REFRESH, 0, 0);
    SetCloseBox(TRUE);
    // The running flag is cleared last, after the tree refresh and the Close box have been
    // restored.
    m_running = FALSE;
    return 0;
}

void CHMDeviceGetParametersDlg::OnCloseButton()
{
    // While running, answering anything but Yes keeps the dialog and the work going.
    if (m_running && ShowMessage("Present work is afoot.\nDo you end compulsorily?", MB_YESNO) != IDYES)
        return;
    StopWorker();
    EndDialog(IDCANCEL);
}

void CHMDeviceGetParametersDlg::StopWorker()
{
    if (m_thread != nullptr) {
        HANDLE stop = m_stop;
        // The stop event is copied into the callback by value, since m_stop is cleared right
        // after; kStopWait bounds the wait.
        HMStopThread(m_thread, [stop] { ::SetEvent(stop); }, kStopWait, "get parameters worker");
        ::CloseHandle(m_thread);
        m_thread = nullptr;
    }
    m_worker.reset();
    if (m_stop != nullptr)
        ::CloseHandle(m_stop);
    m_stop = nullptr;
    m_running = FALSE;
    // The texts of lines and of a summary the worker posted before it saw the request.
    HWND window = GetSafeHwnd();
    if (window == nullptr)
        return;
    MSG message;
    // Progress messages carry no allocation, so only log and done messages need draining.
    for (UINT id : {WM_HM_WORKER_LOG, WM_HM_WORKER_DONE}) {
        while (::PeekMessageA(&message, window, id, id, PM_REMOVE))
            delete reinterpret_cast<CString*>(message.lParam);
    }
}

void CHMDeviceGetParametersDlg::OnDestroy()
{
    // Stopped while the window still exists, so StopWorker can drain the queue of this window
    // before the base class destroys it.
    StopWorker();
    CHMMenuDialog::OnDestroy();
}
