/*
 * Writes a chosen real device's ports by hand: the user picks a device and gives a port count and
 * a first local port. OnStart checks the input, copies the device and numbers into m_job and
 * starts WorkerThread, which replaces the device's record and appends the ports under a file lock,
 * posting progress and done messages back. OnWorkerDone joins the thread, tells the outcome and
 * refreshes the device tree. While the worker runs, m_running and SetBusy keep Start, Close and
 * the system Close from acting.
 */
#include "manager/devices/HMDeviceGetParametersByManualDlg.h"

#include "manager/common/HMPaneHost.h"
#include "manager/common/ThreadStop.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/datastore/HMFile.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/NumberText.h"
#include "res/HollixManager/ParametersRes.h"
#include "res/HollixManager/resource.h"

namespace {

const int kMaxPortCount = 64;
const int kMaxStartPort = 99999;
const int kHighestPort = 65535;

} // namespace

BEGIN_MESSAGE_MAP(CHMDeviceGetParametersByManualDlg, CHMMenuDialog)
    ON_WM_DESTROY()
    ON_STN_CLICKED(IDC_GPM_START, &CHMDeviceGetParametersByManualDlg::OnStart)
    ON_STN_CLICKED(IDC_GPM_CLOSE, &CHMDeviceGetParametersByManualDlg::OnCloseButton)
    ON_CBN_SELCHANGE(IDC_GPM_DEVICE, &CHMDeviceGetParametersByManualDlg::OnDeviceChange)
    ON_MESSAGE(WM_HM_WORKER_PROGRESS, &CHMDeviceGetParametersByManualDlg::OnWorkerProgress)
    ON_MESSAGE(WM_HM_WORKER_DONE, &CHMDeviceGetParametersByManualDlg::OnWorkerDone)
END_MESSAGE_MAP()

CHMDeviceGetParametersByManualDlg::CHMDeviceGetParametersByManualDlg(CWnd* parent)
    : CHMMenuDialog(IDD_GET_PARAMETERS_MANUAL, IDB_GET_PARAMETERS_MANUAL_FACE, parent)
{
}

CHMDeviceGetParametersByManualDlg::~CHMDeviceGetParametersByManualDlg()
{
    // Joins a worker still running, so it never outlives the Job it reads.
    WaitForWorker();
}

void CHMDeviceGetParametersByManualDlg::DoDataExchange(CDataExchange* dx)
{
    CHMMenuDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_GPM_DEVICE, m_device);
    DDX_Control(dx, IDC_GPM_COUNT, m_count);
    DDX_Control(dx, IDC_GPM_COUNT_SPIN, m_countSpin);
    DDX_Control(dx, IDC_GPM_FIRST_PORT, m_firstPort);
    DDX_Control(dx, IDC_GPM_PROGRESS, m_progress);
}

BOOL CHMDeviceGetParametersByManualDlg::OnInitDialog()
{
    CHMMenuDialog::OnInitDialog();
    SetUpButton(m_start, IDC_GPM_START, IDB_PARAMETERS_START, IDB_PARAMETERS_START_HOVER,
                IDB_PARAMETERS_START_PRESSED, IDB_PARAMETERS_START_DISABLED);
    SetUpButton(m_close, IDC_GPM_CLOSE, IDB_CLOSE, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED, IDB_CLOSE_DISABLED);
    // The pictures show from the start, not only once the mouse has passed over them.
    m_start.SetDisabled(FALSE);
    m_close.SetDisabled(FALSE);
    // Two digits are enough for the largest count, 64; the spin limits the count to the same
    // range.
    m_count.SetLimitText(2);
    m_firstPort.SetLimitText(5);
    m_countSpin.SetBuddy(&m_count);
    m_countSpin.SetRange(1, kMaxPortCount);
    m_countSpin.SetPos(1);
    m_progress.SetPos(0);
    m_progress.SetRange(0, 100);
    m_progress.SetBarColor(RGB(230, 112, 23));
    m_progress.SetBgColor(RGB(130, 130, 130));
    m_progress.SetTextColor(RGB(250, 250, 250));

    CPtrList devices;
    CHMDataManager::GetInstance()->GetDeviceList(DEVICE_KIND_REL, &devices);
    int chosen = 0;
    // Null entries are skipped before AddString, so a combo row and the m_devices copy match by
    // index.
    for (POSITION at = devices.GetHeadPosition(); at;) {
        const DeviceInfo* device = static_cast<DeviceInfo*>(devices.GetNext(at));
        if (device == nullptr)
            continue;
        int row = m_device.AddString(device->name);
        // The device named by m_deviceName is chosen; when none matches, the first row is.
        if (device->name == m_deviceName)
            chosen = row;
        m_devices.push_back(*device);
    }
    CHMDataManager::FreeDeviceList(&devices);
    if (!m_devices.empty())
        m_device.SetCurSel(chosen);
    return TRUE;
}

