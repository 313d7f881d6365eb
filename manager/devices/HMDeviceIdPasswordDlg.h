#pragma once
// Replaces the login ID and password kept in a real device's record; the device is not contacted.

#include "framework/Framework.h"
#include "manager/common/HMMenuDialog.h"
#include "manager/datastore/HMRecords.h"

class CHMDeviceIdPasswordDlg : public CHMMenuDialog {
public:
    explicit CHMDeviceIdPasswordDlg(CWnd* parent = nullptr);

    void SetDeviceName(const CString& name) { m_deviceName = name; }

protected:
    BOOL OnInitDialog() override;
    void OnEnterKey() override;
    void OnEscapeKey() override;

    afx_msg void OnOk();
    afx_msg void OnCancelButton();
    afx_msg LRESULT OnDeviceMissing(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    CString m_deviceName;
    DeviceInfo m_device;
    CHMBmpButton m_ok;
    CHMBmpButton m_cancel;
};
