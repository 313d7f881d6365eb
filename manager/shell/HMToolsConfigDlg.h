#pragma once
// Tools > Configurations: the paths of the X server, the remote-desktop client and the external
// terminal, the external terminal's parameter template and the switch that puts it in use.

#include "framework/Framework.h"
#include "manager/common/ColorEdit.h"
#include "manager/common/HMBmpButton.h"
#include "manager/common/HMMenuDialog.h"

class CHMToolsConfigDlg : public CHMMenuDialog {
public:
    explicit CHMToolsConfigDlg(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    afx_msg void OnCancelButton();
    afx_msg void OnOkButton();
    afx_msg void OnXManagerBrowse();
    afx_msg void OnRemoteBrowse();
    afx_msg void OnTerminalBrowse();
    afx_msg void OnAddIp();
    afx_msg void OnAddPort();
    afx_msg void OnTerminalUse();
    DECLARE_MESSAGE_MAP()

private:
    void ApplySwitch();
    void Browse(CColorEdit& edit, LPCSTR filter, LPCSTR title);
    void AppendToTemplate(LPCSTR placeHolder);

    int m_initialised = 0;

    CColorEdit m_xmanagerPath;
    CColorEdit m_remotePath;
    CColorEdit m_terminalPath;
    CColorEdit m_terminalParam;
    CHMBmpButton m_xmanagerBrowse;
    CHMBmpButton m_remoteBrowse;
    CHMBmpButton m_terminalBrowse;
    CHMBmpButton m_ip;
    CHMBmpButton m_port;
    CHMBmpButton m_ok;
    CHMBmpButton m_cancel;
};
