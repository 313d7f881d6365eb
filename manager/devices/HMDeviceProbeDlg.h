#pragma once
// Finds the devices of the local network: one broadcast probe, every answer of the next eleven
// seconds listed, the ticked devices added to the device tree. A worker thread of the dialog's own
// sends and reads; it hands each reply over by posting it.

#include "framework/Framework.h"
#include "manager/devices/HMClientSocket.h"
#include "manager/devices/HMProbeDialog.h"

#include <memory>

class CHMDeviceProbeDlg : public CHMProbeDialog {
public:
    explicit CHMDeviceProbeDlg(CWnd* parent = nullptr);
    ~CHMDeviceProbeDlg() override;

    // One reply on its way from the worker to the list.
    struct ProbeRow {
        CString name, ip, mac, version;
    };

protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL IsProbing() const override { return m_running != 0; }

    afx_msg void OnStart();
    afx_msg void OnCloseButton();
    afx_msg void OnTimer(UINT_PTR timerId);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnProbeReply(WPARAM, LPARAM row);
    DECLARE_MESSAGE_MAP()

private:
    static DWORD WINAPI WorkerEntry(LPVOID dialog);
    DWORD Work();
    void EndProbe();
    void StopWorker();
    void UpdateAdd();

    std::unique_ptr<CHMClientSocket> m_socket;
    HANDLE m_worker = nullptr;
    volatile LONG m_running = 0;
    HWND m_window = nullptr;      // the worker's address for its posts
    BOOL m_canTalk = FALSE;
};
