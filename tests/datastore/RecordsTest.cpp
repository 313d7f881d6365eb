/*
 * Unit tests of the plain record types: PortInfo turning its coded text fields into display
 * strings, DeviceInfo taking a telnet port from its model field, and the fixed-layout shared
 * records filling bounded char buffers. Port builds one fully set PortInfo after Reset, so each
 * case changes only the fields it tests before calling MakeDisplayTexts.
 */
#include "framework/Framework.h"
#include "manager/datastore/HMRecords.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

// Reset comes first, so fields not set here hold the reset values checked in
// ResetAndConnectability.
PortInfo Port(const char* benable, const char* protocol)
{
    PortInfo p;
    p.Reset();
    p.benable = benable;
    p.protocol = protocol;
    p.baudrate = "9600";
    p.parity = "1";
    p.databits = "8";
    p.stopbits = "1";
    p.flowcontrol = "1";
    p.destip = "10.1.1.1";
    p.destport = "5000";
    p.local_ip = "10.2.2.2";
    p.localport = "7001";
    p.run_proto = "2";
    p.authmethod = "5";
    return p;
}

} // namespace

TEST(PortInfo, DisplayTextsFollowModeAndEnableBit)
{
    // enableFlags equals atoi(benable). In these cases 0 and 2 show dashes everywhere and the raw
    // protocol code as mode, while 1 and 3 show a mode for each protocol. Port and address come
    // from the dest fields for protocols 0 and 3 and from the local fields for 1. The protocol
    // text and blank auth appear only for protocol 2.
    struct Case {
        const char* benable;
        const char* protocol;
        const char* mode;
        const char* port;
        const char* proto;
        const char* address;
        const char* serial;
        const char* auth;
    } cases[] = {
        {"0", "2", "2", "-----", "------", "---------------", "----------------", "----------"},
        {"2", "0", "0", "-----", "------", "---------------", "----------------", "----------"},
        {"1", "0", "TS", "5000", "------", "10.1.1.1", "9600-E-8-1-SW", "TACACS+"},
        {"3", "1", "CS", "7001", "------", "10.2.2.2", "9600-E-8-1-SW", "TACACS+"},
        {"1", "2", "DI", "-----", "SSH", "---------------", "9600-E-8-1-SW", "----------"},
        {"1", "3", "DT", "5000", "------", "10.1.1.1", "9600-E-8-1-SW", "TACACS+"},
        {"1", "4", "DT", "-----", "------", "---------------", "9600-E-8-1-SW", "TACACS+"},
    };
    // Each case builds a fresh PortInfo, and SCOPED_TRACE labels any failure with its
    // benable/protocol pair.
    for (const Case& c : cases) {
        PortInfo p = Port(c.benable, c.protocol);
        p.MakeDisplayTexts();
        SCOPED_TRACE(std::string(c.benable) + "/" + c.protocol);
        EXPECT_EQ(p.enableFlags, atoi(c.benable));
        EXPECT_STREQ(p.modeText, c.mode);
        EXPECT_STREQ(p.portText, c.port);
        EXPECT_STREQ(p.protocolText, c.proto);
        EXPECT_STREQ(p.addressText, c.address);
        EXPECT_STREQ(p.serialText, c.serial);
        EXPECT_STREQ(p.authText, c.auth);
    }
}

