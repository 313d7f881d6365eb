#pragma once
// The work behind the Get Parameters dialog, on a thread of its own: for each device the SCP client
// copies system.cnf and redirect.cnf into the device's work folder, and the data store rebuilds the
// device and its ports from them. The worker reaches its dialog only by posted messages.

#include "framework/Framework.h"
#include "manager/datastore/HMRecords.h"

#include <vector>

class CHMGetParametersWorker {
public:
    // Reports go to the window: WM_HM_WORKER_LOG, WM_HM_WORKER_PROGRESS, and at the end (unless
    // stopped) WM_HM_WORKER_DONE with lParam the summary, a CString* made with new. The stop
    // event is the caller's; once set, the worker ends the client it waits on and stops.
    CHMGetParametersWorker(HWND window, HANDLE stop, const std::vector<DeviceInfo>& devices);

    void Run();

    // Rebuilds the device and its ports from the enciphered copies in the folder; FALSE at the
    // first step of the data store that fails.
    static BOOL StoreParameters(DeviceInfo device, const CString& folder);

private:
    // FALSE when the worker was stopped.
    BOOL FetchDevice(const DeviceInfo& device);
    BOOL FetchFile(const DeviceInfo& device, const CString& folder, const CString& fileName, BOOL* copied);
    void Report(const CString& line, const DeviceInfo& device);
    void ReportClientNotStarted(const DeviceInfo& device);
    void PostLine(const CString& line);
    BOOL Stopped() const;

    HWND m_window;
    HANDLE m_stop;
    std::vector<DeviceInfo> m_devices;
    CString m_program;
    CString m_knownHosts;
    CString m_summary;
    int m_step = 0;
};
