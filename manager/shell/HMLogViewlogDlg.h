#pragma once
// Log > Hollix Manager Log: shows the manager log of one day, searches it and deletes the day's file.

#include "framework/CDateTimeCtrl.h"
#include "framework/Framework.h"
#include "manager/common/HMBmpButton.h"
#include "manager/common/HMMenuDialog.h"

class CHMLogViewlogDlg : public CHMMenuDialog {
public:
    explicit CHMLogViewlogDlg(CWnd* parent = nullptr);

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    afx_msg void OnCloseButton();
    afx_msg void OnDelete();
    afx_msg void OnSearch();
    afx_msg void OnDateChange(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void LoadLog();

    CString m_lastSearch;
    int m_lastFound = -1;
    CTime m_selectedDate;

    CEdit m_searchEdit;
    CEdit m_logEdit;
    CHMBmpButton m_search;
    CHMBmpButton m_delete;
    CHMBmpButton m_close;
};
