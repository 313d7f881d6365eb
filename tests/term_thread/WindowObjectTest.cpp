// Window objects with real windows: default procedure before registration, dispatch to the right
// object from several threads while others register and go, and no lock held across a WndProc.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "manager/telnet/session/CWindowObject.h"
#include "tests/harness/HxTest.h"

namespace {

const UINT WM_PROBE_WHO = WM_APP + 1;      // answers the object's address
const UINT WM_PROBE_CHECK = WM_APP + 2;    // wParam: the window it was sent to
const UINT WM_PROBE_FORWARD = WM_APP + 3;  // sends WM_PROBE_PING to the forward target
const UINT WM_PROBE_PING = WM_APP + 4;
const char kClass[] = "HxProbeWindowObject";

// Any thread may add to this count, so the additions are interlocked.
volatile LONG g_mismatches = 0;

class ProbeWindow : public CWindowObject {
public:
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        InterlockedIncrement(&messages);
        switch (message) {
        case WM_PROBE_WHO:
            // Returning the object's address lets the sender check that dispatch reached the right
            // object. The default procedure returns 0 for this message, and the tests read 0 as
            // "not dispatched to an object".
            return reinterpret_cast<LRESULT>(this);
        case WM_PROBE_CHECK:
            // Both the handle and the thread must match: the message has to reach the object that
            // owns the window, and the call must run on the window's own thread.
            if (reinterpret_cast<HWND>(wParam) != m_hWnd || GetWindowThreadProcessId(m_hWnd, nullptr) != GetCurrentThreadId())
                InterlockedIncrement(&g_mismatches);
            return 1;
        case WM_PROBE_PING:
            return 1234;
        case WM_PROBE_FORWARD: {
            DWORD_PTR result = 0;
            // With the 5-second bound, a dispatch that blocks on the other thread shows up as -1
            // instead of hanging the test.
            if (!SendMessageTimeoutA(forwardTo, WM_PROBE_PING, 0, 0, SMTO_NORMAL, 5000, &result))
                return -1;
            return static_cast<LRESULT>(result);
        }
        default:
            return DefWindowProcA(m_hWnd, message, wParam, lParam);
        }
    }

    volatile LONG messages = 0;
    HWND forwardTo = nullptr;
};

void RegisterProbeClass()
{
    WNDCLASSA wc = {};
    // Every window of the class starts with the shared static procedure. That procedure hands a
    // message to an object only once the object is registered, and until then messages go to the
    // default procedure.
    wc.lpfnWndProc = CWindowObject::GetStaticWndProc();
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    // The result is ignored, so every MakeWindow call can register the class again. Calls after
    // the first one fail because the class already exists.
    RegisterClassA(&wc);
}

