#pragma once
// Asks for the station password; ends with IDOK only when the typed text is the stored password.

#include "framework/Framework.h"
#include "manager/common/HMSkinDialog.h"

class CHMFileLoginDlg : public CHMSkinDialog {
public:
    explicit CHMFileLoginDlg(CWnd* parent = nullptr);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnEnterKey() override { OnLoginOk(); }
    void OnEscapeKey() override { OnLoginCancel(); }

    afx_msg void OnLoginOk();
    afx_msg void OnLoginCancel();
    DECLARE_MESSAGE_MAP()

private:
    CEdit m_password;
    CHMBmpButton m_ok;
    CHMBmpButton m_cancel;
};
