#pragma once
// A session's three dialogs: the modal reconfiguration dialog (category tree, the chosen panel's
// controls, the action buttons), the modeless event log of timestamped connection events, and the
// about box. Every caption carries the session's own title, so that two sessions' dialogs never
// borrow each other's names.

#include "manager/telnet/config/ControlLayout.h"
#include "manager/telnet/core/SessionEventLog.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

struct LogContext;

class CWindowDlg {
public:
    // Puts text on the clipboard for the event log's Copy; true on success.
    typedef bool (*ClipboardWriter)(HWND owner, const std::string& text);

    explicit CWindowDlg(const char* title = "");
    virtual ~CWindowDlg();
    CWindowDlg(const CWindowDlg&) = delete;
    CWindowDlg& operator=(const CWindowDlg&) = delete;

    void SetTitle(const char* title) { m_title = title ? title : ""; }
    const std::string& Title() const { return m_title; }
    // The session log that also receives every event line (none: the lines stay here only).
    void SetSessionLog(LogContext* log) { m_sessionLog = log; }
    void SetClipboardWriter(ClipboardWriter writer) { m_clipboard = writer; }

    // The reconfiguration of a running session: edits a copy of cfg and writes it back only when
    // the user applies it. Non-zero when applied. While one is open, a second request brings it to
    // the front and returns 0.
    int DoReconfig(HWND parent, SessionConfig* cfg);
    // The same dialog with the panels of a session not yet started (midsession 0).
    int RunConfig(HWND parent, SessionConfig* cfg, int midsession);

    // Records one event (stamped with the local time) and shows it in the open event log.
    void LogEvent(const char* text);
    void ShowEventLog(HWND parent);
    void ShowAbout(HWND parent);
    static void RestoreFromMaximised(HWND hwnd);

    HWND ConfigWindow() const { return m_dp.hwnd; }
    // The copy the open dialog's controls edit; null while none is open.
    const SessionConfig* EditedRecord() const
    {
        return m_configOpen ? static_cast<const SessionConfig*>(m_dp.data) : nullptr;
    }
    // The shortcut letters the open dialog holds for its controls (lower case, in order).
    std::string HeldShortcuts() const;
    HWND EventLogWindow() const { return m_eventLog; }
    const SessionEventLog& EventLines() const { return m_lines; }

private:
    static INT_PTR CALLBACK ConfigProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK EventLogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK AboutProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK LicenceProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    void OnConfigInit(HWND hwnd);
    void ShowHelpButtons(HWND hwnd);
    void FillCategoryTree(HWND tree);
    void OnCategoryChanged(HWND hwnd);
    void ClearPanel();
    void EndIfFinished(HWND hwnd);
    void OnEventLogInit(HWND hwnd);
    void OnEventLogCopy(HWND hwnd);
    void CloseEventLog(HWND hwnd);

    std::string m_title;
    LogContext* m_sessionLog = nullptr;
    ClipboardWriter m_clipboard;
    HWND m_eventLog = nullptr;
    ControlBox* m_box = nullptr;          // the open dialog's panels
    bool m_configOpen = false;
    ControlWindowIndex m_rootIndex;
    ControlWindowIndex m_panelIndex;
    DialogState m_dp;
    bool m_helpStarted = false;
    bool m_helpAvailable = false;   // a help file was there when the open dialog was made
    bool m_midsession = false;
    bool m_ready = false;
    SessionEventLog m_lines;
};
