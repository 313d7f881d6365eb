#pragma once
// Finds devices that a broadcast does not reach: the hosts of one address range probed one after
// the other, each waited for at most two seconds; the ticked answers are added to the device tree.

#include "framework/Framework.h"
#include "framework/CIPAddressCtrl.h"
#include "manager/devices/HMClientSocket.h"
#include "manager/devices/HMProbeDialog.h"
#include "manager/devices/HMProbeRange.h"

#include <memory>

class CHMDeviceProbeRange : public CHMProbeDialog {
public:
    explicit CHMDeviceProbeRange(CWnd* parent = nullptr);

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
    void ProbeHost(const CString& host);
    void EndRun();

    CHMProbeRange m_range;
    std::unique_ptr<CHMClientSocket> m_socket;
    CIPAddressCtrl m_startAddress;
};
