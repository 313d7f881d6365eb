#pragma once
// Get Parameters By Manual: gives one real device a run of ports made by hand (a count and a
// first local port), written by a worker thread in place of its stored ports.

#include "framework/Framework.h"
#include "framework/CComboBox.h"
#include "framework/CSpinButtonCtrl.h"
#include "manager/common/HMMenuDialog.h"
#include "manager/common/TextProgressCtrl.h"
#include "manager/datastore/HMRecords.h"

#include <vector>

class CHMDeviceGetParametersByManualDlg : public CHMMenuDialog {
public:
    explicit CHMDeviceGetParametersByManualDlg(CWnd* parent = nullptr);
    ~CHMDeviceGetParametersByManualDlg() override;

    // The device chosen at opening (the last of that name, else the first).
    void SetDeviceName(const CString& name) { m_deviceName = name; }
    BOOL IsRunning() const { return m_running; }

    // The port record made for port index of the device.
    static PortInfo MakePort(const DeviceInfo& device, int index, int firstPort);
    // Replaces the device's ports with count ports from the first port; FALSE at the first step of
    // the data store that fails. Progress (may be null) is posted the number of ports written.
    static BOOL StorePorts(const DeviceInfo& device, int count, int firstPort, HWND progress);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override { OnCloseButton(); }

    afx_msg void OnStart();
    afx_msg void OnCloseButton();
    afx_msg void OnDeviceChange();
    afx_msg LRESULT OnWorkerProgress(WPARAM position, LPARAM);
    afx_msg LRESULT OnWorkerDone(WPARAM, LPARAM stored);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    struct Job {
        HWND window;
        DeviceInfo device;
        int count;
        int firstPort;
    };
    static DWORD WINAPI WorkerThread(LPVOID param);

    // The count and first port when both are in range; else the message is shown and FALSE.
    BOOL ReadInput(int* count, int* firstPort);
    void SetBusy(BOOL busy);
    void WaitForWorker();

    CString m_deviceName;
    std::vector<DeviceInfo> m_devices;
    BOOL m_running = FALSE;
    HANDLE m_thread = nullptr;
    Job m_job;

    CComboBox m_device;
    CEdit m_count;
    CSpinButtonCtrl m_countSpin;
    CEdit m_firstPort;
    CTextProgressCtrl m_progress;
    CHMBmpButton m_start;
    CHMBmpButton m_close;
};
