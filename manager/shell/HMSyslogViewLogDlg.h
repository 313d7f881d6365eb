#pragma once
// Log > Syslog > View Log: one daily file of HollixSysLog for a device or one of its ports, with
// keywords highlighted and a line-by-line search.

#include "framework/CComboBox.h"
#include "framework/CDateTimeCtrl.h"
#include "framework/Framework.h"
#include "manager/common/HMBmpButton.h"
#include "manager/common/LogRichEditCtrl.h"
#include "manager/common/HMMenuDialog.h"

class CHMSyslogViewLogDlg : public CHMMenuDialog {
public:
    explicit CHMSyslogViewLogDlg(CWnd* parent = nullptr);

    BOOL PreTranslateMessage(MSG* msg) override;

    // The daily file of a device (source entry 0, "System Log") or of one of its port folders.
    static CString DailyFilePath(CString syslogFolder, CString device, int sourceEntry, CString source, CTime date);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    afx_msg void OnCloseButton();
    afx_msg void OnAddKeyword();
    afx_msg void OnRemoveKeyword();
    afx_msg void OnHighlight();
    afx_msg void OnView();
    afx_msg void OnSearch();
    afx_msg void OnDeviceChange();
    DECLARE_MESSAGE_MAP()

private:
    void FillDevices();
    void FillSources();
    void ClearLog();

    CTime m_selectedDate;

    CComboBox m_device;
    CComboBox m_source;
    CComboBox m_keyword;
    CEdit m_searchEdit;
    CLogRichEditCtrl m_log;
    CHMBmpButton m_addKeyword;
    CHMBmpButton m_removeKeyword;
    CHMBmpButton m_highlight;
    CHMBmpButton m_view;
    CHMBmpButton m_search;
    CHMBmpButton m_close;
};
