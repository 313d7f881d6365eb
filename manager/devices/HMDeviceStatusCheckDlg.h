#pragma once
// Online Check: switches the periodic ping of the devices on or off and sets its period; the
// device tree is told of the change.

#include "framework/Framework.h"
#include "manager/common/HMMenuDialog.h"

class CHMDeviceStatusCheckDlg : public CHMMenuDialog {
public:
    explicit CHMDeviceStatusCheckDlg(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { OnCancelButton(); }

    afx_msg void OnCheck();
    afx_msg void OnOkButton();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

private:
    void ShowEditable(BOOL editable);
    // The whole number 0 to 60 of the edit; else the range message, the edit gets the focus, FALSE.
    BOOL ReadPart(int id, int* value);

    CHMBmpButton m_ok;
    CHMBmpButton m_cancel;
};
