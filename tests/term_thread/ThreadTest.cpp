// The thread base with real threads: start, stop with its time-out, forced end, the wait modes,
// and the thread handle's life while the owner polls threads that end by themselves.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "manager/telnet/session/CThread.h"
#include "tests/harness/HxTest.h"

namespace {

enum class Body { ReturnAtOnce, WaitForStop, IgnoreStop, ShortSleep };

class ProbeThread : public CThread {
public:
    explicit ProbeThread(Body body, int initResult = 0) : m_body(body), m_initResult(initResult) {}
    ProbeThread(const Params& params, Body body) : CThread(params), m_body(body), m_initResult(0) {}

    void OnTerminated() override { InterlockedIncrement(&terminated); }
    int Init() override
    {
        InterlockedIncrement(&inits);
        return m_initResult;
    }
    int Run() override
    {
        // Read before counting the run: the test waits on the count, then looks at the priority.
        priority = GetThreadPriority(GetCurrentThread());
        InterlockedIncrement(&runs);
        switch (m_body) {
        case Body::ReturnAtOnce:
            break;
        case Body::WaitForStop:
            WaitForSingleObject(StopEvent(), INFINITE);
            break;
        case Body::IgnoreStop:
            // Deaf to every request on purpose: only the forced end takes this thread away.
            for (;;)
                Sleep(INFINITE);
        case Body::ShortSleep:
            // Not a wait for anything: a pause of 0 to 3 ms spreads the ends of many threads over
            // the owner's polling, which is what the test that uses it is about.
            Sleep(GetCurrentThreadId() % 4);
            break;
        }
        return 0;
    }
    void Exit() override { InterlockedIncrement(&exits); }

    bool DoneSet() const { return WaitForSingleObject(DoneEvent(), 0) == WAIT_OBJECT_0; }
    bool WaitDone(DWORD ms) const { return WaitForSingleObject(DoneEvent(), ms) == WAIT_OBJECT_0; }

    volatile LONG inits = 0, runs = 0, exits = 0, terminated = 0;
    volatile int priority = 99;

private:
    Body m_body;
    int m_initResult;
};

// IsRunning turns false once the thread has really gone (its done event is set a little before).
bool EndsWithin(ProbeThread& t, DWORD ms)
{
    return hxtest::WaitUntil([&t] { return !t.IsRunning(); }, ms);
}

// Waits until the body has run count times, at most ms.
bool RunsReach(ProbeThread& t, LONG count)
{
    return hxtest::WaitUntil([&t, count] { return t.runs >= count; }, 20000);
}

int ThrownBy(void (*action)(ProbeThread&), ProbeThread& t)
{
    try {
        action(t);
    } catch (int code) {
        return code;
    }
    return 0;
}

} // namespace

TEST(Thread, BodyRunsInitRunExitOnce)
{
    ProbeThread t(Body::ReturnAtOnce);
    EXPECT_FALSE(t.IsRunning());
    ASSERT_EQ(t.Start(), 0);
    ASSERT_TRUE(t.WaitDone(5000));
    ASSERT_TRUE(EndsWithin(t, 20000));
    EXPECT_EQ(t.inits, 1);
    EXPECT_EQ(t.runs, 1);
    EXPECT_EQ(t.exits, 1);
    EXPECT_EQ(t.priority, THREAD_PRIORITY_IDLE);
    EXPECT_EQ(t.Priority(), -15);
    EXPECT_EQ(t.WaitTimeout(), 1000u);
    EXPECT_EQ(t.terminated, 0);

    // Ended by itself, it starts again.
    ASSERT_EQ(t.Start(), 0);
    ASSERT_TRUE(t.WaitDone(5000));
    EXPECT_EQ(t.Stop(), 0);
    EXPECT_EQ(t.runs, 2);
}

TEST(Thread, NegativeInitSkipsRunAndExit)
{
    ProbeThread t(Body::ReturnAtOnce, -1);
    ASSERT_EQ(t.Start(), 0);
    ASSERT_TRUE(t.WaitDone(5000));
    ASSERT_TRUE(EndsWithin(t, 20000));
    EXPECT_EQ(t.inits, 1);
    EXPECT_EQ(t.runs, 0);
    EXPECT_EQ(t.exits, 0);
    EXPECT_TRUE(t.DoneSet());
    EXPECT_FALSE(t.IsRunning());
}

