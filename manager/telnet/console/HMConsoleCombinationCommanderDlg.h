#pragma once
// The command sender: one edit box whose keys go to every open session at once.

#include "framework/Framework.h"
#include "manager/common/EditCmd.h"

class CHMConsoleCombinationCommanderDlg : public CDialog {
public:
    explicit CHMConsoleCombinationCommanderDlg(CWnd* target);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_target;
    HICON m_icon = nullptr;
    CEditCmd m_edit;
};
