#pragma once
// Edits and saves the memo of one device or port.

#include "framework/Framework.h"
#include "manager/common/HMMenuDialog.h"
#include "manager/datastore/HMRecords.h"
#include "manager/devices/MemoTarget.h"

class CHMMemoDlg : public CHMMenuDialog {
public:
    explicit CHMMemoDlg(CWnd* parent = nullptr);

    void SetTarget(const MemoTarget& target) { m_target = target; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL TakesEnter(const MSG* msg) const override;

    afx_msg void OnSave();
    afx_msg void OnCloseButton();
    afx_msg void OnEditChange();
    DECLARE_MESSAGE_MAP()

private:
    // TRUE when the memo is stored (or there is no record to store it in).
    BOOL Save();
    BOOL IsStored(const CString& stored) const;
    BOOL SaveOrSay();

    CEdit m_edit;
    CHMBmpButton m_save;
    CHMBmpButton m_close;
    BOOL m_changed = FALSE;
    BOOL m_readOk = FALSE;
    MemoTarget m_target;
    DeviceInfo m_device;
    PortInfo m_port;
};
