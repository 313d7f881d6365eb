// Datagram sockets on loopback: notifications come to the creating thread's loop as OnReceive,
// ReceiveFrom tells the sender, and a datagram larger than the buffer is a failed read.
#include "framework/Framework.h"

#include <gtest/gtest.h>

#include "tests/harness/HxTest.h"

namespace {

class CCountingSocket : public CAsyncSocket {
public:
    int m_receives = 0;
    void OnReceive(int error) override
    {
        ++m_receives;
        CAsyncSocket::OnReceive(error);
    }
};

TEST(CAsyncSocket, DatagramsOnLoopbackArriveAsOnReceive)
{
    ASSERT_TRUE(AfxSocketInit());
    CCountingSocket receiver;
    ASSERT_TRUE(receiver.Create(0, SOCK_DGRAM, FD_ALL_EVENTS, "127.0.0.1"));
    CString address;
    UINT port = 0;
    ASSERT_TRUE(receiver.GetSockName(address, port));
    ASSERT_NE(port, 0u);

    CAsyncSocket sender;
    ASSERT_TRUE(sender.Create(0, SOCK_DGRAM, FD_ALL_EVENTS, "127.0.0.1"));
    CString senderAddress;
    UINT senderPort = 0;
    ASSERT_TRUE(sender.GetSockName(senderAddress, senderPort));
    ASSERT_EQ(sender.SendTo("\xA8\x04\x15\xFC", 4, port, "127.0.0.1"), 4);

    ASSERT_TRUE(hxtest::WaitUntil([&] { return receiver.m_receives > 0; }, 5000));
    char buffer[256] = {};
    CString from;
    UINT fromPort = 0;
    ASSERT_EQ(receiver.ReceiveFrom(buffer, sizeof buffer, from, fromPort), 4);
    EXPECT_EQ(std::string(buffer, 4), "\xA8\x04\x15\xFC");
    EXPECT_STREQ(from, "127.0.0.1");
    EXPECT_EQ(fromPort, senderPort);

    // Nothing more to read: a failed read, not a block.
    EXPECT_EQ(receiver.ReceiveFrom(buffer, sizeof buffer, from, fromPort), SOCKET_ERROR);

    std::string big(300, 'x');
    ASSERT_EQ(sender.SendTo(big.data(), static_cast<int>(big.size()), port, "127.0.0.1"), 300);
    ASSERT_TRUE(hxtest::WaitUntil([&] { return receiver.m_receives > 1; }, 5000));
    EXPECT_EQ(receiver.ReceiveFrom(buffer, sizeof buffer, from, fromPort), SOCKET_ERROR);

    receiver.Close();
    EXPECT_EQ(receiver.m_hSocket, INVALID_SOCKET);
}

} // namespace
