#include "syslog/SyslogRecordQueue.h"

namespace {

CPtrList g_records;
CRITICAL_SECTION g_lock;
SyslogRecordQueue* g_queue = NULL;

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
}

SyslogRecordQueue::~SyslogRecordQueue()
{
    {
        QueueLock lock;
        while (!g_records.IsEmpty())
            delete static_cast<SyslogRecord*>(g_records.RemoveHead());
    }
    DeleteCriticalSection(&g_lock);
}

void SyslogRecordQueue::Push(SyslogRecord* record)
{
    if (record == NULL)
        return;
    QueueLock lock;
    g_records.AddTail(record);
}

SyslogRecord* SyslogRecordQueue::Pop()
{
    // The count is read under the lock as well: a torn read would be harmless with one consumer,
    // but the lock costs nothing next to the file work that follows each record.
    QueueLock lock;
    if (g_records.IsEmpty())
        return NULL;
    return static_cast<SyslogRecord*>(g_records.RemoveHead());
}

int SyslogRecordQueue::GetCount() const
{
    QueueLock lock;
    return static_cast<int>(g_records.GetCount());
}
