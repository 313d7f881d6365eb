#pragma once
// The analysis thread: files every queued record in its daily file, posts pattern hits to the view,
// deletes expired daily files at its start and when the day changes, and reports in the debug
// output the records the queue dropped and the lines that could not be filed.

#include "framework/Framework.h"
#include "syslog/DailyFileCache.h"
#include "syslog/SyslogSettings.h"

class CHSLogAnalysisThread : public CWinThread {
    DECLARE_DYNCREATE(CHSLogAnalysisThread)

public:
    CHSLogAnalysisThread();
    ~CHSLogAnalysisThread() override;

    // Before the thread is resumed: the settings (read without a lock afterwards), the view that
    // WM_HS_PATTERN_DETECTED is posted to and the frame named as sender of WM_COPYDATA.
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

    // Records not filed since the start, by why: not in the syslog shape, a device or port name
    // that cannot be a folder of its own, a folder or file that could not be made or written.
    struct Losses {
        LONGLONG unparsed = 0;
        LONGLONG unsafeName = 0;
        LONGLONG unwritten = 0;
        LONGLONG Total() const { return unparsed + unsafeName + unwritten; }
    };
    const Losses& GetLosses() const { return m_losses; }

private:
    void NotifyDeleted(const CString& path);
    void PurgeIfDue();
    // Tells the debug output how many records the queue dropped since the last word, at most once
    // a second unless final.
    void ReportDrops(BOOL final);
    // The same for the lines that could not be filed.
    void ReportLosses(BOOL final);
    // Makes the folders of a line that are missing, noting the ones it made.
    BOOL MakeFolders(const CString& source, const CString& port, const CString& folder, CStringArray& made);

    volatile LONG m_stop;
    HANDLE m_stopEvent;
    LONGLONG m_purgedDay;
    DWORD m_purgedTick;
    BOOL m_purgeLeftFiles;
    LONGLONG m_reportedDrops;
    DWORD m_reportTick;
    Losses m_losses;
    LONGLONG m_reportedLosses;
    DWORD m_lossTick;
    // The day's file's length after the line WriteLog filed last, for the detections of that line.
    LONGLONG m_filedEnd;
    CString m_path;
    CStringArray m_patterns;
    DWORD m_period;
    HWND m_view;
    HWND m_frame;
    DailyFileCache m_files;

    DECLARE_MESSAGE_MAP()
};
