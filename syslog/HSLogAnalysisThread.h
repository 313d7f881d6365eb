#pragma once
// The analysis thread: files every queued record in its daily file, hands pattern hits to the view
// and deletes expired daily files while the queue is empty.

#include "framework/Framework.h"
#include "syslog/DailyFileCache.h"
#include "syslog/SyslogSettings.h"

class CHSLogAnalysisThread : public CWinThread {
    DECLARE_DYNCREATE(CHSLogAnalysisThread)

public:
    CHSLogAnalysisThread();

    // Before the thread is resumed: the settings (read without a lock afterwards), the view that
    // receives WM_HS_PATTERN_DETECTED and the frame named as sender of WM_COPYDATA.
    void Configure(const SyslogSettings& settings, HWND view, HWND frame);

    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;

    static BOOL ParseLine(const CString& text, CString& source, CString& port, CString& message);
    BOOL WriteLog(const CTime& received, const CString& source, const CString& port, const CString& message);
    void MatchPatterns(const CTime& received, const CString& source, const CString& port,
                       const CString& message);
    void PurgeOldLogs();
    // Parse, file and match one record's text.
    void HandleRecord(const CTime& received, const CString& text);

    void RequestStop() { InterlockedExchange(&m_stop, 1); }
    BOOL IsStopRequested() const { return m_stop != 0; }

private:
    void NotifyDeleted(const CString& path);

    volatile LONG m_stop;
    CString m_path;
    CStringArray m_patterns;
    DWORD m_period;
    HWND m_view;
    HWND m_frame;
    DailyFileCache m_files;

    DECLARE_MESSAGE_MAP()
};
