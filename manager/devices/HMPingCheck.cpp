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

struct RunJob {
    std::vector<CString> ips;
    HWND target;
};

DWORD WINAPI RunThread(LPVOID param)
{
    std::unique_ptr<RunJob> run(static_cast<RunJob*>(param));
    std::vector<HANDLE> threads;
    for (const CString& ip : run->ips) {
        PingJob* job = new PingJob{ip, run->target};
        DWORD id = 0;
        HANDLE thread = ::CreateThread(nullptr, 0, PingThread, job, 0, &id);
        if (thread == nullptr) {
            delete job;
            continue;
        }
        threads.push_back(thread);
    }
    for (HANDLE thread : threads) {
        ::WaitForSingleObject(thread, INFINITE);
        ::CloseHandle(thread);
    }
    return 0;
}

} // namespace

void HMSetPingFunction(HMPingFunction ping)
{
    g_pingFunction = ping;
}

// A run that still lives goes on alone: its threads own their jobs and only post to the window.
CHMPingCheck::~CHMPingCheck()
{
    if (m_run != nullptr)
        ::CloseHandle(m_run);
}

BOOL CHMPingCheck::IsRunning()
{
    if (m_run == nullptr)
        return FALSE;
    if (::WaitForSingleObject(m_run, 0) == WAIT_TIMEOUT)
        return TRUE;
    ::CloseHandle(m_run);
    m_run = nullptr;
    return FALSE;
}

BOOL CHMPingCheck::StartRun(HWND target)
{
    if (IsRunning())
        return FALSE;
    PingLock();   // made before the first worker needs it
    m_devices.clear();
    CPtrList devices;
    CHMDataManager::GetInstance()->GetDeviceList(DEVICE_KIND_REL, &devices);
    RunJob* run = new RunJob{{}, target};
    for (POSITION at = devices.GetHeadPosition(); at;) {
        const DeviceInfo* device = static_cast<DeviceInfo*>(devices.GetNext(at));
        if (device == nullptr)
            continue;
        m_devices.push_back(*device);
        run->ips.push_back(device->ip);
    }
    CHMDataManager::FreeDeviceList(&devices);
    DWORD id = 0;
    m_run = ::CreateThread(nullptr, 0, RunThread, run, 0, &id);
    if (m_run == nullptr)
        delete run;
    return m_run != nullptr;
}
