/*
 * Runs the broadcast probe: Start clears the list, starts a worker thread and a one-second timer,
 * and the eleventh tick ends the run. The worker sends one probe on the dialog's socket, then
 * reads replies until m_running drops to 0. It posts each reply as a heap ProbeRow, which
 * OnProbeReply takes over and lists. EndProbe or OnDestroy stops the worker before the socket
 * goes, since Work uses m_socket until it returns. Close and Esc are refused while a probe runs.
 */
#include "manager/devices/HMDeviceProbeDlg.h"

#include "manager/common/ThreadStop.h"
#include "manager/devices/HMDeviceMessages.h"
#include "res/HollixManager/DeviceDialogsRes.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "res/HollixManager/resource.h"

BEGIN_MESSAGE_MAP(CHMDeviceProbeDlg, CHMProbeDialog)
    ON_COMMAND(IDC_PROBE_START, &CHMDeviceProbeDlg::OnStart)
    ON_COMMAND(IDC_PROBE_CLOSE, &CHMDeviceProbeDlg::OnCloseButton)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_HM_PROBE_REPLY, &CHMDeviceProbeDlg::OnProbeReply)
END_MESSAGE_MAP()

namespace {

// Milliseconds since Start, shared by every probe dialog; 0 between probes.
int g_elapsed = 0;

// Ten timer ticks; the run ends on the first tick past this, the eleventh.
const int kProbeMs = 10000;
const DWORD kWorkerStopMs = 1000;
// How long the worker waits for data before it looks at the running flag again.
const long kWorkerPollMs = 100;

} // namespace

CHMDeviceProbeDlg::CHMDeviceProbeDlg(CWnd* parent)
    : CHMProbeDialog(IDD_DEVICE_PROBE, IDB_PROBE_FACE, IDC_PROBE_CLOSE, parent)
{
}

CHMDeviceProbeDlg::~CHMDeviceProbeDlg()
{
    StopWorker();
}

BOOL CHMDeviceProbeDlg::OnInitDialog()
{
    CHMProbeDialog::OnInitDialog();
    // Kept for the worker, which posts to this handle and never touches the CWnd from its own
    // thread.
    m_window = GetSafeHwnd();
    m_socket.reset(new CHMClientSocket);
    BOOL made = m_socket->CreateDatagram(HM_DEVICE_UDP_PORT, TRUE);
    if (!made)
        m_socket.reset();
    // Without a socket Start stays disabled and OnStart returns, so Work never meets a null
    // m_socket.
    m_canTalk = CheckCanTalk(made, HM_DEVICE_UDP_PORT);
    m_start.SetDisabled(!m_canTalk);
    m_add.SetDisabled(TRUE);
    return TRUE;
}

void CHMDeviceProbeDlg::OnStart()
{
    // A Start while a run is on would start a second worker on the same socket and handle.
    if (!m_canTalk || m_running || m_start.IsDisabled())
        return;
    m_start.SetDisabled(TRUE);
    m_close.SetDisabled(TRUE);
    m_add.SetDisabled(TRUE);
    m_picture.Stop();
    if (m_picture.Load(MAKEINTRESOURCE(IDR_PROBE_BUSY), "GIFImage"))
        m_picture.Draw();
    m_list.DeleteAllItems();
    m_progress.SetPos(0);
    g_elapsed = 0;
    ::InterlockedExchange(&m_running, 1);
    // Created suspended and resumed at once; if creation fails m_worker stays null, the timer
    // still runs to the end and StopWorker has nothing to wait for.
    m_worker = ::CreateThread(nullptr, 0, &CHMDeviceProbeDlg::WorkerEntry, this, CREATE_SUSPENDED, nullptr);
    if (m_worker != nullptr)
        ::ResumeThread(m_worker);
    SetTimer(HM_TIMER_PROBE, 1000);
    EnableSystemClose(FALSE);
}

DWORD WINAPI CHMDeviceProbeDlg::WorkerEntry(LPVOID dialog)
{
    return static_cast<CHMDeviceProbeDlg*>(dialog)->Work();
}

