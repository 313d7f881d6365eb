/*
 * Keeps a bounded first-in-first-out list of heap records behind one critical section. Push
 * charges a byte tally and Pop refunds it, both through RecordBytes, so the tally returns to zero
 * as the list empties. All state sits in file-scope globals, which the single instance's
 * constructor sets up and its destructor tears down. After each accepted push, an auto-reset event
 * that starts unsignalled wakes the consumer.
 */
#include "syslog/SyslogRecordQueue.h"

namespace {

CPtrList g_records;
CRITICAL_SECTION g_lock;
SyslogRecordQueue* g_queue = NULL;
size_t g_bytes = 0;
LONGLONG g_dropped = 0;
HANDLE g_ready = NULL;

// The allocator's own share of each block, roughly.
const size_t kBlockOverhead = 32;

// Holds g_lock for its scope. It cannot be copied, so the leave can never run twice for one enter.
class QueueLock {
public:
    QueueLock() { EnterCriticalSection(&g_lock); }
    ~QueueLock() { LeaveCriticalSection(&g_lock); }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;
};

} // namespace

SyslogRecordQueue* SyslogRecordQueue::GetInstance()
{
    if (g_queue == NULL)
        g_queue = new SyslogRecordQueue;
    return g_queue;
}

void SyslogRecordQueue::DeleteInstance()
{
    delete g_queue;
    g_queue = NULL;
}

SyslogRecordQueue::SyslogRecordQueue()
{
    InitializeCriticalSection(&g_lock);
    g_bytes = 0;
    g_dropped = 0;
    g_ready = CreateEventA(NULL, FALSE, FALSE, NULL);
}

size_t SyslogRecordQueue::RecordBytes(const SyslogRecord* record)
{
    // Three allocator blocks are charged per record. Worked: a 100-byte text counts
    // sizeof(SyslogRecord) + 101 + 96 bytes.
    return sizeof(SyslogRecord) + static_cast<size_t>(record->text.GetLength()) + 1 + 3 * kBlockOverhead;
}

SyslogRecordQueue::~SyslogRecordQueue()
{
    {
        QueueLock lock;
        while (!g_records.IsEmpty())
            delete static_cast<SyslogRecord*>(g_records.RemoveHead());
        g_bytes = 0;
    }
    if (g_ready != NULL)
        CloseHandle(g_ready);
    g_ready = NULL;
    DeleteCriticalSection(&g_lock);
}

BOOL SyslogRecordQueue::Push(SyslogRecord* record)
{
    if (record == NULL)
        return FALSE;
    size_t bytes = RecordBytes(record);
    {
        QueueLock lock;
        // The check adds the new record before comparing, so a record that ends exactly at
        // kLimitBytes is still accepted.
        if (g_bytes + bytes > kLimitBytes) {
            ++g_dropped;
        } else {
            g_records.AddTail(record);
            g_bytes += bytes;
            // Clearing the pointer marks the record as taken over, so the code after the lock
            // frees only a dropped one, and does so outside the lock.
            record = NULL;
        }
    }
    if (record != NULL) {
        delete record;
        return FALSE;
    }
    // The event is set after the lock is released, when Pop can already see the record.
    SetEvent(g_ready);
    return TRUE;
}

SyslogRecord* SyslogRecordQueue::Pop()
{
    // The count is read under the lock as well: a torn read would be harmless with one consumer,
    // but the lock costs nothing next to the file work that follows each record.
    QueueLock lock;
    if (g_records.IsEmpty())
        return NULL;
    SyslogRecord* record = static_cast<SyslogRecord*>(g_records.RemoveHead());
    // Refunds the amount Push charged, computed the same way from the same text.
    g_bytes -= RecordBytes(record);
    return record;
}

int SyslogRecordQueue::GetCount() const
{
    QueueLock lock;
    return static_cast<int>(g_records.GetCount());
}

size_t SyslogRecordQueue::GetBytes() const
{
    QueueLock lock;
    return g_bytes;
}

LONGLONG SyslogRecordQueue::GetDroppedCount() const
{
    QueueLock lock;
    return g_dropped;
}

HANDLE SyslogRecordQueue::GetReadyEvent() const
{
    // Read without the lock because the handle is set only in the constructor.
    return g_ready;
}
