/*
 * Declares the main frame, which derives from CFrameWnd and implements IHMPaneHost, so panes can
 * reach sibling views, the login flag and the terminal setting without depending on this class.
 * The inline getters hand back m_loggedIn, m_externalTerminal and m_syslogMonitoring directly,
 * with no other logic. Menu and tool-bar commands are declared as action handlers beside CCmdUI
 * update handlers, and all of them are bound through the class's message map. The syslog program's
 * state is reached through a unique_ptr to a struct that this header declares but does not define.
 */
#pragma once
// HollixManager's main window: tool bar, status bar and the five panes in three nested splitters;
// the login state, the syslog program's control and the messages HollixSysLog sends.

#include "framework/CImageList.h"
#include "framework/CStatusBar.h"
#include "framework/CToolBar.h"
#include "framework/Framework.h"
#include "manager/common/HMPaneHost.h"
#include "manager/common/HMProgramDefs.h"
#include "manager/shell/HMSplitterWnd.h"

#include <memory>

struct FramePanePos {
    int outerRow0 = 0;   // height of row 0 of h
    int middleCol0 = 0;  // width of column 0 of v
    int leftRow0 = 0;    // height of row 0 of vlh
};

class CMainFrame : public CFrameWnd, public IHMPaneHost {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    static CMainFrame* GetMainFrame();

    // IHMPaneHost
    CWnd* GetView(int index) override;
    BOOL IsLoggedIn() const override { return m_loggedIn; }
    int GetExternalTerminal() const override { return m_externalTerminal; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The caption is the fixed title, never the document's name.
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    CString GetToolTipText(UINT id) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL DestroyWindow() override;

    static BOOL IsValidWindowRect(const CRect& rect);
    // These are the values for LoadPlacement's kind argument. Because out is an untyped pointer,
    // the caller must pass storage of whatever type the chosen kind fills in.
    enum { PLACEMENT_WINDOW = 1, PLACEMENT_PANES = 2 };
    void LoadPlacement(int kind, void* out);
    void SavePlacement();

    BOOL SetSyslogMonitoring(BOOL on);
    BOOL StartSyslog();
    void StopSyslog();
    BOOL IsSyslogAlive();
    BOOL IsSyslogMonitoring() const { return m_syslogMonitoring; }
    DWORD GetSyslogProcessId() const;

    void LoginOK();
    void Logout();

    // This member is public, and GetExternalTerminal returns it as is, so panes reading through
    // the host interface see whatever is stored here. Unlike m_loggedIn and the other flags, it
    // has no in-class initialiser.
    int m_externalTerminal;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnClose();
    afx_msg LRESULT OnStartup(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnCopyData(CWnd* sender, COPYDATASTRUCT* data);
    afx_msg void OnTimer(UINT_PTR timerId);

    afx_msg void OnFileLogin();
    afx_msg void OnFileChangePassword();
    afx_msg void OnFileExportImport();
    afx_msg void OnLogManagerLog();
    afx_msg void OnToolsConfig();
    afx_msg void OnTerminalConfig();
    afx_msg void OnSyslogViewLog();
    afx_msg void OnSyslogConfig();
    afx_msg void OnSyslogStartStop();
    afx_msg void OnTerminalCommandSender();
    afx_msg void OnTerminalCascade();
    afx_msg void OnTerminalTileHorz();
    afx_msg void OnTerminalTileVert();
    afx_msg void OnTerminalCloseAll();
    afx_msg void OnTerminalMinimizeAll();
    afx_msg void OnTerminalRestoreAll();
    afx_msg void OnViewToolBar();
    afx_msg void OnViewStatusBar();
    afx_msg void OnNextPane();
    afx_msg void OnPrevPane();

    afx_msg void OnUpdateNeedsLogin(CCmdUI* cmdUI);
    afx_msg void OnUpdateNeedsLogout(CCmdUI* cmdUI);
    afx_msg void OnUpdateTerminal(CCmdUI* cmdUI);
    afx_msg void OnUpdateSyslogConfig(CCmdUI* cmdUI);
    afx_msg void OnUpdateViewToolBar(CCmdUI* cmdUI);
    afx_msg void OnUpdateViewStatusBar(CCmdUI* cmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // SyslogProcess is only forward-declared here, so the unique_ptr below has an incomplete type
    // in this header. The destructor must therefore be defined in a source file where
    // SyslogProcess is complete, which is why ~CMainFrame is declared rather than left implicit.
    struct SyslogProcess;

    void ApplyWindowPlacement();
    void ApplyPanePlacement();
    void SendLoginState(BOOL loggedIn);
    HMDetectedLineAnswer ConnectDetectedLine(CString deviceName, CString portTitle);
    void SendToConsole(UINT message);
    void SetMenuText(UINT commandId, LPCSTR text);
    int FocusedPaneSlot() const;
    void FocusPane(int index);
    void MovePaneFocus(int step);

    CHMSplitterWnd h;
    CHMSplitterWnd v;
    CHMSplitterWnd vlh;
    int m_basicViewId = -1;
    int m_consoleViewId = -1;
    BOOL m_loggedIn = FALSE;
    BOOL m_syslogMonitoring = FALSE;
    std::unique_ptr<SyslogProcess> m_syslog;
    BOOL m_syslogStarting = FALSE;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    CImageList m_toolBarImages;
    CImageList m_toolBarDisabledImages;
};
