#pragma once
// Adds one device whose address the user knows: a probe of that address fills in its name, address,
// MAC address and firmware version, or the user types them; the telnet port goes into the record's
// model field.

#include "framework/Framework.h"
#include "framework/CIPAddressCtrl.h"
#include "manager/devices/HMClientSocket.h"
#include "manager/devices/HMDeviceDialog.h"

#include <memory>

class CHMDeviceManualProbeDlg : public CHMDeviceDialog {
public:
    explicit CHMDeviceManualProbeDlg(CWnd* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    afx_msg void OnProbe();
    afx_msg void OnAdd();
    afx_msg void OnCloseButton();
    afx_msg void OnFieldChange();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnSocketReceive(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void UpdateAdd();

    std::unique_ptr<CHMClientSocket> m_socket;
    CIPAddressCtrl m_target;
    CIPAddressCtrl m_found;
    CHMBmpButton m_probe;
    CHMBmpButton m_add;
    CHMBmpButton m_close;
};
