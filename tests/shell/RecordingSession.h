#pragma once
// A console session that only records what the console view does with it: title, address, port
// and the moment it was set up.

#include "manager/telnet/session/HMConsoleSession.h"

class RecordingSession : public IHMConsoleSession {
public:
    void Setup(LPCSTR title, HWND) override
    {
        m_title = title;
        // The tick is milliseconds since the system started and wraps after about 49.7 days, so
        // compare two ticks by their difference.
        m_setupTick = ::GetTickCount();
    }
    void SetAddress(LPCSTR address, int port) override
    {
        m_address = address;
        m_port = port;
    }
    BOOL Start() override { return TRUE; }
    BOOL IsRunning() override { return TRUE; }
    void PostQuit() override {}
    BOOL Stop() override { return TRUE; }
    HWND GetWindow() override { return nullptr; }
    CString GetAddress() override { return m_address; }
    CString GetTitle() override { return m_title; }
    BOOL HasFocus() override { return TRUE; }
    BOOL IsIconic() override { return FALSE; }
    void ShowWindow(int) override {}
    void Focus() override {}
    void MoveWindow(int, int) override {}
    void RequestResize(int, int) override {}
    void SetTermSize(int, int) override {}
    void SetDefaultForeground(COLORREF) override {}
    void RestoreDefaultForeground() override {}
    void ForwardKey(UINT, WPARAM, LPARAM) override {}
    void SetArranging(BOOL) override {}
    CSize GetCellSize() override { return CSize(8, 16); }
    CString GetFontName() override { return "Courier New"; }
    int GetFontSize() override { return 10; }

    // A static creator whose signature fits anywhere a function returning IHMConsoleSession* is
    // taken.
    static IHMConsoleSession* Make() { return new RecordingSession; }

    CString m_title;
    CString m_address;
    int m_port = 0;
    // Stays 0 until Setup runs.
    DWORD m_setupTick = 0;
};
