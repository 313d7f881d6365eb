#pragma once
// HollixSysLog's view: opens one detection dialog per pattern hit and reaps the closed ones.

#include "framework/Framework.h"
#include "res/HollixSysLog/resource.h"

class CHollixSysLogView : public CFormView {
    DECLARE_DYNCREATE(CHollixSysLogView)

public:
    enum { IDD = IDD_HOLLIXSYSLOG_FORM };

    CHollixSysLogView();
    ~CHollixSysLogView() override;

    void OnInitialUpdate() override;

    // From the stop on: detections no longer open dialogs.
    void RefuseDetections() { m_refuse = TRUE; }
    // A dialog closed by its user waits for the next reap tick to go, but no longer counts as open.
    int GetOpenDialogCount() const;
    void DestroyAllDialogs();

protected:
    afx_msg LRESULT OnPatternDetected(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CPtrList m_dialogs;   // CHSPatternDlg, owned
    BOOL m_refuse;
    int m_heldBack;       // detections that got no dialog since the last one opened
};
