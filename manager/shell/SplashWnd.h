#pragma once
// The start-up picture: a borderless topmost window that goes after 3 seconds or at the first key
// or click and then tells the main window to start the log-in.

#include "framework/Framework.h"

class CSplashWnd : public CWnd {
public:
    static void EnableSplashScreen(BOOL enable);
    static void ShowSplashScreen(CWnd* mainWindow);
    // TRUE when the message ended the splash (the key or click is consumed).
    static BOOL PreTranslateAppMessage(MSG* msg);
    static BOOL IsShown() { return c_pSplashWnd != nullptr; }
    // The main window is going: the splash goes too, without announcing the start-up.
    static void MainWindowGone();

    BOOL Create(CWnd* parent);
    void HideSplashScreen();

    ~CSplashWnd() override;

protected:
    CSplashWnd() = default;
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR timerId);
    DECLARE_MESSAGE_MAP()

private:
    void End();

    CBitmap m_bitmap;
    CWnd m_owner;   // invisible owner, so that the splash has no task-bar button

    static BOOL c_bShowSplashWnd;
    static CSplashWnd* c_pSplashWnd;
    static CWnd* c_pMainWnd;
};
