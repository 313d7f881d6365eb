// The proxy layer: its tables (exclusion, command expansion) and each negotiation against a
// scripted proxy on loopback, replies whole, byte by byte and with the server's first bytes.
#include "tests/term_net/LoopbackPeer.h"
#include "tests/term_net/RecordingPlug.h"
#include "tests/term_net/StandInSession.h"

#include "manager/telnet/core/MemAlloc.h"
#include "manager/telnet/net/Md5.h"
#include "tests/harness/HxTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Turns each int into one char, so values above 127 wrap into the char range and zeros stay inside
// the string, which a string literal would cut short. Example: B({0, 23}) has length 2, and B({5,
// 255}) ends in '\xff'.
std::string B(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

// Each byte becomes two uppercase hex digits and a space, so a failed comparison of binary bytes
// prints something readable. Example: "A\n" becomes "41 0A ". The buffer of 4 holds the three
// characters plus the terminator.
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

// The proxy is always on loopback at the given port. ProxyLocalhost = 1 keeps loopback
// destinations going through the proxy; ExclusionRules expects localhost to be proxied only when
// this flag is 1.
SessionConfig ProxyConfig(int method, int port)
{
    SessionConfig cfg = TestConfig();
    cfg.ProxyMethod = method;
    strcpy(cfg.ProxyHost, "127.0.0.1");
    cfg.ProxyPort = port;
    cfg.ProxyLocalhost = 1;
    return cfg;
}

TEST(Proxy, ExclusionRules)
{
    // Each row is an exclusion list, the localhost flag, a host name, an optional literal address
    // and whether the proxy should be used. The rows expect the following: matching ignores case;
    // entries may be split by commas, spaces or tabs, and empty entries are skipped; "*.lan"
    // excludes "host.lan" but neither "lan" nor "host.land"; a pattern longer than the host never
    // matches; an address pattern matches the looked-up address even when the name differs.
    struct { const char* list; int localhost; const char* host; const char* addr; bool proxied; } cases[] = {
        {"", 0, "localhost", nullptr, false},
        {"", 0, "box", "127.0.0.5", false},
        {"", 1, "localhost", nullptr, true},
        {"", 1, "box", "127.0.0.5", true},
        {"", 0, "192.0.2.7", "192.0.2.7", true},
        {"*.lan", 1, "host.lan", nullptr, false},
        {"*.lan", 1, "HOST.LAN", nullptr, false},
        {"*.lan", 1, "lan", nullptr, true},
        {"*.lan", 1, "host.land", nullptr, true},
        {"10.*", 1, "x", "10.1.2.3", false},
        {"10.*", 1, "x", "100.1.2.3", true},
        {"example", 1, "examples", nullptr, false},
        {"example", 1, "an.example", nullptr, true},
        {"foo, bar\tbaz", 1, "baz.host", nullptr, false},
        {"foo,,  ,bar", 1, "bar", nullptr, false},
        {"*", 1, "anything", nullptr, false},
        {"*.a-very-long-domain-name", 1, "a", nullptr, true},
        {"a-very-long-prefix*", 1, "a", nullptr, true},
        {"Box", 1, "box", nullptr, false},
        {"192.0.2.*", 1, "named", "192.0.2.44", false},
    };
    // One session serves every row; only its name lookup and proxy helpers are used, not a
    // connection.
    StandInSession s;
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "list '" << c.list << "' host " << c.host);
        SessionConfig cfg = ProxyConfig(PROXY_HTTP, 1);
        strcpy(cfg.ProxyExcludeList, c.list);
        cfg.ProxyLocalhost = c.localhost;
        // The address stays null for rows without one, so UsesProxy has to decide from the host
        // name alone.
        SockAddr addr = nullptr;
        char* canonical = nullptr;
        if (c.addr)
            addr = s.network.NameLookup(c.addr, &canonical);
        EXPECT_EQ(s.proxy.UsesProxy(addr, c.host, &cfg), c.proxied);
        if (addr)
            CWinNetwork::FreeAddress(addr);
        mem_free(canonical);
    }
}

TEST(Proxy, TelnetCommandExpansion)
{
    struct { const char* command; const char* out; } cases[] = {
        {"connect %host %port\\n", "connect 10.0.0.5 23\n"},
        {"%HOST:%Port", "10.0.0.5:23"},
        {"%user/%pass", "bob/s3cret"},
        {"100%% sure", "100% sure"},
        {"%foo", "%foo"},
        {"\\\\ \\% \\r\\t", "\\ % \r\t"},
        {"\\x41\\X4a\\x7e", "AJ~"},
        {"\\xZZ", "\\xZZ"},
        {"\\x4", "\\x4"},
        {"\\x4g", "\\x4g"},
        {"\\q", "\\q"},
        {"end\\", "end\\"},
        {"end%", "end%"},
        {"", ""},
    };
    SessionConfig cfg = TestConfig();
    strcpy(cfg.ProxyUsername, "bob");
    strcpy(cfg.ProxyPassword, "s3cret");
    StandInSession s;
    char* canonical = nullptr;
    SockAddr addr = s.network.NameLookup("10.0.0.5", &canonical);
    for (auto& c : cases) {
        char* out = CHollixProxy::FormatTelnetCommand(c.command, addr, 23, &cfg);
        EXPECT_EQ(Hex(out), Hex(c.out)) << c.command;
        mem_free(out);
    }
    // A 3000-byte command followed by %port checks that the expanded output is not cut at some
    // shorter length.
    std::string big(3000, 'h');
    char* out = CHollixProxy::FormatTelnetCommand((big + "%port").c_str(), addr, 2323, &cfg);
    EXPECT_EQ(std::string(out), big + "2323");
    mem_free(out);
    CWinNetwork::FreeAddress(addr);
    mem_free(canonical);
}

