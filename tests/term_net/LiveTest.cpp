// The telnet backend against a real telnet server (telnetd behind socat) directly and through real
// proxies (dante, microsocks, tinyproxy), all on loopback; live.sh starts and ends them.
#include "tests/term_net/StandInSession.h"

#include "tests/harness/HxTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// An unset or non-numeric variable gives 0 through atoi.
int EnvPort(const char* name)
{
    return atoi(hxtest::Env(name).c_str());
}

// A shell over telnet: waits until the output holds the text (searched after the command was sent).
struct Shell {
    StandInSession s;

    // Waits up to 8 seconds for the prompt "# " or a fatal error; the result reflects only whether
    // a fatal error was recorded.
    const char* Open(const SessionConfig& cfg, int port)
    {
        const char* err = s.Connect(cfg, "127.0.0.1", port);
        if (err)
            return err;
        hxtest::WaitUntil([&] { return s.received.find("# ") != std::string::npos || !s.fatal.empty(); }, 8000);
        return s.fatal.empty() ? nullptr : "fatal";
    }
    bool Run(const std::string& command, const std::string& expect, DWORD ms = 8000)
    {
        // Searching from the size before sending makes only output after this command count.
        size_t from = s.received.size();
        // A command ends with a carriage return, as typed at a terminal.
        std::string line = command + "\r";
        s.backend->Send(s.handle, line.data(), static_cast<int>(line.size()));
        return hxtest::WaitUntil([&] { return s.received.find(expect, from) != std::string::npos; }, ms);
    }
};

SessionConfig Direct(int passive)
{
    SessionConfig cfg = TestConfig();
    // Only the telnet passive flag differs from the shared test configuration.
    cfg.PassiveTelnet = passive;
    return cfg;
}

TEST(LiveTelnet, ActiveAndPassiveAgainstTelnetd)
{
    int port = EnvPort("HX_TELNET_PORT");
    ASSERT_GT(port, 0);
    // Runs the same checks in active and passive mode, each on a fresh session.
    for (int passive : {0, 1}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        Shell sh;
        ASSERT_EQ(sh.Open(Direct(passive), port), nullptr);
        EXPECT_TRUE(sh.Run("echo T=$TERM", "T=xterm"));
        // stty size prints rows then columns, so the default 80 by 24 reads as "24 80".
        EXPECT_TRUE(sh.Run("stty size", "24 80"));
        EXPECT_TRUE(sh.Run("stty speed", "38400"));
        sh.s.backend->Resize(sh.s.handle, 100, 30);
        // Resize takes width then height, so 100 by 30 reads back as "30 100".
        EXPECT_TRUE(sh.Run("stty size", "30 100"));
        // The negotiation log must show the server offering authentication and the client
        // declining it, sending the XTERM terminal type and offering window size.
        EXPECT_TRUE(sh.s.LogHas("server:\tWILL AUTHENTICATION"));
        EXPECT_TRUE(sh.s.LogHas("client:\tDONT AUTHENTICATION"));
        EXPECT_TRUE(sh.s.LogHas("client:\tSB TTYPE IS XTERM"));
        EXPECT_TRUE(sh.s.LogHas("client:\tWILL NAWS"));
        // The text never appears, so Run just sends exit and waits 1.5 seconds; false is the
        // expected result.
        EXPECT_TRUE(sh.Run("exit", "no-such-text", 1500) == false);
        // The shell's exit must close the connection and leave exit code 0.
        EXPECT_TRUE(hxtest::WaitUntil([&] { return sh.s.connectionGone > 0; }, 5000));
        EXPECT_EQ(sh.s.backend->ExitCode(sh.s.handle), 0);
    }
}

struct LiveProxyCase {
    const char* name;
    int method;
    const char* portVariable;
    const char* user;
    const char* pass;
    int proxyDns;
    const char* host;       // destination as the session names it
    const char* error;      // null: the session works
};

