/*
 * Declares the frame that creates the receive and analysis threads suspended in OnCreateClient,
 * configures and resumes them in OnCreate, and stops them on close or when the frame is destroyed.
 */
#pragma once
// HollixSysLog's main frame: never shown; holds the shared settings and owns the two workers.

#include "framework/Framework.h"
#include "syslog/SyslogSettings.h"

class CHSUdpServerThread;
class CHSLogAnalysisThread;
class CHollixSysLogView;

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    const SyslogSettings& GetSettings() const { return m_settings; }
    void LoadSettings();
    void StopThreads();

protected:
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnClose();
    afx_msg LRESULT OnStopRequest(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void StopWorkers();

    // Owned by the frame; NULL until it is created, and NULL again once StopWorkers has deleted
    // it.
    CHSUdpServerThread* m_receiveThread;
    CHSLogAnalysisThread* m_analysisThread;
    SyslogSettings m_settings;
    // Not owned; OnClose sets it to NULL.
    CHollixSysLogView* m_view;
};
