#pragma once
// Get Parameters: fetches the port configuration of the ticked devices with the SCP client on a
// worker thread, shows its running log, and has the device tree show the selection again after.

#include "framework/Framework.h"
#include "framework/CListCtrl.h"
#include "manager/common/HMMenuDialog.h"
#include "manager/common/TextProgressCtrl.h"
#include "manager/datastore/HMRecords.h"

#include <memory>
#include <vector>

class CHMGetParametersWorker;

class CHMDeviceGetParametersDlg : public CHMMenuDialog {
public:
    explicit CHMDeviceGetParametersDlg(CWnd* parent = nullptr);
    ~CHMDeviceGetParametersDlg() override;

    BOOL IsRunning() const { return m_running; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // The system menu's Close and Escape go the way of the Close button.
    void OnOK() override {}
    void OnCancel() override { OnCloseButton(); }

    afx_msg void OnStart();
    afx_msg void OnCloseButton();
    afx_msg void OnColumnClick(NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnWorkerLog(WPARAM, LPARAM line);
    afx_msg LRESULT OnWorkerProgress(WPARAM position, LPARAM);
    afx_msg LRESULT OnWorkerDone(WPARAM, LPARAM summary);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    static DWORD WINAPI WorkerThread(LPVOID param);

    void FillDeviceList();
    void ShowHeaderCheck(BOOL ticked);
    std::vector<DeviceInfo> TickedDevices();
    void SetCloseBox(BOOL enabled);
    // Asks the worker to stop, waits for it, and drops what it posted meanwhile.
    void StopWorker();

    BOOL m_running = FALSE;
    BOOL m_allTicked = FALSE;
    int m_progressEnd = 100;
    HANDLE m_thread = nullptr;
    HANDLE m_stop = nullptr;
    std::unique_ptr<CHMGetParametersWorker> m_worker;
    std::vector<DeviceInfo> m_devices;

    CListCtrl m_list;
    CEdit m_log;
    CTextProgressCtrl m_progress;
    CHMBmpButton m_start;
    CHMBmpButton m_close;
};
