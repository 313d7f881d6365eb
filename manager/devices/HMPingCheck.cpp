#include "manager/devices/HMPingCheck.h"

#include "manager/datastore/HMDataManager.h"
#include "manager/devices/CPing.h"

#include <memory>

namespace {

HMPingFunction g_pingFunction = nullptr;

// The one lock of every ping of the program. It is never destroyed: a worker may still wait on it
// when the program ends, and the system takes it back with the process.
CRITICAL_SECTION& PingLock()
{
    static CRITICAL_SECTION* lock = [] {
        CRITICAL_SECTION* made = new CRITICAL_SECTION;
        ::InitializeCriticalSection(made);
        return made;
    }();
    return *lock;
}

struct PingJob {
    CString ip;
    HWND target;
};

DWORD WINAPI PingThread(LPVOID param)
{
    std::unique_ptr<PingJob> job(static_cast<PingJob*>(param));
    ::EnterCriticalSection(&PingLock());
    HMPingFunction ping = g_pingFunction;
    if (ping != nullptr) {
        ping(job->ip, job->target);
    } else {
        CPing echo;
        echo.Ping(1, job->ip, job->target);
    }
    ::LeaveCriticalSection(&PingLock());
    return 0;
}

} // namespace

void HMSetPingFunction(HMPingFunction ping)
{
    g_pingFunction = ping;
}

// The threads run on: each owns its job and reaches the window only by posting.
CHMPingCheck::~CHMPingCheck()
{
    for (HANDLE thread : m_threads)
        ::CloseHandle(thread);
}

int CHMPingCheck::LiveThreads()
{
    std::vector<HANDLE> live;
    for (HANDLE thread : m_threads) {
        if (::WaitForSingleObject(thread, 0) == WAIT_TIMEOUT)
            live.push_back(thread);
        else
            ::CloseHandle(thread);
    }
    m_threads.swap(live);
    return static_cast<int>(m_threads.size());
}

BOOL CHMPingCheck::StartRun(HWND target)
{
    if (LiveThreads() > 0)
        return FALSE;
    PingLock();   // made before the first worker needs it
    m_devices.clear();
    CPtrList devices;
    CHMDataManager::GetInstance()->GetDeviceList(DEVICE_KIND_REL, &devices);
    for (POSITION at = devices.GetHeadPosition(); at;) {
        const DeviceInfo* device = static_cast<DeviceInfo*>(devices.GetNext(at));
        if (device != nullptr)
            m_devices.push_back(*device);
    }
    CHMDataManager::FreeDeviceList(&devices);
    for (const DeviceInfo& device : m_devices) {
        PingJob* job = new PingJob{device.ip, target};
        DWORD id = 0;
        HANDLE thread = ::CreateThread(nullptr, 0, PingThread, job, 0, &id);
        if (thread == nullptr) {
            delete job;
            continue;
        }
        m_threads.push_back(thread);
    }
    return TRUE;
}
