#pragma once
// The analysis thread: files every queued record in its daily file, hands pattern hits to the view,
// deletes expired daily files at its start and when the day changes, and reports records the queue
// dropped in the debug output.

#include "framework/Framework.h"
#include "syslog/DailyFileCache.h"
#include "syslog/SyslogSettings.h"

class CHSLogAnalysisThread : public CWinThread {
    DECLARE_DYNCREATE(CHSLogAnalysisThread)

public:
    CHSLogAnalysisThread();
    ~CHSLogAnalysisThread() override;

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

    void RequestStop();
    BOOL IsStopRequested() const { return m_stop != 0; }

private:
    void NotifyDeleted(const CString& path);
    void PurgeIfDue();
    // Tells the debug output how many records the queue dropped since the last word, at most once
    // a second unless final.
    void ReportDrops(BOOL final);

    volatile LONG m_stop;
    HANDLE m_stopEvent;
    LONGLONG m_purgedDay;
    DWORD m_purgedTick;
    BOOL m_purgeLeftFiles;
    LONGLONG m_reportedDrops;
    DWORD m_reportTick;
    CString m_path;
    CStringArray m_patterns;
    DWORD m_period;
    HWND m_view;
    HWND m_frame;
    DailyFileCache m_files;

    DECLARE_MESSAGE_MAP()
};