// One exchange with the scripted proxy: what the client must send, and the answer.
struct Step {
    // The exact bytes the client must send before the reply goes out; the whole read is compared,
    // so a byte too many or too few fails the step.
    std::string expect;
    // It may be empty, as for the telnet proxy, which sends no answer before the server's own
    // bytes.
    std::string reply;
};

struct ProxyCase {
    const char* name;
    int method;
    // Optional; it adjusts the config after ProxyConfig, for example to add credentials or to have
    // the proxy resolve names.
    std::function<void(SessionConfig*)> setup;
    const char* destination;
    std::vector<Step> steps;
    // When it is set, the test expects this exact closing text and the code below, and no data for
    // the owner.
    const char* error;      // null: the negotiation succeeds
    int code;
};

// WHOLE sends each reply in one send. BYTE_BY_BYTE splits it up, so the parser must cope with
// partial replies. WITH_TRAILING appends server bytes to the last reply of a successful case,
// which must reach the owner and not be taken as part of the negotiation.
enum Mode { WHOLE, BYTE_BY_BYTE, WITH_TRAILING };

// Builds the CHAP response the client is expected to send: four fixed header bytes, then the
// 16-byte HMAC-MD5 of the challenge keyed with the password.
std::string ChapResponse(const std::string& key, const std::string& challenge)
{
    unsigned char mac[16];
    hmac_md5(key.data(), key.size(), challenge.data(), challenge.size(), mac);
    return B({1, 1, 4, 16}) + std::string(reinterpret_cast<char*>(mac), 16);
}

// It opens a proxied connection before the peer accepts, then plays the steps. Each expected
// message is read and compared, then the reply is sent in the chosen mode. A failing case must end
// in one closing with the given text and code. A successful case must then act as a plain pipe in
// both directions, with the bytes written early delivered after the negotiation.
void RunProxyCase(const ProxyCase& c, Mode mode)
{
    StandInSession s;
    LoopbackPeer proxyPeer;
    // Listen() with no argument picks a free port and returns it, so parallel runs don't collide.
    SessionConfig cfg = ProxyConfig(c.method, proxyPeer.Listen());
    if (c.setup)
        c.setup(&cfg);
    RecordingPlug plug;
    char* canonical = nullptr;
    SockAddr addr = s.proxy.NameLookup(c.destination, 23, &canonical, &cfg);
    ASSERT_EQ(CWinNetwork::AddressError(addr), nullptr);
    // The connection starts before the peer calls Accept; the listen backlog holds it until then.
    plug.sock = s.proxy.NewConnection(addr, canonical, 23, 0, 1, 1, 0, plug.AsPlug(), &cfg);
    mem_free(canonical);
    ASSERT_EQ((*plug.sock)->SocketError(plug.sock), nullptr);
    // Write reports all 5 bytes taken even though nothing may go out yet; they are held and must
    // appear at the proxy only after the negotiation, which is checked further down.
    EXPECT_EQ((*plug.sock)->Write(plug.sock, "early", 5), 5) << "held while negotiating";
    ASSERT_TRUE(proxyPeer.Accept());

    const std::string trailing = "srv";
    for (size_t i = 0; i < c.steps.size(); i++) {
        const Step& st = c.steps[i];
        // ReadAtLeast can return more than asked, and the whole result is compared, so bytes the
        // client sends ahead of time show up as a mismatch here.
        std::string got = proxyPeer.ReadAtLeast(st.expect.size(), 3000);
        ASSERT_EQ(Hex(got), Hex(st.expect)) << "step " << i;
        std::string reply = st.reply;
        bool last = i + 1 == c.steps.size();
        // Trailing bytes go only on the last step of a successful case; after a refusal there is
        // no data phase to carry them.
        if (mode == WITH_TRAILING && last && !c.error)
            reply += trailing;
        // A 20013-byte reply, as in the endless status line case, goes out as 20 pieces of 997
        // bytes and one of 73.
        if (mode == BYTE_BY_BYTE) {
            // Long replies go in uneven pieces rather than single bytes, to keep the test short.
            size_t piece = reply.size() > 256 ? 997 : 1;
            // Sending stops once the owner has heard a closing, since the client may have dropped
            // the connection after an error.
            for (size_t off = 0; off < reply.size() && !plug.closings; off += piece) {
                proxyPeer.Send(reply.substr(off, piece));
                // Pumping between pieces lets the session's sockets read each piece before the
                // next one is sent.
                hxtest::PumpMessages(5);
            }
        } else {
            proxyPeer.Send(reply);
        }
    }
    if (c.error) {
        ASSERT_TRUE(hxtest::WaitUntil([&] { return plug.closings > 0; }, 3000));
        // The closing must be the last event; the empty data below shows no reply byte was passed
        // to the owner before the failure.
        EXPECT_EQ(plug.events.back(), std::string("closing:") + c.error);
        EXPECT_EQ(plug.lastCode, c.code);
        EXPECT_EQ(plug.data, "");
        return;
    }
    // Active: what the owner wrote meanwhile follows the negotiation, then it is a plain pipe.
    EXPECT_EQ(proxyPeer.ReadAtLeast(5, 3000), "early");
    // The steps matched exactly, so "early" arrives only after the whole negotiation.
    if (mode == WITH_TRAILING) {
        EXPECT_TRUE(hxtest::WaitUntil([&] { return plug.data == trailing; }, 3000));
    }
    // For WHOLE and BYTE_BY_BYTE nothing at all may have reached the owner; every reply byte
    // belonged to the negotiation.
    EXPECT_EQ(plug.data, mode == WITH_TRAILING ? trailing : "") << "nothing of the reply leaks";
    std::string before = plug.data;
    // After activation, bytes from the far side are appended to whatever the trailing bytes
    // already delivered.
    proxyPeer.Send("later");
    EXPECT_TRUE(hxtest::WaitUntil([&] { return plug.data == before + "later"; }, 3000));
    (*plug.sock)->Write(plug.sock, "up", 2);
    // A write after activation goes straight through, with no further holding.
    EXPECT_EQ(proxyPeer.ReadAtLeast(2, 3000), "up");
    EXPECT_EQ(plug.closings, 0);
    (*plug.sock)->Close(plug.sock);
}

