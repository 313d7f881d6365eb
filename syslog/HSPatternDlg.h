#pragma once
// One detection: the pattern, its device and port, the date, and the day's log of that device and
// port ending in the detected line. Forward hands the device and port to HollixManager.

#include "framework/Framework.h"
#include "manager/common/ColorEdit.h"
#include "manager/common/ColorStatic.h"
#include "manager/common/HMBmpButton.h"
#include "manager/common/HMSkinDialog.h"
#include "manager/common/LogRichEditCtrl.h"
#include "res/HollixSysLog/resource.h"
#include "syslog/SyslogLine.h"

// Lines of the day's log that the dialog keeps.
const int HS_DETECT_LINES = 100;
// At most this many detection dialogs are open at once; the dialogs say how many hits beyond it
// got none (those are in the daily files only).
const int HS_MAX_OPEN_DIALOGS = 20;

class CHSPatternDlg : public CHMSkinDialog {
public:
    enum { IDD = IDD_HS_PATTERN };

    explicit CHSPatternDlg(CWnd* parent);

    void SetDetection(const SyslogDetection& detection) { m_detection = detection; }
    const SyslogDetection& GetDetection() const { return m_detection; }
    // Cleared by every way of closing; the view reaps a dialog whose flag is cleared.
    BOOL IsOpen() const { return m_open; }
    // Detections that got no dialog because the most were open: the count of those before this
    // dialog (set before it is made), and of those after it while it is the newest.
    void SetHeldBackBefore(int count) { m_heldBackBefore = count; }
    void ShowHeldBackAfter(int count);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    afx_msg void OnForward();

protected:
    void DoDataExchange(CDataExchange* dx) override;

    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnCloseButton();
    DECLARE_MESSAGE_MAP()

private:
    BOOL LoadDayLog();
    void SayWhyNothingOpened(int answer);
    void ShowNote(const CString& text);
    void PlaceCascaded();

    SyslogDetection m_detection;
    BOOL m_open;
    int m_heldBackBefore;
    int m_heldBackAfter;
    CColorEdit m_source;
    CColorEdit m_port;
    CColorEdit m_date;
    CColorEdit m_pattern;
    CLogRichEditCtrl m_log;
    CColorStatic m_heldBack;
    CHMBmpButton m_closeButton;
    CHMBmpButton m_forwardButton;
};
