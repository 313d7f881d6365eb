#pragma once
// Tells the ticked real devices to fetch and install a firmware file from a server: one command a
// second down the list, and a line for every device that answers OK, whenever it answers.

#include "framework/Framework.h"
#include "framework/CIPAddressCtrl.h"
#include "manager/devices/HMClientSocket.h"
#include "manager/devices/HMDeviceDialog.h"
#include "manager/devices/HMProbeList.h"

#include <memory>

class CHMDeviceUpgradeFirmwareDlg : public CHMDeviceDialog {
public:
    explicit CHMDeviceUpgradeFirmwareDlg(CWnd* parent = nullptr);
    ~CHMDeviceUpgradeFirmwareDlg() override;

    // The local port of the dialog's socket (0 when there is none).
    UINT LocalPort();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    afx_msg void OnStart();
    afx_msg void OnCloseButton();
    afx_msg void OnTimer(UINT_PTR timerId);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnSocketReceive(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    void SendCommand(const CString& device);
    void AppendLog(const CString& line);

    std::unique_ptr<CHMClientSocket> m_socket;
    int m_row = 0;
    CPtrList m_devices;     // DeviceInfo*, owned
    CIPAddressCtrl m_server;
    CString m_fileName;
    CHMProbeList m_list;
    CHMBmpButton m_start;
    CHMBmpButton m_close;
};