// The lambda captures copies of both strings, so it stays valid after Creds returns and can run
// later in RunProxyCase.
std::function<void(SessionConfig*)> Creds(std::string user, std::string pass)
{
    return [=](SessionConfig* c) {
        strcpy(c->ProxyUsername, user.c_str());
        strcpy(c->ProxyPassword, pass.c_str());
    };
}

auto ProxyResolves()
{
    // With this forced on, the SOCKS 4A, SOCKS 5 and HTTP name cases expect the destination name
    // itself in the request, not an address.
    return [](SessionConfig* c) { c->ProxyDNS = TRISTATE_FORCE_ON; };
}

// These shared byte strings cover the loopback destination on port 23. The cases use kGreetAuth
// when credentials are set and kGreetNone when none are, and kChapHello is the client's first CHAP
// message. The expected HMAC of kChallenge under the key "Jefe" is checked in ChapCases.
const std::string kLocal = B({127, 0, 0, 1});
const std::string kPort = B({0, 23});
const std::string kS5Request = B({5, 1, 0, 1}) + kLocal + kPort;
const std::string kS5Ok = B({5, 0, 0, 1, 0, 0, 0, 0, 0, 0});
const std::string kGreetAuth = B({5, 3, 0, 3, 2});
const std::string kGreetNone = B({5, 1, 0});
const std::string kChapHello = B({1, 2, 0x11, 1, 0x85, 2, 4}) + "user";
const std::string kChallenge = "what do ya want for nothing?";

std::vector<ProxyCase> Socks4Cases()
{
    // The request ends with the configured user name and a zero terminator; with the user "user"
    // it is 13 bytes long.
    const std::string req = B({4, 1, 0, 23}) + kLocal + "user" + B({0});
    // Every failing SOCKS 4 case expects the general code; the cases differ only in the reply byte
    // and the closing text.
    const int E = PROXY_ERROR_GENERAL;
    return {
        {"SOCKS 4", PROXY_SOCKS4, Creds("user", ""), "127.0.0.1", {{req, B({0, 90, 0, 0, 0, 0, 0, 0})}}, nullptr, 0},
        {"SOCKS 4A by name", PROXY_SOCKS4, ProxyResolves(), "dest.example",
         {{B({4, 1, 0, 23, 0, 0, 0, 1, 0}) + "dest.example" + B({0}), B({0, 90, 0, 0, 0, 0, 0, 0})}}, nullptr, 0},
        {"SOCKS 4 rejected", PROXY_SOCKS4, Creds("user", ""), "127.0.0.1", {{req, B({0, 91, 0, 0, 0, 0, 0, 0})}},
         "Proxy error: Error while communicating with proxy", E},
        {"SOCKS 4 identd", PROXY_SOCKS4, Creds("user", ""), "127.0.0.1", {{req, B({0, 92, 0, 0, 0, 0, 0, 0})}},
         "Proxy error: SOCKS server wanted IDENTD on client", E},
        {"SOCKS 4 identd mismatch", PROXY_SOCKS4, Creds("user", ""), "127.0.0.1", {{req, B({0, 93, 0, 0, 0, 0, 0, 0})}},
         "Proxy error: Username and IDENTD on client don't agree", E},
        {"SOCKS 4 bad version", PROXY_SOCKS4, Creds("user", ""), "127.0.0.1", {{req, B({4, 90, 0, 0, 0, 0, 0, 0})}},
         "Proxy error: SOCKS proxy responded with unexpected reply code version", E},
    };
}