TEST(PortInfo, CodesOutsideTheTablesFallBack)
{
    // Auth code 15 and an empty code both read as "None". Parity and flow "x" fall back to the
    // same letters as "2". run_proto 9 gives dashes, 1 gives Telnet, and 3 gives RawTCP.
    struct Case {
        const char* auth;
        const char* parity;
        const char* flow;
        const char* runProto;
        const char* authText;
        const char* serial;
        const char* protoText;
    } cases[] = {
        {"15", "2", "2", "9", "None", "9600-O-8-1-HW", "------"},
        {"", "0", "0", "1", "None", "9600-N-8-1-No", "Telnet"},
        {"14", "x", "x", "3", "RADIUS down-Local", "9600-O-8-1-HW", "RawTCP"},
    };
    for (const Case& c : cases) {
        PortInfo p = Port("1", "1");
        p.authmethod = c.auth;
        p.parity = c.parity;
        p.flowcontrol = c.flow;
        p.MakeDisplayTexts();
        EXPECT_STREQ(p.authText, c.authText) << c.auth;
        EXPECT_STREQ(p.serialText, c.serial) << c.auth;

        // The protocol text is only filled in for protocol 2, so run_proto is checked on a second
        // record built that way.
        PortInfo di = Port("1", "2");
        di.run_proto = c.runProto;
        di.MakeDisplayTexts();
        EXPECT_STREQ(di.protocolText, c.protoText) << c.runProto;
    }
}

TEST(PortInfo, ResetAndConnectability)
{
    PortInfo p;
    p.memo = "x";
    p.enableFlags = 5;
    p.portText = "1";
    // Reset puts the coded fields back to their default strings, empties memo and the display
    // texts, and zeroes enableFlags.
    p.Reset();
    EXPECT_STREQ(p.port, "0");
    EXPECT_STREQ(p.benable, "0");
    EXPECT_STREQ(p.protocol, "1");
    EXPECT_STREQ(p.destport, "0");
    EXPECT_STREQ(p.localport, "0");
    EXPECT_STREQ(p.run_proto, "1");
    EXPECT_STREQ(p.memo, "");
    EXPECT_STREQ(p.portText, "");
    EXPECT_EQ(p.enableFlags, 0);

    PortInfo on = Port("1", "1");
    on.MakeDisplayTexts();
    // CanConnect is checked after MakeDisplayTexts, which sets enableFlags; benable "1" connects
    // and "0" does not.
    EXPECT_TRUE(on.CanConnect());
    PortInfo off = Port("0", "1");
    off.MakeDisplayTexts();
    EXPECT_FALSE(off.CanConnect());
}

TEST(DeviceInfo, ModelFieldCountsAsTelnetPortOnlyWhenItIsOne)
{
    // Only a string of digits whose value is 1 to 65535 becomes the port. Empty, 0, letters, a
    // sign, a leading space or overflow all give 23.
    struct Case {
        const char* model;
        int port;
    } cases[] = {
        {"", 23}, {"2323", 2323}, {"1", 1}, {"65535", 65535}, {"65536", 23}, {"0", 23},
        {"core-7", 23}, {"23a", 23}, {"-5", 23}, {" 80", 23}, {"999999", 23},
    };
    for (const Case& c : cases) {
        DeviceInfo d;
        d.model = c.model;
        EXPECT_EQ(d.TelnetPort(), c.port) << c.model;
    }
}

TEST(SharedRecords, FixedLayoutsAndBoundedFilling)
{
    // The offsets pin the layout: code sits in the first 4 bytes and text1 spans 256 bytes, from 4
    // up to text2 at 260.
    EXPECT_EQ(offsetof(HMCopyDataRecord, text1), 4u);
    EXPECT_EQ(offsetof(HMCopyDataRecord, text2), 260u);
    HMCopyDataRecord record;
    EXPECT_EQ(record.code, 0);
    EXPECT_EQ(record.text1[0], 0);
    std::string longText(400, 'L');
    record.Set(HMCD_DETECTED_LINE, longText.c_str(), "COM1");
    // A 400-character text is cut to 255 characters, leaving room for the terminator.
    EXPECT_EQ(strlen(record.text1), 255u);
    EXPECT_STREQ(record.text2, "COM1");

    ConnectRequest request;
    EXPECT_EQ(request.port, 0);
    request.Set("192.168.100.200.extra.long", longText.c_str(), 7001);
    // The address is cut to 19 characters and the title to 255, while the port is stored as given.
    EXPECT_EQ(strlen(request.address), 19u);
    EXPECT_EQ(strlen(request.title), 255u);
    EXPECT_EQ(request.port, 7001);
}
