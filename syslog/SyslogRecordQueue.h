#pragma once
// The records that the receive thread hands to the analysis thread, first in first out.

#include "framework/Framework.h"

// One received datagram.
struct SyslogRecord {
    CTime received;
    CString text;   // the datagram up to its first zero byte, at most 512 bytes
};

// One per process. Any thread may push; only the analysis thread pops.
class SyslogRecordQueue {
public:
    // Created on the first call, which the start-up makes before any worker runs.
    static SyslogRecordQueue* GetInstance();
    // Frees the queue and every record still in it (at program exit).
    static void DeleteInstance();

    // The queue takes the record over.
    void Push(SyslogRecord* record);
    // The oldest record, now the caller's, or NULL when none is queued.
    SyslogRecord* Pop();
    int GetCount() const;

    ~SyslogRecordQueue();

private:
    SyslogRecordQueue();
    SyslogRecordQueue(const SyslogRecordQueue&) = delete;
    SyslogRecordQueue& operator=(const SyslogRecordQueue&) = delete;
};
