#pragma once
// Log > Syslog > Configurations: HollixSysLog's folder, the days its files are kept and its
// detection patterns, as HollixSysLog reads them at its next start.

#include "framework/CListBox.h"
#include "framework/CSpinButtonCtrl.h"
#include "framework/Framework.h"
#include "manager/common/ColorEdit.h"
#include "manager/common/HMBmpButton.h"
#include "manager/common/HMMenuDialog.h"

// The stored pattern text is read back through a buffer of this many bytes, its terminating zero included.
#define HM_SYSLOG_PATTERN_BUFFER 4096

class CHMSyslogConfigDlg : public CHMMenuDialog {
public:
    explicit CHMSyslogConfigDlg(CWnd* parent = nullptr);

    // Every entry followed by ";", in list order.
    static CString JoinPatterns(const CListBox& list);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    afx_msg void OnCancelButton();
    afx_msg void OnBrowse();
    afx_msg void OnAdd();
    afx_msg void OnModify();
    afx_msg void OnDelete();
    afx_msg void OnOkButton();
    afx_msg void OnPatternSelect();
    DECLARE_MESSAGE_MAP()

private:
    // FALSE (after telling the user) when the joined patterns would no longer fit the stored value
    // once a pattern of this length is added and the replaced entry, if any, is gone.
    BOOL FitsAfter(const CString& added, int replacedEntry);

    CColorEdit m_folder;
    CEdit m_period;
    CSpinButtonCtrl m_spin;
    CEdit m_pattern;
    CListBox m_patterns;
    CHMBmpButton m_browse;
    CHMBmpButton m_add;
    CHMBmpButton m_modify;
    CHMBmpButton m_delete;
    CHMBmpButton m_ok;
    CHMBmpButton m_cancel;
};
