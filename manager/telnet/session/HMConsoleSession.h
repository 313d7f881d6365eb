#pragma once
// What the console view does with one terminal session: the operations of the session class that
// runs a session's thread and window. Sessions are made by the factory that the terminal code
// installs; without one, no built-in session can be opened.

#include "framework/Framework.h"

class IHMConsoleSession {
public:
    virtual ~IHMConsoleSession() = default;

    virtual void Setup(LPCSTR title, HWND parent) = 0;
    virtual void SetAddress(LPCSTR address, int port) = 0;
    virtual BOOL Start() = 0;
    // FALSE once the thread has ended (or never started).
    virtual BOOL IsRunning() = 0;
    virtual void PostQuit() = 0;
    // Waits for the thread while serving sent messages. TRUE when it ended; FALSE when it did not
    // end in time: it is then left to end by itself (logged) and must not be deleted before
    // IsRunning turns FALSE.
    virtual BOOL Stop() = 0;

    virtual HWND GetWindow() = 0;
    virtual CString GetAddress() = 0;
    virtual CString GetTitle() = 0;
    virtual BOOL HasFocus() = 0;
    virtual BOOL IsIconic() = 0;
    virtual void ShowWindow(int command) = 0;
    // Brings the window to the front with the keyboard focus (done on the session's own thread).
    virtual void Focus() = 0;
    virtual void MoveWindow(int x, int y) = 0;
    virtual void RequestResize(int columns, int rows) = 0;
    virtual void SetTermSize(int columns, int rows) = 0;
    virtual void SetDefaultForeground(COLORREF colour) = 0;
    // Back to the foreground colour of the session's own settings.
    virtual void RestoreDefaultForeground() = 0;
    // A key typed in the Command Sender: the modifiers held now, on the caller's thread, go with it.
    virtual void ForwardKey(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void SetArranging(BOOL arranging) = 0;
    // Character cell size in pixels, and the face and size of the session's font.
    virtual CSize GetCellSize() = 0;
    virtual CString GetFontName() = 0;
    virtual int GetFontSize() = 0;
};

typedef IHMConsoleSession* (*HMConsoleSessionFactory)();

void HMSetConsoleSessionFactory(HMConsoleSessionFactory factory);
// A new session, or null while no terminal code is installed.
IHMConsoleSession* HMCreateConsoleSession();
// Installs the factory of the built-in telnet sessions.
void HMInstallTelnetSessions();