std::vector<ProxyCase> Socks5Cases()
{
    const int E = PROXY_ERROR_GENERAL;
    // Failures are expected at each stage: the greeting's chosen method, the password
    // subnegotiation, the reply version and the reply address format. Success cases include a
    // reply carrying a name and one carrying a longer address, which the client must read to the
    // end before activation.
    std::vector<ProxyCase> cases = {
        {"SOCKS 5 no authentication", PROXY_SOCKS5, nullptr, "127.0.0.1",
         {{kGreetNone, B({5, 0})}, {kS5Request, kS5Ok}}, nullptr, 0},
        {"SOCKS 5 by name, name in the reply", PROXY_SOCKS5, ProxyResolves(), "dest.example",
         {{kGreetNone, B({5, 0})}, {B({5, 1, 0, 3, 12}) + "dest.example" + kPort,
                                    B({5, 0, 0, 3, 9}) + "relay.lan" + kPort}}, nullptr, 0},
        {"SOCKS 5 IPv6 reply", PROXY_SOCKS5, nullptr, "127.0.0.1",
         {{kGreetNone, B({5, 0})}, {kS5Request, B({5, 0, 0, 4}) + std::string(18, '\x01')}}, nullptr, 0},
        {"SOCKS 5 password", PROXY_SOCKS5, Creds("user", "pass"), "127.0.0.1",
         {{kGreetAuth, B({5, 2})}, {B({1, 4}) + "user" + B({4}) + "pass", B({1, 0})}, {kS5Request, kS5Ok}},
         nullptr, 0},
        {"SOCKS 5 password with no user", PROXY_SOCKS5, Creds("", "pw"), "127.0.0.1",
         {{kGreetAuth, B({5, 2})}, {B({1, 1, 0, 2}) + "pw", B({1, 0})}, {kS5Request, kS5Ok}}, nullptr, 0},
        {"SOCKS 5 password refused", PROXY_SOCKS5, Creds("user", "pass"), "127.0.0.1",
         {{kGreetAuth, B({5, 2})}, {B({1, 4}) + "user" + B({4}) + "pass", B({1, 1})}},
         "Proxy error: SOCKS proxy refused password authentication", E},
        {"SOCKS 5 password version", PROXY_SOCKS5, Creds("user", "pass"), "127.0.0.1",
         {{kGreetAuth, B({5, 2})}, {B({1, 4}) + "user" + B({4}) + "pass", B({5, 0})}},
         "Proxy error: SOCKS password subnegotiation contained wrong version number", E},
        {"SOCKS 5 no acceptable method", PROXY_SOCKS5, Creds("user", "pass"), "127.0.0.1",
         {{kGreetAuth, B({5, 255})}}, "Proxy error: SOCKS proxy did not accept our authentication", E},
        {"SOCKS 5 GSSAPI", PROXY_SOCKS5, nullptr, "127.0.0.1", {{kGreetNone, B({5, 1})}},
         "Proxy error: We don't support GSSAPI authentication", E},
        {"SOCKS 5 password not offered", PROXY_SOCKS5, nullptr, "127.0.0.1", {{kGreetNone, B({5, 2})}},
         "Proxy error: Server chose username/password authentication but we didn't offer it!", E},
        {"SOCKS 5 CHAP not offered", PROXY_SOCKS5, nullptr, "127.0.0.1", {{kGreetNone, B({5, 3})}},
         "Proxy error: Server chose CHAP authentication but we didn't offer it!", E},
        {"SOCKS 5 greeting version", PROXY_SOCKS5, nullptr, "127.0.0.1", {{kGreetNone, B({4, 0})}},
         "Proxy error: SOCKS proxy returned unexpected version", E},
        {"SOCKS 5 reply version", PROXY_SOCKS5, nullptr, "127.0.0.1",
         {{kGreetNone, B({5, 0})}, {kS5Request, B({4, 0, 0, 1, 0})}},
         "Proxy error: SOCKS proxy returned wrong version number", E},
        {"SOCKS 5 reply address format", PROXY_SOCKS5, nullptr, "127.0.0.1",
         {{kGreetNone, B({5, 0})}, {kS5Request, B({5, 0, 0, 7, 0})}},
         "Proxy error: SOCKS proxy returned unrecognised address format", E},
    };
    const char* reasons[] = {"General SOCKS server failure", "Connection not allowed by ruleset",
                             "Network unreachable", "Host unreachable", "Connection refused",
                             "TTL expired", "Command not supported", "Address type not supported",
                             "Unrecognised SOCKS error code 9"};
    // Static, because each case's error field keeps a const char* into these strings after the
    // function returns. The strings are cleared and rebuilt on every call, so pointers from an
    // earlier call's cases last only until the next call.
    static std::vector<std::string> texts;
    texts.clear();
    for (const char* r : reasons)
        texts.push_back(std::string("Proxy error: ") + r);
    // Codes 1 to 9 map in order onto the texts above; code 9 expects the fallback text with the
    // number in it.
    for (int code = 1; code <= 9; code++) {
        cases.push_back({"SOCKS 5 refusal", PROXY_SOCKS5, nullptr, "127.0.0.1",
                         {{kGreetNone, B({5, 0})}, {kS5Request, B({5, code, 0, 1, 0})}},
                         texts[code - 1].c_str(), E});
    }
    return cases;
}

