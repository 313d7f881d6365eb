// Benchmark, run by hand (not a test): the time the user-interface thread spends on one run of the
// online check over 500 devices of the real device tree, with a stand-in ping that answers at once.
// It counts the tick's handler and the handling of every result the run posts.
//   tools/wine-run.sh build/i686/tests/bench_online_check.exe

#include "framework/Framework.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMDeviceMessages.h"
#include "manager/devices/HMDeviceView.h"
#include "manager/devices/HMPingCheck.h"
#include "manager/shell/MainFrame.h"
#include "res/HollixManager/resource.h"
#include "tests/shell/FrameKit.h"

#include <cstdio>

namespace {

shelltest::TestApp theApp;

const int kDevices = 500;

// Posts the two messages a finished ping would post, from whatever thread the check calls it on,
// without any network wait: a result with wParam 2 and the text "1 <host>" in a new CString passed
// in lParam, then a done with lParam 1. The bench therefore measures only the message handling.
void InstantPing(const char* host, HWND target)
{
    CString text;
    text.Format("1 %s", host);
    ::PostMessageA(target, WM_HM_PING_RESULT, 2, reinterpret_cast<LPARAM>(new CString(text)));
    ::PostMessageA(target, WM_HM_PING_DONE, 0, 1);
}

// Turns performance-counter ticks into milliseconds: 3,000,000 ticks at a frequency of 10,000,000
// per second give 1000 * 3e6 / 1e7 = 300.0 ms.
double Milliseconds(LONGLONG ticks)
{
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart);
}

LONGLONG Now()
{
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// The user-interface time of one run, until every result is handled; the tick's share apart.
double OneRun(CHMDeviceView* tree, double* tick)
{
    HWND window = tree->GetSafeHwnd();
    LONGLONG spent = 0;
    LONGLONG start = Now();
    tree->SendMessage(WM_TIMER, HM_TIMER_PING_CHECK, 0);
    spent += Now() - start;
    *tick = Milliseconds(spent);
    int results = 0;
    MSG message;
    // Dispatches until kDevices results have arrived. Only the time spent on messages for the
    // tree's window is added to spent, so other windows' traffic is left out. Done messages add
    // time but not results.
    while (results < kDevices && ::GetMessageA(&message, nullptr, 0, 0) > 0) {
        start = Now();
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
        if (message.hwnd == window) {
            spent += Now() - start;
            results += message.message == WM_HM_PING_RESULT ? 1 : 0;
        }
    }
    // The run can still be alive after its last result; waiting here keeps the next run's tick
    // from landing on a live run.
    while (tree->GetPingCheck().IsRunning())
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    return Milliseconds(spent);
}

} // namespace

int main()
{
    AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOW);
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    CHMDataManager* data = CHMDataManager::GetInstance();
    data->InitDataFolders();
    data->GetPingCheck();
    CMainFrame* frame = shelltest::OpenMainFrame(theApp);
    if (frame == nullptr)
        return 1;
    frame->ShowWindow(SW_SHOW);
    frame->LoginOK();
    CHMDeviceView* tree = static_cast<CHMDeviceView*>(frame->GetView(1));
    for (int i = 0; i < kDevices; ++i) {
        DeviceInfo device;
        device.name.Format("bench%03d", i);
        device.ip.Format("127.0.%d.%d", 1 + i / 250, 1 + i % 250);
        device.mac = "00-11-22-33-44-55";
        data->WriteDeviceSection(DEVICE_KIND_REL, &device);
        tree->GetTree().InsertItemEx(tree->GetRealItem(), TVI_LAST, device.name, HM_NODE_REAL_DEVICE_DATA >> 24,
                                     HM_NODE_REAL_DEVICE_DATA >> 24, HM_NODE_REAL_DEVICE_DATA);
    }
    // Installed only after the store and tree are filled, so every tick of the runs below uses the
    // instant answer.
    HMSetPingFunction(InstantPing);
    CPtrList list;
    LONGLONG start = Now();
    data->GetDeviceList(DEVICE_KIND_REL, &list);
    printf("reading the device list: %.1f ms\n", Milliseconds(Now() - start));
    CHMDataManager::FreeDeviceList(&list);
    for (int run = 1; run <= 3; ++run) {
        double tick = 0;
        double whole = OneRun(tree, &tick);
        printf("run %d: user-interface thread %.1f ms for %d devices (the tick %.1f ms)\n", run, whole, kDevices,
               tick);
    }
    fflush(stdout);
    // Puts the real ping back and deletes the bench devices, so the data folders keep no bench
    // entries after the program ends.
    HMSetPingFunction(nullptr);
    for (int i = 0; i < kDevices; ++i) {
        CString name;
        name.Format("bench%03d", i);
        data->DeleteDevice(DEVICE_KIND_REL, name);
    }
    frame->Logout();
    return 0;
}
