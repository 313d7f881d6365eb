#include "syslog/HSLogAnalysisThread.h"

#include "manager/datastore/HMRecords.h"
#include "syslog/DetectionHandOff.h"
#include "syslog/HSMessages.h"
#include "syslog/ListFilesRecursive.h"
#include "syslog/SyslogDailyFile.h"
#include "syslog/SyslogExpiry.h"
#include "syslog/SyslogLine.h"
#include "syslog/SyslogRecordQueue.h"

#include <cstdio>

IMPLEMENT_DYNCREATE(CHSLogAnalysisThread, CWinThread)

BEGIN_MESSAGE_MAP(CHSLogAnalysisThread, CWinThread)
END_MESSAGE_MAP()

namespace {

// While no record comes the thread still looks at the clock this often, for the day's purge.
const DWORD kIdleCheckMs = 1000;
const DWORD kDropReportMs = 1000;
// A manager that hangs must not hold up the purge or the stop for ever.
const UINT kNoticeTimeoutMs = 5000;

// FALSE when the folder neither was there nor could be made; made tells which of the two.
BOOL EnsureFolder(const CString& folder, BOOL& made)
{
    made = FALSE;
    if (FolderExists(folder))
        return TRUE;
    made = CreateDirectoryA(folder, NULL);
    return made || FolderExists(folder);
}

// A count that changed goes to the debug output at most once a second, and at the end whatever.
BOOL IsReportDue(LONGLONG count, LONGLONG reported, DWORD lastTick, BOOL final)
{
    if (count == reported)
        return FALSE;
    return final || lastTick == 0 || GetTickCount() - lastTick >= kDropReportMs;
}

// Folders made for a line that was then lost go again, the deepest first (only while empty).
void RemoveMadeFolders(const CStringArray& made)
{
    for (int i = made.GetSize() - 1; i >= 0; --i)
        RemoveDirectoryA(made[i]);
}

} // namespace

CHSLogAnalysisThread::CHSLogAnalysisThread()
    : m_stop(0), m_stopEvent(CreateEventA(NULL, TRUE, FALSE, NULL)), m_purgedDay(-1), m_purgedTick(0),
      m_purgeLeftFiles(FALSE), m_reportedDrops(0), m_reportTick(0), m_reportedLosses(0), m_lossTick(0),
      m_filedEnd(-1), m_period(HS_DEFAULT_PERIOD), m_view(NULL), m_frame(NULL)
{
    // The frame owns and deletes the thread object in every case.
    m_bAutoDelete = FALSE;
}

CHSLogAnalysisThread::~CHSLogAnalysisThread()
{
    if (m_stopEvent != NULL)
        CloseHandle(m_stopEvent);
}

void CHSLogAnalysisThread::RequestStop()
{
    InterlockedExchange(&m_stop, 1);
    if (m_stopEvent != NULL)
        SetEvent(m_stopEvent);
}

void CHSLogAnalysisThread::Configure(const SyslogSettings& settings, HWND view, HWND frame)
{
    m_path = settings.path;
    m_patterns.RemoveAll();
    m_patterns.Append(settings.patterns);
    m_period = settings.period;
    m_view = view;
    m_frame = frame;
}

BOOL CHSLogAnalysisThread::InitInstance()
{
    return TRUE;
}

int CHSLogAnalysisThread::ExitInstance()
{
    return CWinThread::ExitInstance();
}

int CHSLogAnalysisThread::Run()
{
    SyslogRecordQueue* queue = SyslogRecordQueue::GetInstance();
    HANDLE wakers[2] = {m_stopEvent, queue->GetReadyEvent()};
    BOOL idle = FALSE;
    while (!IsStopRequested()) {
        PurgeIfDue();
        ReportDrops(FALSE);
        ReportLosses(FALSE);
        SyslogRecord* record = queue->Pop();
        if (record == NULL) {
            // Nothing stays open while no line comes.
            if (!idle)
                m_files.CloseAll();
            idle = TRUE;
            WaitForMultipleObjects(2, wakers, FALSE, kIdleCheckMs);
            continue;
        }
        idle = FALSE;
        CTime received = record->received;
        CString text = record->text;
        delete record;
        HandleRecord(received, text);
    }
    ReportDrops(TRUE);
    ReportLosses(TRUE);
    return 0;
}

// A walk of the whole log tree is a disk scan on a station with years of daily files for hundreds
// of devices, so it runs when a file can have expired: at the start and when the day changes.
void CHSLogAnalysisThread::PurgeIfDue()
{
    CTime now = CTime::GetCurrentTime();
    LONGLONG today = 0;
    if (!CivilDayNumber(now.GetYear(), now.GetMonth(), now.GetDay(), today))
        return;
    DWORD tick = GetTickCount();
    if (!IsPurgeDue(today, m_purgedDay, tick - m_purgedTick, m_purgeLeftFiles))
        return;
    // The purge may take any file, so none stays open under it.
    m_files.CloseAll();
    PurgeOldLogs();
    m_purgedDay = today;
    m_purgedTick = tick;
}

void CHSLogAnalysisThread::ReportDrops(BOOL final)
{
    LONGLONG dropped = SyslogRecordQueue::GetInstance()->GetDroppedCount();
    if (!IsReportDue(dropped, m_reportedDrops, m_reportTick, final))
        return;
    char line[160];
    std::snprintf(line, sizeof line, "HollixSysLog: record queue full, %lld records dropped (%lld in all)\n",
                  static_cast<long long>(dropped - m_reportedDrops), static_cast<long long>(dropped));
    OutputDebugStringA(line);
    m_reportedDrops = dropped;
    m_reportTick = GetTickCount();
}