// chapSteps builds the three CHAP exchanges: the greeting that picks CHAP, the hello answered with
// a challenge, and the response answered with a status. Successful lists then add the connect
// step. Building the list also checks ChapResponse against the known HMAC for "Jefe", so a broken
// hmac_md5 shows up apart from any socket trouble.
std::vector<ProxyCase> ChapCases()
{
    const int E = PROXY_ERROR_GENERAL;
    const std::string challenge = B({1, 2, 0x11, 1, 0x85, 3, 28}) + kChallenge;
    const std::string longKey(80, '\xaa');
    const std::string longChallenge = "Test Using Larger Than Block-Size Key - Hash Key First";
    auto chapSteps = [&](const std::string& key, const std::string& chal, const std::string& status) {
        return std::vector<Step>{{kGreetAuth, B({5, 3})},
                                 {kChapHello, B({1, 2, 0x11, 1, 0x85, 3, static_cast<int>(chal.size())}) + chal},
                                 {ChapResponse(key, chal), status}};
    };
    std::vector<Step> ok = chapSteps("Jefe", kChallenge, B({1, 1, 0, 1, 0}));
    ok.push_back({kS5Request, kS5Ok});
    // The 80-byte key is longer than the 64-byte block, so this case covers the branch that first
    // hashes the key.
    std::vector<Step> okLong = chapSteps(longKey, longChallenge, B({1, 1, 0, 1, 0}));
    okLong.push_back({kS5Request, kS5Ok});
    // The expected response in the first case is the RFC 2202 value for key "Jefe".
    EXPECT_EQ(Hex(ChapResponse("Jefe", kChallenge).substr(4)),
              Hex(B({0x75, 0x0c, 0x78, 0x3e, 0x6a, 0xb0, 0xb5, 0x03, 0xea, 0xa8, 0x6e, 0x31, 0x0a, 0x5d, 0xb7, 0x38})));
    return {
        {"CHAP", PROXY_SOCKS5, Creds("user", "Jefe"), "127.0.0.1", ok, nullptr, 0},
        {"CHAP with a key over 64 bytes", PROXY_SOCKS5, Creds("user", std::string(80, '\xaa')),
         "127.0.0.1", okLong, nullptr, 0},
        {"CHAP refused", PROXY_SOCKS5, Creds("user", "Jefe"), "127.0.0.1",
         chapSteps("Jefe", kChallenge, B({1, 1, 0, 1, 1})), "Proxy error: SOCKS proxy refused CHAP authentication", E},
        {"CHAP empty status", PROXY_SOCKS5, Creds("user", "Jefe"), "127.0.0.1",
         chapSteps("Jefe", kChallenge, B({1, 1, 0, 0})), "Proxy error: SOCKS proxy refused CHAP authentication", E},
        {"CHAP other algorithm", PROXY_SOCKS5, Creds("user", "Jefe"), "127.0.0.1",
         {{kGreetAuth, B({5, 3})}, {kChapHello, B({1, 1, 0x11, 1, 0x86})}},
         "Proxy error: Server chose CHAP of other than HMAC-MD5 but we didn't offer it!", E},
        {"CHAP empty algorithms", PROXY_SOCKS5, Creds("user", "Jefe"), "127.0.0.1",
         {{kGreetAuth, B({5, 3})}, {kChapHello, B({1, 1, 0x11, 0})}},
         "Proxy error: Server chose CHAP of other than HMAC-MD5 but we didn't offer it!", E},
        {"CHAP version", PROXY_SOCKS5, Creds("user", "Jefe"), "127.0.0.1",
         {{kGreetAuth, B({5, 3})}, {kChapHello, B({2, 1, 0x11, 1, 0x85})}},
         "Proxy error: SOCKS proxy wants a different CHAP version", E},
        {"CHAP no attributes", PROXY_SOCKS5, Creds("user", "Jefe"), "127.0.0.1",
         {{kGreetAuth, B({5, 3})}, {kChapHello, B({1, 0})}},
         "Proxy error: SOCKS proxy won't negotiate CHAP with us", E},
    };
}

