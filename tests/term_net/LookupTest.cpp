// Failing name lookups; run by lookup.sh inside a network namespace with no way out.
#include "tests/term_net/StandInSession.h"

#include "manager/telnet/core/MemAlloc.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Lookup, UnknownHostGivesItsText)
{
    StandInSession s;
    char* canonical = nullptr;
    // A failed lookup still returns an address that holds the error text; it and canonical must
    // both be freed.
    SockAddr addr = s.network.NameLookup("no-such-host.invalid", &canonical);
    EXPECT_STREQ(CWinNetwork::AddressError(addr), "Host not found");
    CWinNetwork::FreeAddress(addr);
    mem_free(canonical);

    // Connect fails with the same text, logs the lookup first and leaves no socket open.
    EXPECT_STREQ(s.Connect(TestConfig(), "no-such-host.invalid", 23), "Host not found");
    EXPECT_TRUE(s.LogHas("Looking up host \"no-such-host.invalid\""));
    EXPECT_EQ(s.network.SocketCount(), 0);
}

TEST(Lookup, UnresolvableProxyHostLeavesNoSocket)
{
    StandInSession s;
    SessionConfig cfg = TestConfig();
    cfg.ProxyMethod = PROXY_SOCKS5;
    strcpy(cfg.ProxyHost, "no-such-proxy.invalid");
    cfg.ProxyPort = 1080;
    // An unresolvable proxy name fails the connect with a proxy error, and after Disconnect no
    // socket may remain.
    EXPECT_STREQ(s.Connect(cfg, "10.1.2.3", 23), "Proxy error: Unable to resolve proxy host name");
    s.Disconnect();
    EXPECT_EQ(s.network.SocketCount(), 0);
}

TEST(Lookup, NamesForTheProxyAreNotLookedUpHere)
{
    StandInSession s;
    SessionConfig cfg = TestConfig();
    cfg.ProxyMethod = PROXY_HTTP;
    cfg.ProxyDNS = TRISTATE_AUTO;
    strcpy(cfg.ProxyHost, "127.0.0.1");
    char* canonical = nullptr;
    // With ProxyDNS on auto and an HTTP proxy, the name comes back as a name-kind address with no
    // error, even though this namespace cannot resolve it. FORCE_OFF below makes the lookup local,
    // so it fails.
    SockAddr addr = s.proxy.NameLookup("dest.invalid", 23, &canonical, &cfg);
    EXPECT_EQ(CWinNetwork::AddressError(addr), nullptr);
    EXPECT_EQ(CWinNetwork::AddressKind(addr), ADDRTYPE_NAME);
    EXPECT_STREQ(canonical, "dest.invalid");
    CWinNetwork::FreeAddress(addr);
    mem_free(canonical);
    cfg.ProxyDNS = TRISTATE_FORCE_OFF;
    addr = s.proxy.NameLookup("dest.invalid", 23, &canonical, &cfg);
    EXPECT_STREQ(CWinNetwork::AddressError(addr), "Host not found");
    CWinNetwork::FreeAddress(addr);
    mem_free(canonical);
}

} // namespace
