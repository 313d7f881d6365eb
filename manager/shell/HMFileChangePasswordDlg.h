#pragma once
// Replaces the station password once the current one is given and the new one is typed twice.

#include "framework/Framework.h"
#include "manager/common/HMSkinDialog.h"

class CHMFileChangePasswordDlg : public CHMSkinDialog {
public:
    explicit CHMFileChangePasswordDlg(CWnd* parent = nullptr);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnEnterKey() override { OnChange(); }
    void OnEscapeKey() override { OnClose(); }

    afx_msg void OnChange();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    CEdit m_confirm;
    CEdit m_current;
    CEdit m_new;
    CHMBmpButton m_change;
    CHMBmpButton m_close;
};