TEST(LiveProxy, SessionsThroughRealProxies)
{
    int telnetPort = EnvPort("HX_TELNET_PORT");
    std::string user = hxtest::Env("HX_PROXY_USER"), pass = hxtest::Env("HX_PROXY_PASS");
    // user and pass are std::string locals, so the c_str pointers in these cases stay valid for
    // the whole loop.
    const LiveProxyCase cases[] = {
        {"dante SOCKS 4", PROXY_SOCKS4, "HX_DANTE_PORT", "", "", TRISTATE_AUTO, "127.0.0.1", nullptr},
        {"dante SOCKS 4A refused", PROXY_SOCKS4, "HX_DANTE_PORT", "", "", TRISTATE_FORCE_ON, "localhost",
         "Proxy error: Error while communicating with proxy"},
        {"dante SOCKS 5 by address", PROXY_SOCKS5, "HX_DANTE_PORT", "", "", TRISTATE_AUTO, "127.0.0.1", nullptr},
        {"dante SOCKS 5 by name", PROXY_SOCKS5, "HX_DANTE_PORT", "", "", TRISTATE_FORCE_ON, "localhost", nullptr},
        {"microsocks password", PROXY_SOCKS5, "HX_MICROSOCKS_PORT", user.c_str(), pass.c_str(), TRISTATE_AUTO,
         "127.0.0.1", nullptr},
        {"microsocks wrong password", PROXY_SOCKS5, "HX_MICROSOCKS_PORT", user.c_str(), "wrong", TRISTATE_AUTO,
         "127.0.0.1", "Proxy error: SOCKS proxy refused password authentication"},
        {"microsocks no user", PROXY_SOCKS5, "HX_MICROSOCKS_PORT", "", "", TRISTATE_AUTO, "127.0.0.1",
         "Proxy error: SOCKS proxy did not accept our authentication"},
        {"tinyproxy", PROXY_HTTP, "HX_TINYPROXY_PORT", user.c_str(), pass.c_str(), TRISTATE_AUTO, "127.0.0.1", nullptr},
        {"tinyproxy no credentials", PROXY_HTTP, "HX_TINYPROXY_PORT", "", "", TRISTATE_AUTO, "127.0.0.1",
         "Proxy error: 407 Proxy Authentication Required"},
        {"tinyproxy wrong credentials", PROXY_HTTP, "HX_TINYPROXY_PORT", user.c_str(), "wrong", TRISTATE_AUTO,
         "127.0.0.1", "Proxy error: 401 Unauthorized"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionConfig cfg = TestConfig();
        cfg.ProxyMethod = c.method;
        strcpy(cfg.ProxyHost, "127.0.0.1");
        cfg.ProxyPort = EnvPort(c.portVariable);
        // With 1, even the loopback destination goes through the proxy, so every case here really
        // uses it.
        cfg.ProxyLocalhost = 1;
        cfg.ProxyDNS = c.proxyDns;
        strcpy(cfg.ProxyUsername, c.user);
        strcpy(cfg.ProxyPassword, c.pass);
        Shell sh;
        // Connect succeeds even when the proxy later refuses, because a proxy failure arrives as a
        // fatal error.
        ASSERT_EQ(sh.s.Connect(cfg, c.host, telnetPort), nullptr);
        if (c.error) {
            ASSERT_TRUE(hxtest::WaitUntil([&] { return !sh.s.fatal.empty(); }, 8000));
            // A failing case must produce exactly one fatal message with exactly this text, and
            // must leave no socket.
            EXPECT_EQ(sh.s.fatal, std::vector<std::string>{c.error});
            EXPECT_EQ(sh.s.backend->GetSocket(sh.s.handle), nullptr);
            continue;
        }
        // If the prompt never comes, the first fatal message is printed to explain why.
        ASSERT_TRUE(hxtest::WaitUntil([&] { return sh.s.received.find("# ") != std::string::npos; }, 8000))
            << (sh.s.fatal.empty() ? "" : sh.s.fatal.front());
        // The arithmetic result proves the shell ran the command, since the echoed command line
        // holds "$((6*7))" and not "42".
        EXPECT_TRUE(sh.Run("echo R=$((6*7)) $TERM", "R=42 xterm"));
        EXPECT_TRUE(sh.s.fatal.empty());
    }
}

TEST(LiveProxy, LocalDestinationBypassesTheProxyUnlessAsked)
{
    SessionConfig cfg = TestConfig();
    cfg.ProxyMethod = PROXY_HTTP;
    strcpy(cfg.ProxyHost, "127.0.0.1");
    cfg.ProxyPort = EnvPort("HX_TINYPROXY_PORT");   // no credentials: through it, it would refuse
    // With 0, a loopback destination connects directly; success proves the proxy was skipped,
    // because tinyproxy would refuse a request without credentials.
    cfg.ProxyLocalhost = 0;
    Shell sh;
    const char* err = sh.Open(cfg, EnvPort("HX_TELNET_PORT"));
    ASSERT_EQ(err, nullptr) << err << (sh.s.fatal.empty() ? "" : sh.s.fatal.front());
    EXPECT_TRUE(sh.Run("echo D=$((1+1))", "D=2"));
}

} // namespace