void CHSLogAnalysisThread::ReportLosses(BOOL final)
{
    LONGLONG lost = m_losses.Total();
    if (!IsReportDue(lost, m_reportedLosses, m_lossTick, final))
        return;
    char line[200];
    std::snprintf(line, sizeof line,
                  "HollixSysLog: %lld lines not filed (%lld in all: %lld unwritable, %lld unsafe names, "
                  "%lld not syslog)\n",
                  static_cast<long long>(lost - m_reportedLosses), static_cast<long long>(lost),
                  static_cast<long long>(m_losses.unwritten), static_cast<long long>(m_losses.unsafeName),
                  static_cast<long long>(m_losses.unparsed));
    OutputDebugStringA(line);
    m_reportedLosses = lost;
    m_lossTick = GetTickCount();
}

void CHSLogAnalysisThread::HandleRecord(const CTime& received, const CString& text)
{
    CString source, port, message;
    if (!ParseLine(text, source, port, message)) {
        ++m_losses.unparsed;
        return;
    }
    CString folder;
    if (!BuildDailyFolder(m_path, source, port, folder)) {
        ++m_losses.unsafeName;
        return;
    }
    if (!WriteLog(received, source, port, message)) {
        ++m_losses.unwritten;
        return;
    }
    MatchPatterns(received, source, port, message);
}

BOOL CHSLogAnalysisThread::ParseLine(const CString& text, CString& source, CString& port, CString& message)
{
    return ParseSyslogText(text, source, port, message);
}

BOOL CHSLogAnalysisThread::WriteLog(const CTime& received, const CString& source, const CString& port,
                                    const CString& message)
{
    // Without a root the names would be taken relative to whatever the current folder is.
    if (m_path.IsEmpty())
        return FALSE;
    CString folder;
    if (!BuildDailyFolder(m_path, source, port, folder))
        return FALSE;
    CString name = DailyFileName(received);
    CString line = DailyLineText(received, message);
    m_filedEnd = -1;
    if (m_files.IsOpen(folder, name))
        return m_files.Append(folder, name, line, &m_filedEnd);
    // A fresh installation has no root folder yet, and the user may remove it while we run.
    if (!FolderExists(m_path) && !CreateFolderTree(m_path))
        return FALSE;
    CStringArray made;
    if (!MakeFolders(source, port, folder, made)) {
        RemoveMadeFolders(made);
        return FALSE;
    }
    CString path = JoinPath(folder, name);
    BOOL existed = GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
    if (m_files.Append(folder, name, line, &m_filedEnd))
        return TRUE;
    // A line that was lost leaves nothing behind: no empty file, no folder of its own.
    if (!existed)
        DeleteFileA(path);
    RemoveMadeFolders(made);
    return FALSE;
}

BOOL CHSLogAnalysisThread::MakeFolders(const CString& source, const CString& port, const CString& folder,
                                       CStringArray& made)
{
    BOOL madeOne = FALSE;
    CString deviceFolder = JoinPath(m_path, source);
    if (!EnsureFolder(deviceFolder, madeOne))
        return FALSE;
    if (madeOne)
        made.Add(deviceFolder);
    if (port.IsEmpty())
        return TRUE;
    if (!EnsureFolder(folder, madeOne))
        return FALSE;
    if (madeOne)
        made.Add(folder);
    return TRUE;
}

void CHSLogAnalysisThread::MatchPatterns(const CTime& received, const CString& source, const CString& port,
                                         const CString& message)
{
    for (int i = 0; i < m_patterns.GetSize(); ++i) {
        if (message.Find(m_patterns[i]) < 0)
            continue;
        // The frame is waiting for this thread to end: nobody would show the hit any more.
        if (IsStopRequested() || m_view == NULL)
            return;
        SyslogDetection detection;
        detection.received = received;
        detection.pattern = m_patterns[i];
        detection.source = source;
        detection.port = port;
        detection.message = message;
        detection.fileEnd = m_filedEnd;
        // Posted, never sent: a view that is busy or hangs must not hold up the filing.
        PostDetection(m_view, detection);
    }
}

void CHSLogAnalysisThread::PurgeOldLogs()
{
    if (m_path.IsEmpty())
        return;
    CStringArray files;
    ListFilesRecursive(m_path, "*.*", files, TRUE);
    CTime now = CTime::GetCurrentTime();
    m_purgeLeftFiles = FALSE;
    for (int i = 0; i < files.GetSize() && !IsStopRequested(); ++i) {
        if (!IsDailyFileExpired(files[i], now, m_period))
            continue;
        // A file that stays (in use, read-only) is tried again next pass but reported only once gone.
        if (DeleteFileA(files[i]))
            NotifyDeleted(files[i]);
        else
            m_purgeLeftFiles = TRUE;
    }
}

void CHSLogAnalysisThread::NotifyDeleted(const CString& path)
{
    HWND manager = FindWindowA(NULL, HS_MANAGER_TITLE);
    if (manager == NULL)
        return;
    HMCopyDataRecord record;
    record.Set(HMCD_LOG_DELETED, path, "");
    COPYDATASTRUCT data;
    data.dwData = 0;
    data.cbData = sizeof record;
    data.lpData = &record;
    DWORD_PTR result = 0;
    SendMessageTimeoutA(manager, WM_COPYDATA, reinterpret_cast<WPARAM>(m_frame), reinterpret_cast<LPARAM>(&data),
                        SMTO_NORMAL | SMTO_ABORTIFHUNG, kNoticeTimeoutMs, &result);
}
