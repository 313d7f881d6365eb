#pragma once
// Carries a real device's new address and telnet port through the stored data: the device's
// record, its ports and their copies in every virtual device. Nothing is sent to the device.

#include "framework/Framework.h"
#include "framework/CIPAddressCtrl.h"
#include "manager/common/HMMenuDialog.h"
#include "manager/datastore/HMRecords.h"

class CHMChangeDeviceDlg : public CHMMenuDialog {
public:
    explicit CHMChangeDeviceDlg(CWnd* parent = nullptr);
    ~CHMChangeDeviceDlg() override;

    void SetDevice(const CString& name, const CString& previousIp)
    {
        m_deviceName = name;
        m_previousIp = previousIp;
    }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    afx_msg void OnOk();
    afx_msg void OnCancelButton();
    afx_msg LRESULT OnDeviceMissing(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    BOOL CarryToPorts();

    CString m_previousIp;
    CString m_newIp;
    DeviceInfo m_device;
    CString m_deviceName;
    CPtrList m_portList;   // PortInfo*, owned
    CIPAddressCtrl m_newAddress;
    CIPAddressCtrl m_address;
    CHMBmpButton m_ok;
    CHMBmpButton m_cancel;
};