HWND MakeWindow()
{
    RegisterProbeClass();
    // Creation messages arrive while no object holds this handle, so they reach the default
    // procedure.
    return CreateWindowExA(0, kClass, "probe", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// A window whose object lives on its own thread, with a message loop until WM_QUIT.
struct LoopThread {
    ProbeWindow object;
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = nullptr;
    DWORD id = 0;

    static DWORD WINAPI Main(void* param)
    {
        LoopThread* self = static_cast<LoopThread*>(param);
        // The window is created on this thread so that its messages are dispatched by the loop
        // below.
        self->object.m_hWnd = MakeWindow();
        self->object.Register();
        SetEvent(self->ready);
        MSG msg;
        // GetMessage returns 0 for WM_QUIT and -1 on failure, and both end the loop.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
            DispatchMessageA(&msg);
        // The window is destroyed on the thread that created it, because DestroyWindow accepts
        // only windows of the calling thread.
        DestroyWindow(self->object.m_hWnd);
        return 0;
    }
    void Start()
    {
        thread = CreateThread(nullptr, 0, Main, this, 0, &id);
        // The wait makes sure object.m_hWnd is set and registered before the caller sends anything
        // to it.
        WaitForSingleObject(ready, 5000);
    }
    void End()
    {
        // WM_QUIT goes straight to the thread's queue because the loop reads messages for every
        // window of that thread.
        PostThreadMessageA(id, WM_QUIT, 0, 0);
        WaitForSingleObject(thread, 5000);
        CloseHandle(thread);
        CloseHandle(ready);
    }
};

// Each worker makes, registers, uses and destroys windows of its own in a loop.
DWORD WINAPI ChurnWindows(void* param)
{
    // All workers read the same int and never write to it.
    const int rounds = *static_cast<int*>(param);
    for (int i = 0; i < rounds; ++i) {
        auto object = std::make_unique<ProbeWindow>();
        object->m_hWnd = MakeWindow();
        object->Register();
        // An answer other than this object's own address means the dispatch reached another
        // object.
        if (SendMessageA(object->m_hWnd, WM_PROBE_WHO, 0, 0) != reinterpret_cast<LRESULT>(object.get()))
            InterlockedIncrement(&g_mismatches);
        SendMessageA(object->m_hWnd, WM_PROBE_CHECK, reinterpret_cast<WPARAM>(object->m_hWnd), 0);
        // The posted copy takes the queued path and is handled by the PeekMessage loop below, on
        // this same thread.
        PostMessageA(object->m_hWnd, WM_PROBE_CHECK, reinterpret_cast<WPARAM>(object->m_hWnd), 0);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        // The window goes before its object, which is freed when the unique_ptr leaves scope at
        // the end of the round.
        DestroyWindow(object->m_hWnd);
    }
    return 0;
}

} // namespace

TEST(WindowObject, MessagesBeforeRegisterGoToTheDefaultProcedure)
{
    // Both counts are read first and compared as differences, because other tests leave objects
    // behind.
    const long constructed = CWindowObject::ConstructedCount();
    const int registered = CWindowObject::RegisteredCount();
    auto object = std::make_unique<ProbeWindow>();
    // The object built last is the current one.
    EXPECT_EQ(CWindowObject::CurrentObject(), object.get());
    EXPECT_EQ(CWindowObject::ConstructedCount(), constructed + 1);
    EXPECT_EQ(CWindowObject::RegisteredCount(), registered);

    HWND hWnd = MakeWindow();
    ASSERT_NE(hWnd, nullptr);
    object->m_hWnd = hWnd;
    EXPECT_EQ(object->messages, 0);   // creation went to the default procedure
    // Before Register, this message gets 0 from the default procedure.
    EXPECT_EQ(SendMessageA(hWnd, WM_PROBE_WHO, 0, 0), 0);

    object->Register();
    object->Register();   // once is enough
    EXPECT_EQ(CWindowObject::RegisteredCount(), registered + 1);
    // After Register, the same message reaches the object and returns its address.
    EXPECT_EQ(SendMessageA(hWnd, WM_PROBE_WHO, 0, 0), reinterpret_cast<LRESULT>(object.get()));
    EXPECT_GT(object->messages, 0);

    // Once the object is gone its window falls back to the default procedure.
    object.reset();
    EXPECT_EQ(CWindowObject::RegisteredCount(), registered);
    EXPECT_EQ(SendMessageA(hWnd, WM_PROBE_WHO, 0, 0), 0);
    EXPECT_TRUE(DestroyWindow(hWnd));
    EXPECT_EQ(CWindowObject::ConstructedCount(), constructed + 1);   // never counts down
}

TEST(WindowObject, SeveralThreadsRegisterAndGoWhileOthersDispatch)
{
    const int registered = CWindowObject::RegisteredCount();
    // Workers only ever add to this count, so it is reset before they start.
    g_mismatches = 0;
    LoopThread steady;
    steady.Start();

    const int kWorkers = 6;
    int rounds = 40;
    std::vector<HANDLE> workers;
    for (int i = 0; i < kWorkers; ++i)
        workers.push_back(CreateThread(nullptr, 0, ChurnWindows, &rounds, 0, nullptr));

    // Meanwhile this thread dispatches to the steady window and churns objects of its own.
    int answered = 0;
    // The wait has a zero time-out, so it only polls until all six workers have ended.
    while (WaitForMultipleObjects(kWorkers, workers.data(), TRUE, 0) == WAIT_TIMEOUT) {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutA(steady.object.m_hWnd, WM_PROBE_WHO, 0, 0, SMTO_NORMAL, 5000, &result) &&
            result == reinterpret_cast<DWORD_PTR>(&steady.object))
            ++answered;
        ProbeWindow loose;
        // The handle value is built from a counter, not returned by CreateWindow. The object is
        // registered and then removed when it leaves scope, so the table changes on this thread
        // while the workers dispatch.
        loose.m_hWnd = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7FFF0000 + answered));
        loose.Register();
    }
    for (HANDLE h : workers)
        CloseHandle(h);

    EXPECT_GT(answered, 0);
    EXPECT_EQ(g_mismatches, 0);
    // The steady object still answers after all the churn.
    EXPECT_EQ(SendMessageA(steady.object.m_hWnd, WM_PROBE_WHO, 0, 0), reinterpret_cast<LRESULT>(&steady.object));
    steady.End();
    EXPECT_EQ(CWindowObject::RegisteredCount(), registered + 1);   // the steady object itself
}

TEST(WindowObject, AWndProcMaySendToAnotherThreadsWindow)
{
    LoopThread other;
    other.Start();

    ProbeWindow here;
    here.m_hWnd = MakeWindow();
    here.Register();
    here.forwardTo = other.object.m_hWnd;
    // The answer 1234 comes from the other thread's window, which can dispatch only if no lock is
    // held across this WndProc's send.
    EXPECT_EQ(SendMessageA(here.m_hWnd, WM_PROBE_FORWARD, 0, 0), 1234);

    other.End();
    // This thread created the window, so it is destroyed here, after the other thread has ended.
    DestroyWindow(here.m_hWnd);
}