std::vector<ProxyCase> HttpCases()
{
    // The request carries both the CONNECT line and a Host header for the same destination and
    // port, ended by a blank line.
    const std::string req = "CONNECT 127.0.0.1:23 HTTP/1.1\r\nHost: 127.0.0.1:23\r\n\r\n";
    const int E = PROXY_ERROR_GENERAL;
    // Any 2xx status succeeds, folded headers and bare LF line ends included. Any other status
    // becomes "Proxy error: " plus the status code and reason. A reply that does not start like
    // HTTP is reported as absent. The two oversized replies, one of 20013 bytes and one over
    // 24000, have no closing blank line and must be cut off as too long.
    return {
        {"HTTP", PROXY_HTTP, nullptr, "127.0.0.1", {{req, "HTTP/1.1 200 OK\r\nVia: x\r\n\r\n"}}, nullptr, 0},
        {"HTTP by name with Basic", PROXY_HTTP, Creds("user", "pass"), "dest.example",
         {{"CONNECT dest.example:23 HTTP/1.1\r\nHost: dest.example:23\r\n"
           "Proxy-Authorization: Basic dXNlcjpwYXNz\r\n\r\n",
           "HTTP/1.0 200 Connection established\r\n\r\n"}}, nullptr, 0},
        {"HTTP folded header", PROXY_HTTP, nullptr, "127.0.0.1",
         {{req, "HTTP/1.1 200 OK\r\nX-Long: a\r\n b\r\n\tc\r\n\r\n"}}, nullptr, 0},
        {"HTTP bare LF lines", PROXY_HTTP, nullptr, "127.0.0.1", {{req, "HTTP/1.1 200 OK\nA: b\n\n"}}, nullptr, 0},
        {"HTTP 407", PROXY_HTTP, nullptr, "127.0.0.1",
         {{req, "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n"}},
         "Proxy error: 407 Proxy Authentication Required", E},
        {"HTTP 401", PROXY_HTTP, Creds("user", "pass"), "127.0.0.1",
         {{"CONNECT 127.0.0.1:23 HTTP/1.1\r\nHost: 127.0.0.1:23\r\nProxy-Authorization: Basic dXNlcjpwYXNz\r\n\r\n",
           "HTTP/1.0 401 Unauthorized\r\nX: y\r\n\r\n"}}, "Proxy error: 401 Unauthorized", E},
        {"HTTP absent", PROXY_HTTP, nullptr, "127.0.0.1", {{req, "SSH-2.0-x\r\n\r\n"}},
         "Proxy error: HTTP response was absent", E},
        {"HTTP endless status line", PROXY_HTTP, nullptr, "127.0.0.1", {{req, "HTTP/1.1 200 " + std::string(20000, 'a')}},
         "Proxy error: HTTP response header too long", E},
        {"HTTP endless folded header", PROXY_HTTP, nullptr, "127.0.0.1",
         {{req, "HTTP/1.1 200 OK\r\nX: a\r\n" + [] { std::string s; for (int i = 0; i < 6000; i++) s += " b\r\n"; return s; }()}},
         "Proxy error: HTTP response header too long", E},
    };
}

std::vector<ProxyCase> TelnetProxyCases()
{
    // The replies are empty because a telnet proxy gives no status; the first case uses the
    // command TestConfig supplies, and the second expands \r\n and %user from its own command.
    return {
        {"telnet proxy", PROXY_TELNET, nullptr, "127.0.0.1", {{"connect 127.0.0.1 23\n", ""}}, nullptr, 0},
        {"telnet proxy by name", PROXY_TELNET,
         [](SessionConfig* c) { strcpy(c->ProxyTelnetCommand, "open %host %port\\r\\n%user"); strcpy(c->ProxyUsername, "me"); },
         "dest.example", {{"open dest.example 23\r\nme", ""}}, nullptr, 0},
    };
}

void RunAll(const std::vector<ProxyCase>& cases)
{
    // RunProxyCase makes a fresh session and peer for every case and mode, so no state is carried
    // between runs.
    for (const auto& c : cases) {
        for (Mode mode : {WHOLE, BYTE_BY_BYTE, WITH_TRAILING}) {
            // A telnet proxy activates on its first byte: only the trailing form applies.
            if (c.method == PROXY_TELNET && mode != WITH_TRAILING)
                continue;
            SCOPED_TRACE(testing::Message() << c.name << " / mode " << mode);
            RunProxyCase(c, mode);
        }
    }
}

TEST(Proxy, Socks4) { RunAll(Socks4Cases()); }
TEST(Proxy, Socks5) { RunAll(Socks5Cases()); }
TEST(Proxy, Socks5Chap) { RunAll(ChapCases()); }
TEST(Proxy, Http) { RunAll(HttpCases()); }
TEST(Proxy, TelnetCommand) { RunAll(TelnetProxyCases()); }

