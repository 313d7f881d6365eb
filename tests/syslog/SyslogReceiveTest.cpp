// The receive thread on a real UDP socket: datagrams sent over loopback become queued records.
// Runs inside a network namespace of its own (in-netns.sh), so port 514 is ours.
#include <gtest/gtest.h>

#include "syslog/HSUdpServerThread.h"
#include "syslog/SyslogRecordQueue.h"
#include "tests/harness/HxTest.h"

#include <string>
#include <vector>

namespace {

class Sender {
public:
    Sender()
    {
        WSADATA wsa;
        WSAStartup(0x0202, &wsa);
        m_sock = socket(AF_INET, SOCK_DGRAM, 0);
    }
    ~Sender()
    {
        closesocket(m_sock);
        WSACleanup();
    }
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;

    void Send(const std::string& bytes)
    {
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_port = htons(514);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sendto(m_sock, bytes.data(), static_cast<int>(bytes.size()), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }

private:
    SOCKET m_sock;
};

CHSUdpServerThread* StartReceiver()
{
    CHSUdpServerThread* thread = static_cast<CHSUdpServerThread*>(
        AfxBeginThread(RUNTIME_CLASS(CHSUdpServerThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    if (thread != NULL)
        thread->ResumeThread();
    return thread;
}

// Ends the thread as the frame does and reports how long that took.
DWORD StopReceiver(CHSUdpServerThread* thread)
{
    DWORD start = GetTickCount();
    thread->RequestStop();
    DWORD result = WaitForSingleObject(thread->m_hThread, 3000);
    DWORD took = GetTickCount() - start;
    if (result != WAIT_OBJECT_0)
        TerminateThread(thread->m_hThread, 0);
    delete thread;
    return took;
}

std::vector<std::string> TakeAll()
{
    std::vector<std::string> texts;
    while (SyslogRecord* record = SyslogRecordQueue::GetInstance()->Pop()) {
        texts.push_back(std::string(record->text, record->text.GetLength()));
        delete record;
    }
    return texts;
}

// Takes the queued records into texts until the one with this text is among them, at most ms;
// the queue's ready event wakes the wait at every push.
bool TakeUntil(const std::string& last, std::vector<std::string>* texts, DWORD ms)
{
    HANDLE ready = SyslogRecordQueue::GetInstance()->GetReadyEvent();
    DWORD start = GetTickCount();
    for (;;) {
        for (const std::string& t : TakeAll())
            texts->push_back(t);
        for (const std::string& t : *texts)
            if (t == last)
                return true;
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms)
            return false;
        WaitForSingleObject(ready, ms - elapsed);
    }
}

// Sends numbered probes until the receiver has bound its socket and one comes back. A probe sent
// before the bind is lost, hence a new one after each short wait; loopback keeps their order, so
// once the last one sent is back, no earlier one is still on its way.
bool WaitUntilListening(Sender& sender)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 200; ++i) {
        std::string probe = "(probe): " + std::to_string(i);
        sender.Send(probe);
        if (TakeUntil(probe, &texts, 100))
            return true;
    }
    return false;
}

TEST(SyslogReceive, DatagramsBecomeRecordsInArrivalOrder)
{
    Sender sender;
    CHSUdpServerThread* thread = StartReceiver();
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(WaitUntilListening(sender));

    std::string full = "(dev1): 5[" + std::string(512 - 11, 'a') + "]";
    ASSERT_EQ(full.size(), 512u);
    sender.Send("(dev1): 1[first]");
    sender.Send(full);
    sender.Send(full + "b");                          // 513 bytes: dropped
    sender.Send(std::string(1400, 'c'));              // far over: dropped
    sender.Send(std::string("(dev1): 2[x]\0tail", 17));
    sender.Send("");
    sender.Send("(dev2): 3[last]");

    // The last datagram sent comes last: everything before it, dropped or kept, has been seen then.
    std::vector<std::string> texts;
    EXPECT_TRUE(TakeUntil("(dev2): 3[last]", &texts, 20000));
    EXPECT_EQ(texts, (std::vector<std::string>{"(dev1): 1[first]", full, "(dev1): 2[x]", "", "(dev2): 3[last]"}));
    StopReceiver(thread);
}

TEST(SyslogReceive, StopIsSeenWithinAboutASecondWithoutTraffic)
{
    Sender sender;
    CHSUdpServerThread* thread = StartReceiver();
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(WaitUntilListening(sender));
    // Idle on purpose, past one whole receive time-out: the quiet receiver is what is tested, and
    // there is nothing to wait for that would say it has sat in its receive call that long.
    Sleep(1500);
    EXPECT_LT(StopReceiver(thread), 2000u);
}

TEST(SyslogReceive, ASecondReceiverOnThePortEndsAndTheFirstGoesOn)
{
    Sender sender;
    CHSUdpServerThread* first = StartReceiver();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(WaitUntilListening(sender));

    CHSUdpServerThread* second = StartReceiver();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(WaitForSingleObject(second->m_hThread, 3000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_LT(StopReceiver(second), 100u);

    sender.Send("(dev1): 1[still here]");
    std::vector<std::string> texts;
    EXPECT_TRUE(hxtest::WaitUntil([&] {
        for (const std::string& t : TakeAll())
            texts.push_back(t);
        return !texts.empty();
    }, 3000));
    EXPECT_EQ(texts, (std::vector<std::string>{"(dev1): 1[still here]"}));
    StopReceiver(first);
}

TEST(SyslogReceive, ABurstIsKept)
{
    Sender sender;
    CHSUdpServerThread* thread = StartReceiver();
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(WaitUntilListening(sender));
    const size_t count = 3000;
    for (size_t i = 0; i < count; ++i)
        sender.Send("(burst): 1[" + std::to_string(i) + "]");
    size_t received = 0;
    hxtest::WaitUntil([&] {
        received += TakeAll().size();
        return received >= count;
    }, 10000);
    EXPECT_EQ(received, count);
    StopReceiver(thread);
}

} // namespace
