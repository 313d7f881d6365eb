#pragma once
// The records that the receive thread hands to the analysis thread, first in first out.

#include "framework/Framework.h"

// One received datagram.
struct SyslogRecord {
    CTime received;
    CString text;   // the datagram up to its first zero byte, at most 512 bytes
};

// One per process. Any thread may push; only the analysis thread pops. The records queued are
// bounded in memory: a flood that outruns the disk drops what comes beyond the bound (and counts
// it) instead of ending the program, and every queued line with it, for lack of memory.
class SyslogRecordQueue {
public:
    // The bound on the memory the queued records take, and what one record is counted for.
    static constexpr size_t kLimitBytes = 32u * 1024u * 1024u;
    static size_t RecordBytes(const SyslogRecord* record);

    // Created on the first call, which the start-up makes before any worker runs.
    static SyslogRecordQueue* GetInstance();
    // Frees the queue and every record still in it (at program exit).
    static void DeleteInstance();

    // The queue takes the record over; FALSE when it was dropped (and freed) for the bound.
    BOOL Push(SyslogRecord* record);
    // The oldest record, now the caller's, or NULL when none is queued.
    SyslogRecord* Pop();
    int GetCount() const;
    size_t GetBytes() const;
    // Records dropped for the bound since the queue was made.
    LONGLONG GetDroppedCount() const;
    // Set (auto-reset) by every push, for the consumer to wait on while the queue is empty.
    HANDLE GetReadyEvent() const;

    ~SyslogRecordQueue();

private:
    SyslogRecordQueue();
    SyslogRecordQueue(const SyslogRecordQueue&) = delete;
    SyslogRecordQueue& operator=(const SyslogRecordQueue&) = delete;
};
