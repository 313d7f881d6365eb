// The telnet backend byte for byte against a scripted peer on loopback.
#include "tests/term_net/LoopbackPeer.h"
#include "tests/term_net/StandInSession.h"

#include "tests/harness/HxTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// These are the exact bytes an active start sends first. TelnetLink reads this many bytes to
// consume the opening.
const std::string kActiveStart(
    "\xff\xfb\x1f\xff\xfb\x20\xff\xfb\x18\xff\xfb\x27\xff\xfd\x01\xff\xfb\x03\xff\xfd\x03", 21);

// Each int becomes one byte, so 0 and 255 can be written without escapes; for example, B({255, 0})
// is the two bytes 0xFF 0x00.
std::string B(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

// Prints each byte as two hex digits and a space, so that a failed comparison shows byte values.
// The 4-byte buffer holds "FF " plus its terminator.
std::string Hex(const std::string& s)
{
    std::string out;
    char buf[4];
    for (unsigned char c : s) {
        snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

// Connects the backend to a fresh loopback peer and consumes the opening. In a passive start it
// reads for 300 ms, where nothing is expected; in an active start it waits for all of
// kActiveStart.
struct TelnetLink {
    StandInSession s;
    LoopbackPeer peer;
    std::string start;

    explicit TelnetLink(const SessionConfig& cfg = TestConfig())
    {
        int port = peer.Listen();
        EXPECT_EQ(s.Connect(cfg, "127.0.0.1", port), nullptr);
        EXPECT_TRUE(peer.Accept());
        start = cfg.PassiveTelnet ? peer.ReadFor(300) : peer.ReadAtLeast(kActiveStart.size());
    }
    // What the backend answers to the bytes the server sends.
    std::string Answer(const std::string& server, size_t expected)
    {
        peer.Send(server);
        // The test waits up to 3 s for the expected bytes and then 150 ms more, so that any
        // surplus reply makes the comparison fail. An expected size of 0 means only the 150 ms
        // window is read.
        std::string got = expected ? peer.ReadAtLeast(expected, 3000) : std::string();
        return got + peer.ReadFor(150);
    }
    TelnetConnection* Conn() { return static_cast<TelnetConnection*>(s.handle); }
    void Receive(const std::string& bytes, int urgent = 0)
    {
        // The connection handle is used as a Plug, so the bytes reach the parser as if read from
        // the socket, with the urgent flag. This happens at once and bypasses the network.
        Plug plug = reinterpret_cast<Plug>(s.handle);
        (*plug)->Receive(plug, urgent, bytes.data(), static_cast<int>(bytes.size()));
    }
};

TEST(Telnet, ActiveStartOffersTheOptionsInOrder)
{
    TelnetLink link;
    EXPECT_EQ(Hex(link.start), Hex(kActiveStart));
    EXPECT_TRUE(link.s.LogHas("client:\tWILL NAWS"));
    EXPECT_TRUE(link.s.LogHas("client:\tDO SGA"));
    // The log begins with the lookup and then the connect attempt.
    EXPECT_EQ(link.s.log.front(), "Looking up host \"127.0.0.1\"");
    EXPECT_EQ(link.s.log[1].rfind("Connecting to 127.0.0.1 port ", 0), 0u);
    EXPECT_EQ(link.s.specialsUpdates, 1);
    // The exit code stays -1 while the connection is open.
    EXPECT_EQ(link.s.backend->ExitCode(link.s.handle), -1);
    EXPECT_EQ(link.s.backend->CanSend(link.s.handle), 1);
}

TEST(Telnet, PassiveStartWaitsForTheServer)
{
    SessionConfig cfg = TestConfig();
    cfg.PassiveTelnet = 1;
    TelnetLink link(cfg);
    EXPECT_EQ(link.start, "");
    // The first command from the server is answered, then the minimum options are asked for.
    std::string got = link.Answer(B({255, 253, 24}), 12);
    EXPECT_EQ(Hex(got), Hex(B({255, 251, 24, 255, 253, 1, 255, 251, 3, 255, 253, 3})));
}

struct ReplyCase {
    const char* name;
    std::function<void(SessionConfig*)> setup;
    std::string server;
    std::string reply;
    // A value of -1 means the field is not checked; the same holds for editing.
    int echoing;    // -1: not checked
    int editing;
};

TEST(Telnet, RepliesToNegotiation)
{
    auto none = [](SessionConfig*) {};
    // In NAWS, width and height each go high byte first: 80x24 gives 0,80,0,24. A width of 255
    // gives 0,255, with the 255 doubled to 0,255,255. A height of 511 (1*256+255) gives 1,255,255.
    const ReplyCase cases[] = {
        {"DO NAWS sends the size", none, B({255, 253, 31}),
         B({255, 250, 31, 0, 80, 0, 24, 255, 240}), -1, -1},
        {"a width of 255 is doubled", [](SessionConfig* c) { c->TermWidth = 255; c->TermHeight = 511; },
         B({255, 253, 31}), B({255, 250, 31, 0, 255, 255, 1, 255, 255, 255, 240}), -1, -1},
        {"WILL ECHO while asked: no reply", none, B({255, 251, 1}), "", 0, 1},
        {"WILL ECHO after WONT ECHO is answered DO", none, B({255, 252, 1, 255, 251, 1}),
         B({255, 253, 1}), 0, 1},
        {"WONT ECHO while asked: echo stays local", none, B({255, 252, 1}), "", 1, 1},
        {"WILL SGA: no reply, editing off", none, B({255, 251, 3}), "", 1, 0},
        {"DO 99", none, B({255, 253, 99}), B({255, 252, 99}), -1, -1},
        {"WILL 99", none, B({255, 251, 99}), B({255, 254, 99}), -1, -1},
        {"WONT 99", none, B({255, 252, 99}), B({255, 252, 99}), -1, -1},
        {"DONT 99", none, B({255, 254, 99}), B({255, 252, 99}), -1, -1},
        {"DO ECHO is not ours to do", none, B({255, 253, 1}), B({255, 252, 1}), -1, -1},
        {"DONT NEW_ENVIRON offers OLD_ENVIRON", none, B({255, 254, 39}), B({255, 251, 36}), -1, -1},
        {"DO NEW_ENVIRON refuses OLD_ENVIRON for good", none, B({255, 253, 39, 255, 253, 36}),
         B({255, 252, 36}), -1, -1},
        {"DO then DONT TTYPE", none, B({255, 253, 24, 255, 254, 24}), B({255, 252, 24}), -1, -1},
        {"WILL BINARY is accepted", none, B({255, 251, 0}), B({255, 253, 0}), -1, -1},
        {"DO BINARY is accepted", none, B({255, 253, 0}), B({255, 251, 0}), -1, -1},
        {"commands split over reads", none, B({255}), "", -1, -1},
    };
    // Every case gets a fresh config and connection, so option states never carry over between
    // cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionConfig cfg = TestConfig();
        c.setup(&cfg);
        TelnetLink link(cfg);
        EXPECT_EQ(Hex(link.Answer(c.server, c.reply.size())), Hex(c.reply));
        if (c.echoing >= 0) {
            EXPECT_EQ(link.s.backend->QueryLineOption(link.s.handle, LD_ECHO), c.echoing);
        }
        if (c.editing >= 0) {
            EXPECT_EQ(link.s.backend->QueryLineOption(link.s.handle, LD_EDIT), c.editing);
        }
        // An unknown line option, 7, reads as 0.
        EXPECT_EQ(link.s.backend->QueryLineOption(link.s.handle, 7), 0);
    }
}

TEST(Telnet, CommandsArriveByteByByte)
{
    TelnetLink link;
    // Bytes come one at a time, so a command is split across reads. IAC IAC must yield one 255,
    // IAC 241 must vanish, and the only reply is the 9-byte NAWS answer.
    std::string server = B({'a', 255, 253, 31, 'b', 255, 255, 'c', 255, 241, 'd'});
    std::string reply;
    for (char c : server) {
        link.peer.Send(std::string(1, c));
        reply += link.peer.ReadFor(30);
    }
    reply += link.peer.ReadFor(200);
    EXPECT_EQ(Hex(reply), Hex(B({255, 250, 31, 0, 80, 0, 24, 255, 240})));
    EXPECT_EQ(Hex(link.s.received), Hex(B({'a', 'b', 255, 'c', 'd'})));
}

TEST(Telnet, LineDisciplineHearsOfOptionChanges)
{
    TelnetLink link;
    int marker = 0;
    // Setting a line discipline turns option changes into notices. The marker only supplies a
    // non-null pointer.
    link.s.backend->SetLineDiscipline(link.s.handle, &marker);
    link.Answer(B({255, 251, 1, 255, 251, 3}), 0);
    EXPECT_EQ(link.s.lineDisciplineNotices, 2);
    EXPECT_EQ(link.s.backend->QueryLineOption(link.s.handle, LD_ECHO), 0);
    EXPECT_EQ(link.s.backend->QueryLineOption(link.s.handle, LD_EDIT), 0);
}

struct SubCase {
    const char* name;
    std::function<void(SessionConfig*)> setup;
    std::string server;
    std::string reply;
    std::vector<std::string> logs;
};

TEST(Telnet, AnswersSubnegotiations)
{
    auto none = [](SessionConfig*) {};
    auto env = [](SessionConfig* c) {
        // Each entry is "name\tvalue" ended by a NUL. The 20 bytes cover "DISPLAY\tx:0\0" (12) and
        // "LANG\tko\0" (8).
        memcpy(c->Environment, "DISPLAY\tx:0\0LANG\tko\0", 20);
        strcpy(c->UserName, "joe");
    };
    const std::string sb = B({255, 250}), se = B({255, 240});
    // The 2000 NUL bytes push the request past 1024 bytes. The expected reply uses swapped codes
    // although RFCEnviron is set, unlike the short request that starts with 0.
    std::string longOld = sb + B({36, 1}) + std::string(2000, '\0') + B({1}) + se;
    const SubCase cases[] = {
        {"TTYPE", [](SessionConfig* c) { strcpy(c->TerminalType, "xTerm-256"); },
         sb + B({24, 1}) + se, sb + B({24, 0}) + "XTERM-256" + se,
         {"server:\tSB TTYPE SEND", "client:\tSB TTYPE IS XTERM-256"}},
        {"TTYPE malformed", none, sb + B({24, 1, 1}) + se, "",
         {"server:\tSB TTYPE <something weird>\r\n"}},
        {"TSPEED", none, sb + B({32, 1}) + se, sb + B({32, 0}) + "38400,38400" + se,
         {"server:\tSB TSPEED SEND", "client:\tSB TSPEED IS 38400,38400"}},
        {"TSPEED malformed", none, sb + B({32, 0}) + se, "", {"server:\tSB TSPEED <something weird>"}},
        {"NEW_ENVIRON with entries and user", env, sb + B({39, 1}) + se,
         sb + B({39, 0, 0}) + "DISPLAY" + B({1}) + "x:0" + B({0}) + "LANG" + B({1}) + "ko" + B({0}) +
             "USER" + B({1}) + "joe" + se,
         {"server:\tSB NEW_ENVIRON SEND", "client:\tSB NEW_ENVIRON IS USER=joe <stuff>"}},
        {"NEW_ENVIRON with nothing", none, sb + B({39, 1}) + se, sb + B({39, 0}) + se,
         {"client:\tSB NEW_ENVIRON IS <nothing>"}},
        {"OLD_ENVIRON codes swapped by default", [](SessionConfig* c) { strcpy(c->UserName, "u"); },
         sb + B({36, 1}) + se, sb + B({36, 0, 1}) + "USER" + B({0}) + "u" + se,
         {"client:\tSB OLD_ENVIRON IS USER=u "}},
        {"OLD_ENVIRON as the RFC has it", [](SessionConfig* c) { c->RFCEnviron = 1; strcpy(c->UserName, "u"); },
         sb + B({36, 1}) + se, sb + B({36, 0, 0}) + "USER" + B({1}) + "u" + se, {}},
        {"OLD_ENVIRON follows the codes of the request", [](SessionConfig* c) { strcpy(c->UserName, "u"); },
         sb + B({36, 1, 0, 'X'}) + se, sb + B({36, 0, 0}) + "USER" + B({1}) + "u" + se, {}},
        {"a request over 1024 bytes is read whole", [](SessionConfig* c) { c->RFCEnviron = 1; strcpy(c->UserName, "u"); },
         longOld, sb + B({36, 0, 1}) + "USER" + B({0}) + "u" + se, {}},
        {"IAC IAC inside", none, sb + B({24, 1, 255, 255}) + se, "",
         {"server:\tSB TTYPE <something weird>\r\n"}},
        {"ENVIRON IS from the server is ignored", none, sb + B({39, 0}) + se, "", {}},
        {"other options are ignored", none, sb + B({99, 1}) + se, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionConfig cfg = TestConfig();
        c.setup(&cfg);
        TelnetLink link(cfg);
        // Appending "after" also checks that data following the subnegotiation reaches the
        // terminal. The wait covers only the expected reply's length.
        EXPECT_EQ(Hex(link.Answer(c.server + "after", c.reply.size())), Hex(c.reply));
        for (const auto& line : c.logs)
            EXPECT_TRUE(link.s.LogHas(line)) << line;
        EXPECT_TRUE(hxtest::WaitUntil([&] { return link.s.received == "after"; }, 2000));
    }
}

TEST(Telnet, OversizedSubnegotiationIsCutAndMalformed)
{
    TelnetLink link;
    // The body is 70000 bytes. The reply is empty and the option is logged as malformed. The
    // buffer must stay within TELNET_SB_LIMIT, and "tail" must still arrive.
    std::string sb = B({255, 250, 24, 1}) + std::string(70000, 'z') + B({255, 240});
    EXPECT_EQ(link.Answer(sb + "tail", 0), "");
    EXPECT_TRUE(hxtest::WaitUntil([&] { return link.s.received == "tail"; }, 3000));
    EXPECT_TRUE(link.s.LogHas("server:\tSB TTYPE <something weird>\r\n"));
    EXPECT_LE(link.Conn()->sbCapacity, TELNET_SB_LIMIT);
}

TEST(Telnet, ReceivedDataAndLineEnds)
{
    // The binary case first has the server send WILL BINARY and waits for the 3-byte DO reply,
    // after which CR NUL reaches the terminal unchanged.
    struct { const char* name; std::function<void(TelnetLink&)> setup; std::string in, out; } cases[] = {
        {"CR NUL gives CR", [](TelnetLink&) {}, B({'a', 13, 0, 'b'}), B({'a', 13, 'b'})},
        {"CR LF gives both", [](TelnetLink&) {}, B({13, 10}), B({13, 10})},
        {"IAC IAC gives 255", [](TelnetLink&) {}, B({255, 255, 'x'}), B({255, 'x'})},
        {"other commands vanish", [](TelnetLink&) {}, B({'a', 255, 241, 255, 246, 'b'}), "ab"},
        {"binary peer keeps CR NUL", [](TelnetLink& l) { l.Answer(B({255, 251, 0}), 3); },
         B({13, 0, 'z'}), B({13, 0, 'z'})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TelnetLink link;
        c.setup(link);
        link.peer.Send(c.in);
        hxtest::WaitUntil([&] { return link.s.received.size() >= c.out.size(); }, 2000);
        // Pumping a little longer makes any extra delivered bytes show in the comparison.
        hxtest::PumpMessages(50);
        EXPECT_EQ(Hex(link.s.received), Hex(c.out));
    }
}

TEST(Telnet, UrgentDataIsDroppedUntilDataMark)
{
    // Receive passes the urgent flag straight in. With 1, data is dropped up to IAC DM; with 2, up
    // to a bare 242; with 0, the 242 passes as data.
    struct { const char* name; std::string in; int urgent; std::string out; } cases[] = {
        {"until IAC DM", "junk" + B({255, 242}) + "ok", 1, "ok"},
        {"a bare DM ends it too", "junk" + B({242}) + "ok", 2, "ok"},
        {"normal data is kept", "all" + B({242}) + "kept", 0, "all" + B({242}) + "kept"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TelnetLink link;
        link.Receive(c.in, c.urgent);
        EXPECT_EQ(Hex(link.s.received), Hex(c.out));
    }
}

TEST(Telnet, SendEscapesIacAndCr)
{
    // When sending, 255 is doubled and CR is followed by NUL unless binary. CR LF therefore
    // becomes CR NUL LF.
    struct { const char* name; bool binary; std::string in, out; } cases[] = {
        {"a 255 CR", false, B({'a', 255, 13}), B({'a', 255, 255, 13, 0})},
        {"CR LF", false, B({13, 10}), B({13, 0, 10})},
        {"binary keeps CR", true, B({'x', 13, 255}), B({'x', 13, 255, 255})},
        {"plain", false, "hello", "hello"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TelnetLink link;
        if (c.binary)
            link.Answer(B({255, 253, 0}), 3);
        link.s.backend->Send(link.s.handle, c.in.data(), static_cast<int>(c.in.size()));
        EXPECT_EQ(Hex(link.peer.ReadAtLeast(c.out.size(), 2000) + link.peer.ReadFor(50)), Hex(c.out));
    }
}

TEST(Telnet, SpecialCommands)
{
    struct { int code; std::function<void(TelnetLink&)> setup; std::string out; } cases[] = {
        {TS_AYT, nullptr, B({255, 246})}, {TS_BRK, nullptr, B({255, 243})},
        {TS_EC, nullptr, B({255, 247})}, {TS_EL, nullptr, B({255, 248})},
        {TS_GA, nullptr, B({255, 249})}, {TS_NOP, nullptr, B({255, 241})},
        {TS_ABORT, nullptr, B({255, 238})}, {TS_AO, nullptr, B({255, 245})},
        {TS_IP, nullptr, B({255, 244})}, {TS_SUSP, nullptr, B({255, 237})},
        {TS_EOR, nullptr, B({255, 239})}, {TS_EOF, nullptr, B({255, 236})},
        {TS_SYNCH, nullptr, B({255, 242})},
        {TS_LECHO, nullptr, ""},
        {TS_LECHO, [](TelnetLink& l) { l.Answer(B({255, 251, 1}), 0); }, B({255, 254, 1})},
        {TS_RECHO, nullptr, ""},
        {TS_RECHO, [](TelnetLink& l) { l.Answer(B({255, 252, 1}), 0); }, B({255, 253, 1})},
        {TS_PING, nullptr, ""},
        {TS_PING, [](TelnetLink& l) { l.Answer(B({255, 251, 3}), 0); }, B({255, 241})},
        {TS_EOL, nullptr, B({13, 10})},
        {TS_EOL, [](TelnetLink& l) { l.Answer(B({255, 253, 0}), 3); }, B({13})},
        {99, nullptr, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << (c.setup ? " after setup" : ""));
        TelnetLink link;
        BOOL on = TRUE;
        // Keeping urgent data inline lets the peer read commands sent as urgent in the normal
        // stream.
        setsockopt(link.peer.conn, SOL_SOCKET, SO_OOBINLINE, reinterpret_cast<const char*>(&on), sizeof on);
        if (c.setup)
            c.setup(link);
        link.s.backend->SendSpecial(link.s.handle, c.code);
        // When no output is expected, only the 100 ms window below is read.
        std::string got = c.out.empty() ? std::string() : link.peer.ReadAtLeast(c.out.size(), 2000);
        EXPECT_EQ(Hex(got + link.peer.ReadFor(100)), Hex(c.out));
    }

    // A temporary link supplies the table, and the call is made with no handle. Entries run until
    // TS_END, and unnamed ones, which the menu expects with code 30, print as "-".
    const SpecialCommand* list = TelnetLink().s.backend->GetSpecials(nullptr);
    std::vector<std::pair<std::string, int>> menu;
    for (; list->code != TS_END; list++)
        menu.push_back({list->name ? list->name : "-", list->code});
    std::vector<std::pair<std::string, int>> expect = {
        {"Are You There", 0}, {"Break", 1}, {"Synch", 2}, {"Erase Character", 3},
        {"Erase Line", 4}, {"Go Ahead", 5}, {"No Operation", 6}, {"-", 30},
        {"Abort Process", 7}, {"Abort Output", 8}, {"Interrupt Process", 9},
        {"Suspend Process", 10}, {"-", 30}, {"End Of Record", 11}, {"End Of File", 12}};
    EXPECT_EQ(menu, expect);
}

TEST(Telnet, SynchKeepsItsIacWhenTheQueueIsEmptied)
{
    TelnetLink link;
    BOOL on = TRUE;
    setsockopt(link.peer.conn, SOL_SOCKET, SO_OOBINLINE, reinterpret_cast<const char*>(&on), sizeof on);
    // Data still queued (not yet writable) when the Synch comes: it may go, the IAC may not.
    auto* sock = reinterpret_cast<NetSocketRecord*>(link.s.backend->GetSocket(link.s.handle));
    // Clearing writable makes Send queue "queued" instead of writing it. The Synch then empties
    // the queue, but its own two bytes must survive.
    sock->writable = 0;
    link.s.backend->Send(link.s.handle, "queued", 6);
    link.s.backend->SendSpecial(link.s.handle, TS_SYNCH);
    sock->writable = 1;
    // A direct write notification stands in for the system's, with writable restored first.
    link.s.network.SelectResult(sock->handle, NETEVENT_WRITE);
    EXPECT_EQ(Hex(link.peer.ReadAtLeast(2, 2000) + link.peer.ReadFor(100)), Hex(B({255, 242})));
}

TEST(Telnet, ResizeSendsNawsOnceAgreed)
{
    TelnetLink link;
    // Before DO NAWS nothing is sent. Agreeing sends the 9-byte 80x24 answer, after which 132x43
    // goes out as 0,132,0,43.
    link.s.backend->Resize(link.s.handle, 100, 30);
    EXPECT_EQ(link.peer.ReadFor(150), "") << "NAWS not agreed yet";
    link.Answer(B({255, 253, 31}), 9);
    link.s.backend->Resize(link.s.handle, 132, 43);
    EXPECT_EQ(Hex(link.peer.ReadAtLeast(9, 2000)), Hex(B({255, 250, 31, 0, 132, 0, 43, 255, 240})));
    EXPECT_TRUE(link.s.LogHas("client:\tSB NAWS 132,43"));
    SessionConfig other = TestConfig();
    other.TermWidth = 10;
    link.s.backend->Reconfigure(link.s.handle, &other);
    EXPECT_EQ(link.Conn()->termWidth, 132) << "reconfiguring keeps the size";
}

TEST(Telnet, BacklogAbove4096FreezesTheSocket)
{
    TelnetLink link;
    auto* sock = reinterpret_cast<NetSocketRecord*>(link.s.backend->GetSocket(link.s.handle));
    // A backlog above 4096 freezes: 4097 and 100000 freeze, while 4096 and 0 do not. Unthrottle(0)
    // after each step thaws the socket, so the next "x" can arrive.
    struct { int backlog; int frozen; } steps[] = {{4097, 1}, {4096, 0}, {100000, 1}, {0, 0}};
    for (auto& st : steps) {
        link.s.backlog = st.backlog;
        size_t before = link.s.received.size();
        link.peer.Send("x");
        ASSERT_TRUE(hxtest::WaitUntil([&] { return link.s.received.size() > before; }, 2000));
        EXPECT_EQ(sock->frozen, st.frozen) << st.backlog;
        link.s.backend->Unthrottle(link.s.handle, 0);
    }
    // Unthrottle with 4097 freezes, so "held" stays unread until 4096 thaws the socket.
    link.s.backend->Unthrottle(link.s.handle, 4097);
    EXPECT_EQ(sock->frozen, 1);
    link.peer.Send("held");
    hxtest::PumpMessages(200);
    EXPECT_EQ(link.s.received.find("held"), std::string::npos);
    link.s.backend->Unthrottle(link.s.handle, 4096);
    EXPECT_TRUE(hxtest::WaitUntil([&] { return link.s.received.find("held") != std::string::npos; }, 2000));
}

TEST(Telnet, RemoteCloseEndsTheConnection)
{
    TelnetLink link;
    link.peer.Send("bye");
    link.peer.Close();
    // connectionGone counts notifications for which SelectResult answered 0. A clean close leaves
    // no fatal text, an exit code of 0 and no socket.
    ASSERT_TRUE(hxtest::WaitUntil([&] { return link.s.connectionGone > 0; }, 3000));
    EXPECT_EQ(link.s.received, "bye");
    EXPECT_TRUE(link.s.fatal.empty()) << "a clean close is no error";
    EXPECT_EQ(link.s.backend->ExitCode(link.s.handle), 0);
    EXPECT_EQ(link.s.backend->GetSocket(link.s.handle), nullptr);
    // With no socket, nothing is written and nothing breaks.
    link.s.backend->Send(link.s.handle, "x", 1);
    link.s.backend->SendSpecial(link.s.handle, TS_AYT);
    link.s.backend->Resize(link.s.handle, 10, 10);
    link.s.backend->Unthrottle(link.s.handle, 0);
    EXPECT_EQ(link.s.network.SocketCount(), 0);
}

} // namespace