TEST(Thread, StopWaitsForTheTimeOutThenEndsByForce)
{
    struct Case {
        Body body;
        DWORD timeout;     // 0: the default
        int result;
        LONG terminated;
        DWORD atLeastMs;
    };
    const Case cases[] = {
        {Body::IgnoreStop, 0, 1, 1, 900},
        {Body::IgnoreStop, 200, 1, 1, 150},
        {Body::WaitForStop, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ProbeThread t(c.body);
        if (c.timeout)
            t.SetWaitTimeout(c.timeout);
        ASSERT_EQ(t.Start(), 0);
        ASSERT_TRUE(RunsReach(t, 1));
        DWORD start = GetTickCount();
        EXPECT_EQ(t.Stop(), c.result);
        DWORD elapsed = GetTickCount() - start;
        EXPECT_GE(elapsed, c.atLeastMs);
        EXPECT_EQ(t.terminated, c.terminated);
        EXPECT_FALSE(t.IsRunning());
        EXPECT_EQ(t.Stop(), 0);   // nothing left to stop
        EXPECT_EQ(t.terminated, c.terminated);
    }
}

TEST(Thread, StopOnAnEndedThreadReturnsAtOnce)
{
    ProbeThread t(Body::ReturnAtOnce);
    ASSERT_EQ(t.Start(), 0);
    ASSERT_TRUE(t.WaitDone(5000));
    t.SetWaitTimeout(INFINITE);   // a wait would hang the test
    EXPECT_EQ(t.Stop(), 0);
    EXPECT_EQ(t.terminated, 0);

    ProbeThread never(Body::ReturnAtOnce);
    EXPECT_EQ(never.Stop(), 0);
    EXPECT_EQ(never.WaitForEnd(CTHREAD_END_KILL), 0);
}

TEST(Thread, StartWhileRunningThrows1007)
{
    ProbeThread t(Body::WaitForStop);
    ASSERT_EQ(t.Start(), 0);
    EXPECT_EQ(ThrownBy([](ProbeThread& p) { p.Start(); }, t), 1007);
    EXPECT_EQ(t.Stop(), 0);
    EXPECT_EQ(t.runs, 1);
}

TEST(Thread, WaitForEndModes)
{
    struct Case {
        int mode;
        Body body;
        int result;
        LONG terminated;
    };
    const Case cases[] = {
        {CTHREAD_END_KILL, Body::IgnoreStop, 2, 0},
        {CTHREAD_END_STOP_WAIT, Body::WaitForStop, 0, 0},
        {CTHREAD_END_WAIT, Body::WaitForStop, 1, 1},   // nobody asks it to stop
        {CTHREAD_END_STOP_WAIT2, Body::WaitForStop, 0, 0},
        {CTHREAD_END_STOP_WAIT, Body::IgnoreStop, 1, 1},
    };
    for (const Case& c : cases) {
        ProbeThread t(c.body);
        t.SetWaitTimeout(200);
        ASSERT_EQ(t.Start(), 0);
        ASSERT_TRUE(RunsReach(t, 1));
        EXPECT_EQ(t.WaitForEnd(c.mode), c.result) << "mode " << c.mode;
        EXPECT_EQ(t.terminated, c.terminated) << "mode " << c.mode;
        EXPECT_FALSE(t.IsRunning());
        EXPECT_EQ(t.WaitForEnd(c.mode), 0);
    }
}

TEST(Thread, ParametersAndSetters)
{
    const std::string longName(80, 'n');
    CThread::Params params = {longName.c_str(), 250, THREAD_PRIORITY_BELOW_NORMAL, 256 * 1024};
    ProbeThread t(params, Body::IgnoreStop);
    EXPECT_EQ(std::string(t.Name()), std::string(62, 'n'));
    EXPECT_EQ(t.WaitTimeout(), 250u);
    ASSERT_EQ(t.Start(), 0);
    ASSERT_TRUE(RunsReach(t, 1));
    EXPECT_EQ(t.priority, THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_EQ(t.Stop(), 1);

    // A changed priority applies at the next start.
    t.SetPriority(THREAD_PRIORITY_LOWEST);
    ASSERT_EQ(t.Start(), 0);
    ASSERT_TRUE(RunsReach(t, 2));
    EXPECT_EQ(t.priority, THREAD_PRIORITY_LOWEST);
    EXPECT_EQ(t.WaitForEnd(CTHREAD_END_KILL), 2);

    CThread::Params noName = {nullptr, 1000, 0, 0};
    ProbeThread unnamed(noName, Body::ReturnAtOnce);
    EXPECT_STREQ(unnamed.Name(), "");
}

TEST(Thread, DestructorEndsARunningThread)
{
    auto t = std::make_unique<ProbeThread>(Body::IgnoreStop);
    ASSERT_EQ(t->Start(), 0);
    ASSERT_TRUE(RunsReach(*t, 1));
    t.reset();   // must not hang or throw
    SUCCEED();
}

// A thread that watches its stop event is asked first and ends by itself: its body returns,
// which a forced end would never let happen.
TEST(Thread, DestructorAsksBeforeForcing)
{
    static volatile LONG started = 0;
    static volatile LONG returned = 0;
    struct Watching : CThread {
        void OnTerminated() override {}
        int Run() override
        {
            InterlockedIncrement(&started);
            WaitForSingleObject(StopEvent(), INFINITE);
            InterlockedIncrement(&returned);
            return 0;
        }
    };
    auto t = std::make_unique<Watching>();
    t->SetWaitTimeout(20000);
    ASSERT_EQ(t->Start(), 0);
    ASSERT_TRUE(hxtest::WaitUntil([] { return started != 0; }, 20000));
    t.reset();
    EXPECT_EQ(returned, 1);
}

// The owner polls and stops hundreds of threads that end by themselves at the same time: the
// handle is closed once, so no poll sees a closed handle.
TEST(Thread, ShortThreadsEndingWhileTheOwnerPolls)
{
    const int kThreads = 300;
    std::vector<std::unique_ptr<ProbeThread>> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.push_back(std::make_unique<ProbeThread>(i % 3 ? Body::ShortSleep : Body::ReturnAtOnce));

    int thrown = 0;
    int stillRunning = kThreads;
    for (int round = 0; round < 3; ++round) {
        for (auto& t : threads) {
            try {
                ASSERT_EQ(t->Start(), 0);
            } catch (int) {
                ++thrown;
            }
        }
        DWORD start = GetTickCount();
        for (stillRunning = kThreads; stillRunning > 0 && GetTickCount() - start < 20000;) {
            stillRunning = 0;
            for (std::size_t i = 0; i < threads.size(); ++i) {
                try {
                    if (threads[i]->IsRunning())
                        ++stillRunning;
                    if ((i + round) % 5 == 0)
                        threads[i]->Stop();
                } catch (int) {
                    ++thrown;
                }
            }
        }
        EXPECT_EQ(stillRunning, 0);
    }
    EXPECT_EQ(thrown, 0);
    for (auto& t : threads) {
        EXPECT_FALSE(t->IsRunning());
        EXPECT_EQ(t->runs, 3);
        EXPECT_EQ(t->terminated, 0);
    }
}
