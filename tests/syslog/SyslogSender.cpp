#include "tests/syslog/SyslogSender.h"

#include "tests/harness/HxTest.h"

#include <cstdio>

namespace syslogtest {

namespace {

// The bytes as hexadecimal digits: a command line carries any datagram that way, zero bytes and
// code page 949 text included.
std::string Hex(const std::string& bytes)
{
    std::string hex;
    char two[3];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    return hex;
}

} // namespace

bool SendFromPython(const std::vector<std::string>& datagrams)
{
    std::string command = "/usr/bin/python3 " + hxtest::Env("HX_SOURCE_DIR") + "/tests/syslog/send_syslog.py";
    for (const std::string& d : datagrams)
        command += " x" + Hex(d);
    return hxtest::RunLinux(command);
}

} // namespace syslogtest
