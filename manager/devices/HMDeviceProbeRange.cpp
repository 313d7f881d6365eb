/*
 * Probes a range of hosts one at a time from the user-interface thread, with no worker. Start
 * hands the start address and last host to m_range, then a 200 ms tick timer asks m_range for each
 * next step. Each host gets a fresh socket owned by the dialog and a two-second wait timer.
 * Receive notices come back as WM_HM_SOCKET_RECEIVE. m_range decides the progress, the end of each
 * wait and the end of the run; this dialog carries out its steps.
 */
#include "manager/devices/HMDeviceProbeRange.h"

#include "manager/common/HMCommonControls.h"
#include "manager/devices/HMDeviceMessages.h"
#include "res/HollixManager/DeviceDialogsRes.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "res/HollixManager/resource.h"

BEGIN_MESSAGE_MAP(CHMDeviceProbeRange, CHMProbeDialog)
    ON_COMMAND(IDC_PROBE_START, &CHMDeviceProbeRange::OnStart)
    ON_COMMAND(IDC_RANGE_CLOSE, &CHMDeviceProbeRange::OnCloseButton)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_HM_SOCKET_RECEIVE, &CHMDeviceProbeRange::OnSocketReceive)
END_MESSAGE_MAP()

namespace {

const UINT kTickMs = 200;
const UINT kHostWaitMs = 2000;

} // namespace

CHMDeviceProbeRange::CHMDeviceProbeRange(CWnd* parent)
    : CHMProbeDialog(IDD_DEVICE_PROBE_RANGE, IDB_PROBE_RANGE_FACE, IDC_RANGE_CLOSE, parent)
{
}

void CHMDeviceProbeRange::DoDataExchange(CDataExchange* dx)
{
    CHMProbeDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_RANGE_START_ADDRESS, m_startAddress);
}

BOOL CHMDeviceProbeRange::OnInitDialog()
{
    CHMProbeDialog::OnInitDialog();
    // Three digits take the last host up to 255.
    SendDlgItemMessage(IDC_RANGE_LAST_HOST, EM_LIMITTEXT, 3);
    // Each host gets a socket of its own; this first one only finds out whether port 2002 is free.
    m_socket.reset(new CHMClientSocket);
    BOOL made = m_socket->CreateDatagram(HM_DEVICE_UDP_PORT, TRUE);
    // The test socket is dropped at once; sockets are made per host in ProbeHost.
    m_socket.reset();
    m_start.SetDisabled(!CheckCanTalk(made, HM_DEVICE_UDP_PORT));
    return TRUE;
}

void CHMDeviceProbeRange::OnStart()
{
    if (m_start.IsDisabled())
        return;
    CString startAddress;
    GetIPAddressText(&m_startAddress, startAddress);
    CString lastHost;
    GetDlgItemText(IDC_RANGE_LAST_HOST, lastHost);
    m_list.DeleteAllItems();
    // Any socket left from a former run goes, so its late answers are not read into the cleared
    // list.
    m_socket.reset();
    CString shownLast;
    BOOL run = m_range.Begin(startAddress, lastHost, &shownLast);
    // Begin gives back the last host as it is to be shown; the edit is rewritten only when that
    // text differs.
    if (shownLast != lastHost)
        SetDlgItemText(IDC_RANGE_LAST_HOST, shownLast);
    if (!run)
        return;
    SetTimer(HM_TIMER_PROBE_RANGE, kTickMs);
    m_start.SetDisabled(TRUE);
    m_add.SetDisabled(TRUE);
}

void CHMDeviceProbeRange::OnTimer(UINT_PTR timerId)
{
    if (timerId == HM_TIMER_PROBE_RANGE || timerId == HM_TIMER_PROBE_RANGE_WAIT) {
        // The flag tells m_range whether the host's two-second wait ran out or this is a plain
        // tick.
        RangeStep step = m_range.Tick(timerId == HM_TIMER_PROBE_RANGE_WAIT);
        if (step.progress >= 0)
            m_progress.SetPos(step.progress);
        if (step.stopWait)
            KillTimer(HM_TIMER_PROBE_RANGE_WAIT);
        if (step.probe) {
            // Setting a running timer id again restarts it, so each host gets the full two
            // seconds.
            SetTimer(HM_TIMER_PROBE_RANGE_WAIT, kHostWaitMs);
            ProbeHost(step.host);
        }
        if (step.ended)
            EndRun();
    }
    // Both probe timers also reach the base class.
    CHMProbeDialog::OnTimer(timerId);
}

void CHMDeviceProbeRange::ProbeHost(const CString& host)
{
    // The reset closes the former host's socket before the new one is made on the same port.
    m_socket.reset(new CHMClientSocket);
    if (!m_socket->CreateDatagram(HM_DEVICE_UDP_PORT, TRUE)) {
        m_socket.reset();
        return;   // the host's wait runs out as for one that does not answer
    }
    // Receive notices go to this window as WM_HM_SOCKET_RECEIVE.
    m_socket->SetOwner(GetSafeHwnd());
    m_socket->SendProbe(host);
}

void CHMDeviceProbeRange::EndRun()
{
    KillTimer(HM_TIMER_PROBE_RANGE);
    KillTimer(HM_TIMER_PROBE_RANGE_WAIT);
    m_start.SetDisabled(FALSE);
    m_add.SetDisabled(FALSE);
}

LRESULT CHMDeviceProbeRange::OnSocketReceive(WPARAM, LPARAM)
{
    if (m_socket == nullptr)
        return 0;
    CString from;
    DeviceProbeReply reply;
    if (m_socket->ReadProbeReply(Crypt(), &reply, &from))
        m_list.InsertDevice(reply.name, from, reply.mac, reply.version);
    // Called for every notice, readable reply or not, so m_range hears of the answer either way.
    m_range.Answered();
    return 0;
}

void CHMDeviceProbeRange::OnCloseButton()
{
    EndDialog(IDCANCEL);
}

void CHMDeviceProbeRange::OnDestroy()
{
    KillTimer(HM_TIMER_PROBE_RANGE);
    KillTimer(HM_TIMER_PROBE_RANGE_WAIT);
    m_picture.Stop();
    // The last host's socket is closed with the window.
    m_socket.reset();
    CHMProbeDialog::OnDestroy();
}