// Never calls into the dialog's windows: every reply is posted, so a user-interface thread that
// waits for this one at the probe's end cannot be waited on in turn.
DWORD CHMDeviceProbeDlg::Work()
{
    m_socket->SendProbe(nullptr);
    while (m_running) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_socket->m_hSocket, &readable);
        // 100 ms, given in microseconds: 100 * 1000 = 100000.
        timeval wait = {0, kWorkerPollMs * 1000};
        // A timeout or error goes back to the flag check, so a stop request is seen within about
        // one poll.
        if (::select(0, &readable, nullptr, nullptr, &wait) <= 0)
            continue;
        CString from;
        DeviceProbeReply reply;
        if (!m_socket->ReadProbeReply(Crypt(), &reply, &from))
            continue;
        ProbeRow* row = new ProbeRow{reply.name, from, reply.mac, reply.version};
        // A post that fails, such as to a window already gone, leaves the row with the worker,
        // which frees it.
        if (!::PostMessageA(m_window, WM_HM_PROBE_REPLY, 0, reinterpret_cast<LPARAM>(row)))
            delete row;
    }
    return 0;
}

LRESULT CHMDeviceProbeDlg::OnProbeReply(WPARAM, LPARAM lParam)
{
    // Takes over the row allocated by Work; it is freed when this returns.
    std::unique_ptr<ProbeRow> row(reinterpret_cast<ProbeRow*>(lParam));
    m_list.InsertDevice(row->name, row->ip, row->mac, row->version);
    // EndProbe may already have run UpdateAdd on a shorter list; this lets Add follow the late
    // row.
    if (!m_running)
        UpdateAdd();   // posted just before the end
    return 0;
}

void CHMDeviceProbeDlg::OnTimer(UINT_PTR timerId)
{
    if (timerId != HM_TIMER_PROBE) {
        CHMProbeDialog::OnTimer(timerId);
        return;
    }
    // Tick 10 gives 10000 and position 100; tick 11 gives 11000 and ends the probe.
    g_elapsed += 1000;
    if (g_elapsed <= kProbeMs) {
        m_progress.SetPos(g_elapsed / 100);
        return;
    }
    EndProbe();
}

void CHMDeviceProbeDlg::EndProbe()
{
    KillTimer(HM_TIMER_PROBE);
    g_elapsed = 0;
    // The worker is stopped before the buttons come back; only a reply already posted can arrive
    // later.
    StopWorker();
    m_start.SetDisabled(FALSE);
    m_close.SetDisabled(FALSE);
    UpdateAdd();
    m_picture.Stop();
    EnableSystemClose(TRUE);
}

void CHMDeviceProbeDlg::UpdateAdd()
{
    m_add.SetDisabled(m_list.GetItemCount() == 0);
}

// A worker that has not ended a second after it was asked is ended by force.
void CHMDeviceProbeDlg::StopWorker()
{
    ::InterlockedExchange(&m_running, 0);
    // m_worker is nulled below, so the destructor's call after OnDestroy only clears the flag.
    if (m_worker == nullptr)
        return;
    HMStopThread(m_worker, nullptr, kWorkerStopMs, "probe worker");
    ::CloseHandle(m_worker);
    m_worker = nullptr;
}

void CHMDeviceProbeDlg::OnCloseButton()
{
    // Ignored until EndProbe has cleared m_running.
    if (m_running)
        return;
    EndDialog(IDCANCEL);
}

void CHMDeviceProbeDlg::OnCancel()
{
    // Esc goes through the same check, so it also waits for the end of the probe.
    OnCloseButton();
}

void CHMDeviceProbeDlg::OnDestroy()
{
    KillTimer(HM_TIMER_PROBE);
    g_elapsed = 0;
    StopWorker();
    m_picture.Stop();
    // Released only after StopWorker, since Work reads m_socket until it ends.
    m_socket.reset();
    // Replies posted before the worker ended and not yet taken.
    MSG msg;
    // Without this drain, the rows of these messages would never be freed.
    while (::PeekMessageA(&msg, GetSafeHwnd(), WM_HM_PROBE_REPLY, WM_HM_PROBE_REPLY, PM_REMOVE))
        delete reinterpret_cast<ProbeRow*>(msg.lParam);
    CHMProbeDialog::OnDestroy();
}