void CHMDeviceGetParametersByManualDlg::OnDeviceChange()
{
    // A new device starts from one port and an empty first port.
    m_count.SetWindowText("1");
    m_firstPort.SetWindowText("");
}

BOOL CHMDeviceGetParametersByManualDlg::ReadInput(int* count, int* firstPort)
{
    CString countText = GetTrimmedText(IDC_GPM_COUNT);
    if (countText.IsEmpty()) {
        ShowMessage("Input port count.", MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    *count = ParseNumber(countText);
    if (*count < 1 || *count > kMaxPortCount) {
        CString text;
        text.Format("Escaped extent that port count can input.( 1 ~ %d )", kMaxPortCount);
        ShowMessage(text, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    CString portText = GetTrimmedText(IDC_GPM_FIRST_PORT);
    if (portText.IsEmpty()) {
        ShowMessage("Input start port number!", MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    // The last port of the run must still be a TCP port.
    int highestStart = kHighestPort + 1 - *count;
    if (highestStart > kMaxStartPort)
        highestStart = kMaxStartPort;
    *firstPort = ParseNumber(portText);
    if (*firstPort < 1 || *firstPort > highestStart) {
        CString text;
        text.Format("Escaped extent that start port number can input.( 1 ~ %d )", highestStart);
        ShowMessage(text, MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    return TRUE;
}

void CHMDeviceGetParametersByManualDlg::SetBusy(BOOL busy)
{
    m_start.SetDisabled(busy);
    m_close.SetDisabled(busy);
    CMenu* menu = GetSystemMenu(FALSE);
    if (menu != nullptr)
        menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | (busy ? MF_GRAYED : MF_ENABLED));
}

void CHMDeviceGetParametersByManualDlg::OnStart()
{
    if (m_running)
        return;
    int selected = m_device.GetCurSel();
    if (selected < 0 || selected >= static_cast<int>(m_devices.size()))
        return;
    int count = 0, firstPort = 0;
    if (!ReadInput(&count, &firstPort))
        return;
    SetBusy(TRUE);
    // The range is the port count because the worker posts i + 1 after each port, ending at count.
    m_progress.SetRange(0, count);
    m_progress.SetPos(0);
    m_job.window = GetSafeHwnd();
    // The worker reads m_job, a member, so it stays alive while the thread runs; the device is
    // copied in.
    m_job.device = m_devices[selected];
    m_job.count = count;
    m_job.firstPort = firstPort;
    DWORD id = 0;
    // Started suspended so that m_running is set before the thread can run.
    m_thread = ::CreateThread(nullptr, 0, WorkerThread, &m_job, CREATE_SUSPENDED, &id);
    if (m_thread == nullptr) {
        SetBusy(FALSE);
        return;
    }
    m_running = TRUE;
    ::ResumeThread(m_thread);
}

PortInfo CHMDeviceGetParametersByManualDlg::MakePort(const DeviceInfo& device, int index, int firstPort)
{
    PortInfo port;
    port.Reset();
    // Example: device "R1", first port 5000 and index 2 give title "R1-3", port "2" and local port
    // "5002".
    port.porttitle.Format("%s-%d", static_cast<LPCSTR>(device.name), index + 1);
    // "%0d" prints like "%d"; the port number counts from 0.
    port.port.Format("%0d", index);
    port.benable = "1";
    port.protocol = "1";
    port.destport = "0";
    port.localport.Format("%0d", firstPort + index);
    port.run_proto = "1";
    port.device_ip = device.ip;
    port.device_mac = device.mac;
    port.device_ver = device.version;
    return port;
}

BOOL CHMDeviceGetParametersByManualDlg::StorePorts(const DeviceInfo& device, int count, int firstPort,
                                                   HWND progress)
{
    CHMDataManager* data = CHMDataManager::GetInstance();
    DeviceInfo record = device;
    // No other thread sees the device between its removal and its last port.
    CHMFile::Lock lock;
    // The record is removed and written again before any port is appended, so the ports start from
    // the fresh record.
    if (!data->DeleteDevice(DEVICE_KIND_REL, record.name) || !data->WriteDeviceSection(DEVICE_KIND_REL, &record))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        if (!data->AppendPort(DEVICE_KIND_REL, record.name, MakePort(record, i, firstPort)))
            return FALSE;
        if (progress != nullptr)
            ::PostMessageA(progress, WM_HM_WORKER_PROGRESS, i + 1, 0);
    }
    return TRUE;
}

DWORD WINAPI CHMDeviceGetParametersByManualDlg::WorkerThread(LPVOID param)
{
    const Job* job = static_cast<const Job*>(param);
    BOOL stored = StorePorts(job->device, job->count, job->firstPort, job->window);
    // The log line is written only when every port was stored.
    if (stored)
        CHMDataManager::GetInstance()->WriteLog("Get Parameters By Manuel! " + job->device.name);
    ::PostMessageA(job->window, WM_HM_WORKER_DONE, 0, stored);
    return 0;
}

LRESULT CHMDeviceGetParametersByManualDlg::OnWorkerProgress(WPARAM position, LPARAM)
{
    m_progress.SetPos(static_cast<int>(position));
    return 0;
}

LRESULT CHMDeviceGetParametersByManualDlg::OnWorkerDone(WPARAM, LPARAM stored)
{
    // Joins the thread before anything else, so no worker is left when the dialog can be closed
    // again.
    WaitForWorker();
    ShowMessage(stored ? "Completed the get parameters by manual!" : "Get parameters by manual failure!",
                MB_OK | MB_ICONINFORMATION);
    IHMPaneHost* host = HMGetPaneHost();
    // View 1 of the pane host is refreshed only when it has a window.
    CWnd* tree = host != nullptr ? host->GetView(1) : nullptr;
    if (tree != nullptr && tree->GetSafeHwnd() != nullptr)
        tree->SendMessage(WM_HM_DEVICE_REFRESH, 0, 0);
    SetBusy(FALSE);
    return 0;
}

// The worker has no step to stop at that is worth a request: it writes at most a few dozen ports.
void CHMDeviceGetParametersByManualDlg::WaitForWorker()
{
    if (m_thread == nullptr)
        return;
    HMWaitServingSends(m_thread, INFINITE);
    ::CloseHandle(m_thread);
    // Clearing the handle makes later calls, from OnDestroy and the destructor, return at once.
    m_thread = nullptr;
    m_running = FALSE;
}

void CHMDeviceGetParametersByManualDlg::OnCloseButton()
{
    // Closing is refused while the worker runs; SetBusy also grays the button and the system
    // Close.
    if (m_running)
        return;
    EndDialog(IDCANCEL);
}

void CHMDeviceGetParametersByManualDlg::OnDestroy()
{
    // Joins a running worker before the window goes, since its messages are aimed at this window.
    WaitForWorker();
    CHMMenuDialog::OnDestroy();
}