TEST(Proxy, UrgentDataWrittenWhileNegotiatingGoesFirst)
{
    // Plain data is written, then urgent data, then plain data again, all before the proxy has
    // even accepted. The expected bytes hold only the urgent pair and "after"; "dropped" must
    // never reach the proxy.
    StandInSession s;
    LoopbackPeer proxyPeer;
    SessionConfig cfg = ProxyConfig(PROXY_HTTP, proxyPeer.Listen());
    RecordingPlug plug;
    char* canonical = nullptr;
    SockAddr addr = s.proxy.NameLookup("127.0.0.1", 23, &canonical, &cfg);
    plug.sock = s.proxy.NewConnection(addr, canonical, 23, 0, 1, 1, 0, plug.AsPlug(), &cfg);
    mem_free(canonical);
    (*plug.sock)->Write(plug.sock, "dropped", 7);
    (*plug.sock)->WriteUrgent(plug.sock, "\xff\xf2", 2);
    (*plug.sock)->Write(plug.sock, "after", 5);
    ASSERT_TRUE(proxyPeer.Accept());
    BOOL on = TRUE;
    // With SO_OOBINLINE the urgent byte arrives in the ordinary stream, so the reads below see it
    // in order with the other data.
    setsockopt(proxyPeer.conn, SOL_SOCKET, SO_OOBINLINE, reinterpret_cast<const char*>(&on), sizeof on);
    // This consumes the CONNECT request so that what follows is only post-negotiation data.
    proxyPeer.ReadUntil("\r\n\r\n");
    proxyPeer.Send("HTTP/1.1 200 OK\r\n\r\n");
    // ReadFor(100) gathers anything beyond the 7 expected bytes, so a leaked "dropped" would fail
    // the comparison.
    EXPECT_EQ(Hex(proxyPeer.ReadAtLeast(7, 3000) + proxyPeer.ReadFor(100)), Hex("\xff\xf2" "after"));
    (*plug.sock)->Close(plug.sock);
}

TEST(Proxy, FrozenOwnerGetsHeldInputOnThaw)
{
    StandInSession s;
    LoopbackPeer proxyPeer;
    SessionConfig cfg = ProxyConfig(PROXY_SOCKS5, proxyPeer.Listen());
    RecordingPlug plug;
    char* canonical = nullptr;
    SockAddr addr = s.proxy.NameLookup("127.0.0.1", 23, &canonical, &cfg);
    plug.sock = s.proxy.NewConnection(addr, canonical, 23, 0, 1, 1, 0, plug.AsPlug(), &cfg);
    mem_free(canonical);
    (*plug.sock)->SetFrozen(plug.sock, 1);
    // The owner froze before the proxy accepted; the negotiation must still run, since the peer
    // reads the greeting and request below.
    ASSERT_TRUE(proxyPeer.Accept());
    proxyPeer.ReadAtLeast(3);
    proxyPeer.Send(B({5, 0}));
    proxyPeer.ReadAtLeast(kS5Request.size());
    proxyPeer.Send(kS5Ok + std::string(2000, 'd'));
    // The 2000 bytes after the reply arrive while the owner is frozen; after 300 ms of pumping
    // none of them may have been delivered.
    hxtest::PumpMessages(300);
    EXPECT_EQ(plug.data, "") << "the owner asked to be frozen";
    plug.freezeOnReceive = true;     // takes 512 bytes, then freezes again
    (*plug.sock)->SetFrozen(plug.sock, 0);
    // No pumping happens between SetFrozen and this check, so held input must be delivered inside
    // the SetFrozen call itself.
    EXPECT_EQ(plug.data.size(), 512u);
    plug.freezeOnReceive = false;
    (*plug.sock)->SetFrozen(plug.sock, 0);
    // The second thaw delivers the other 1488 held bytes, again with no pumping.
    EXPECT_EQ(plug.data, std::string(2000, 'd'));
    proxyPeer.Send("more");
    EXPECT_TRUE(hxtest::WaitUntil([&] { return plug.data.size() == 2004; }, 3000))
        << "the real socket is thawed once the owner is";
    (*plug.sock)->Close(plug.sock);
}

// Opens a proxied connection whose proxy has accepted it; the proxy socket's record.
ProxySocketRecord* OpenProxied(StandInSession& s, LoopbackPeer& proxyPeer, RecordingPlug& plug, int method)
{
    // Port 23 is only what the client asks the proxy for; the TCP connection goes to the peer's
    // own port.
    SessionConfig cfg = ProxyConfig(method, proxyPeer.Listen());
    char* canonical = nullptr;
    SockAddr addr = s.proxy.NameLookup("127.0.0.1", 23, &canonical, &cfg);
    plug.sock = s.proxy.NewConnection(addr, canonical, 23, 0, 1, 1, 0, plug.AsPlug(), &cfg);
    mem_free(canonical);
    EXPECT_TRUE(proxyPeer.Accept());
    // This drains whatever the client sent first, so each test starts with nothing pending at the
    // proxy.
    proxyPeer.ReadFor(100);
    // The test reaches into the proxy socket's record through the socket pointer to call its
    // negotiate function directly.
    return reinterpret_cast<ProxySocketRecord*>(plug.sock);
}

