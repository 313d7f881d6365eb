#pragma once
// The runs of the periodic online check: one worker thread per real device and run, the pings
// taken one at a time under one lock for the whole program, results posted to the tree's window.
// A starter thread of the run makes the workers and waits for them, so the user-interface thread
// only reads the device list; a run is not started while the last one lives, so a period shorter
// than a run never piles threads up.

#include "framework/Framework.h"
#include "manager/datastore/HMRecords.h"

#include <vector>

// The online check runs only with a period above this many milliseconds.
#define HM_PING_PERIOD_FLOOR 10000

// What a worker calls in place of CPing::Ping(1, host, target) when set (tests).
typedef void (*HMPingFunction)(const char* host, HWND target);
void HMSetPingFunction(HMPingFunction ping);

class CHMPingCheck {
public:
    CHMPingCheck() = default;
    ~CHMPingCheck();
    CHMPingCheck(const CHMPingCheck&) = delete;
    CHMPingCheck& operator=(const CHMPingCheck&) = delete;

    // Reads the real devices once and starts a thread for each; FALSE (nothing started) while the
    // last run lives.
    BOOL StartRun(HWND target);
    // The devices of the run started last, in the data store's order.
    const std::vector<DeviceInfo>& RunDevices() const { return m_devices; }
    // TRUE until every thread of the last run has ended.
    BOOL IsRunning();

private:
    std::vector<DeviceInfo> m_devices;
    HANDLE m_run = nullptr;
};