TEST(Proxy, UnexpectedEventsAndEarlyClose)
{
    // The expected text differs in its capital U between methods; each method must report an
    // unexpected event with PROXY_ERROR_UNEXPECTED.
    struct { int method; const char* text; } cases[] = {
        {PROXY_HTTP, "Proxy error: unexpected proxy error"},
        {PROXY_SOCKS4, "Proxy error: unexpected proxy error"},
        {PROXY_SOCKS5, "Proxy error: Unexpected proxy error"},
        {PROXY_TELNET, "Proxy error: Unexpected proxy error"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.method);
        {
            StandInSession s;
            LoopbackPeer proxyPeer;
            RecordingPlug plug;
            ProxySocketRecord* p = OpenProxied(s, proxyPeer, plug, c.method);
            p->negotiate(p, PROXY_EVENT_START);   // a second start is no step of any method
            // Exactly one event: the closing, with no data before it.
            EXPECT_EQ(plug.events, std::vector<std::string>{std::string("closing:") + c.text});
            EXPECT_EQ(plug.lastCode, PROXY_ERROR_UNEXPECTED);
        }
        {
            // The proxy hangs up mid-negotiation: the owner hears the close as it came.
            StandInSession s;
            LoopbackPeer proxyPeer;
            RecordingPlug plug;
            OpenProxied(s, proxyPeer, plug, c.method);
            proxyPeer.Close();
            ASSERT_TRUE(hxtest::WaitUntil([&] { return plug.closings > 0; }, 3000));
            // A close from the proxy during the negotiation reaches the owner as a clean close,
            // not as a proxy error.
            EXPECT_EQ(plug.events, std::vector<std::string>{"clean-close"});
        }
    }
}

TEST(Proxy, CreationFailuresLeaveNoSocketToClose)
{
    StandInSession s;
    // PROXY_CMD is not accepted here, so Connect fails with this text before any socket exists.
    SessionConfig cfg = ProxyConfig(PROXY_CMD, 1);
    EXPECT_STREQ(s.Connect(cfg, "127.0.0.1", 23), "Proxy error: Unknown proxy method");
    s.Disconnect();   // frees the backend, which closes the socket that never was
}

TEST(Proxy, LocalDestinationsConnectDirectly)
{
    // Proxy names resolved at the proxy too (HTTP, automatic): a loopback address still goes direct.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        // ProxyLocalhost is 0 and the proxy port is 1, not the peer's port, so only a direct
        // connection can reach the peer.
        for (int method : {PROXY_SOCKS4, PROXY_SOCKS5, PROXY_HTTP, PROXY_TELNET}) {
            SCOPED_TRACE(testing::Message() << host << " method " << method);
            StandInSession s;
            SessionConfig cfg = ProxyConfig(method, 1);
            cfg.ProxyLocalhost = 0;
            LoopbackPeer direct;
            int port = direct.Listen();
            ASSERT_EQ(s.Connect(cfg, host, port), nullptr);
            EXPECT_TRUE(direct.Accept()) << "a local destination connects directly";
            // Exactly 21 bytes of the session's opening output must reach the direct peer.
            EXPECT_EQ(direct.ReadAtLeast(21, 3000).size(), 21u);
        }
    }
}

TEST(Proxy, RefusalReadInTheCloseNoticeStopsTheLoop)
{
    StandInSession s;
    LoopbackPeer proxyPeer;
    SessionConfig cfg = ProxyConfig(PROXY_SOCKS4, proxyPeer.Listen());
    ASSERT_EQ(s.Connect(cfg, "127.0.0.1", 23), nullptr);
    ASSERT_TRUE(proxyPeer.Accept());
    proxyPeer.ReadAtLeast(9);
    // The refusal and the close arrive together; the close notice is handled before any read.
    auto* proxySock = reinterpret_cast<ProxySocketRecord*>(s.backend->GetSocket(s.handle));
    NetSocketHandle handle = reinterpret_cast<NetSocketRecord*>(proxySock->sub)->handle;
    // An 8-byte refusal is followed by 30000 filler bytes; they and the close arrive together, so
    // the refusal is still unread when the close notice is handled.
    const std::string refusal = B({0, 91, 0, 0, 0, 0, 0, 0}) + std::string(30000, 'x');
    proxyPeer.Send(refusal);
    proxyPeer.Close();
    // Until it has all arrived, without dispatching the notices that would read it first.
    u_long waiting = 0;
    // The loop ends when ioctlsocket fails, when all bytes are queued, or after 20 seconds.
    // Messages are not pumped, so no read notice runs first.
    DWORD start = GetTickCount();
    while (ioctlsocket(handle, FIONREAD, &waiting) == 0 && waiting < refusal.size() && GetTickCount() - start < 20000) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(handle, &readable);
        timeval bound = {1, 0};
        select(0, &readable, nullptr, nullptr, &bound);  // returns at once while bytes are there
        if (waiting > 0)
            SwitchToThread();  // part of it has come: let the sender's side go on
    }
    EXPECT_GE(waiting, refusal.size());
    // Only the close notice is delivered, with the bytes unread; the close path must find the
    // refusal and report it once.
    s.network.SelectResult(handle, NETEVENT_CLOSE);
    EXPECT_EQ(s.fatal, std::vector<std::string>{"Proxy error: Error while communicating with proxy"});
    EXPECT_EQ(s.backend->GetSocket(s.handle), nullptr);
    // After pumping, the notices still queued for the closed socket must not add a second fatal
    // message.
    hxtest::PumpMessages(200);
    EXPECT_EQ(s.fatal.size(), 1u);
}

} // namespace
