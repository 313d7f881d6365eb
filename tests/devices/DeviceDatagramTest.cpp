// The device datagrams byte for byte, through the stand-in transform library that the device
// stand-in mirrors: replies built as a device builds them, commands read back as a device reads them.

#include "manager/devices/HMDeviceDatagram.h"
#include "manager/devices/HMProbeRange.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

typedef std::vector<BYTE> Bytes;

// Loads the transform once through the function-local static, so every call returns the same
// pointer; the first test asserts it is not null, and every helper below uses it unchecked.
TarvelCryptProc Crypt()
{
    static TarvelCryptProc crypt = HMLoadTarvelCrypt();
    return crypt;
}

// Works on a copy, since the vector is taken by value, and transforms bytes [from, from + length)
// of it in place. The tests undo a transform by applying it again over the same range, as in the
// dropped-reply cases and ReadBack, so they rely on two passes giving back the input.
Bytes Transformed(Bytes bytes, size_t from, size_t length)
{
    Crypt()(bytes.data() + from, static_cast<int>(length));
    return bytes;
}

// A reply as a device sends it: magic, code, MAC, counted version and name, extra bytes, trailer;
// everything between the code and the trailer transformed in one call.
Bytes Reply(const std::string& version, const std::string& name, const Bytes& extra = {},
            const Bytes& trailer = {0x12, 0x34}, BYTE code = HM_PROBE_REPLY)
{
    // Offsets that the dropped-reply cases edit by hand: magic 0 to 3, code 4, MAC 5 to 10,
    // version length 11, version from 12, then the name length right behind the version.
    Bytes bytes(HM_PROBE_MAGIC, HM_PROBE_MAGIC + 4);
    bytes.push_back(code);
    // Fixed MAC bytes; every whole reply must come back as the text 00-0a-1b-2c-3d-e4.
    for (BYTE b : {0x00, 0x0A, 0x1B, 0x2C, 0x3D, 0xE4})
        bytes.push_back(b);
    // Each count is one byte, so a longer text would have its count cut to the low 8 bits; the
    // longest case stays at 123.
    bytes.push_back(static_cast<BYTE>(version.size()));
    bytes.insert(bytes.end(), version.begin(), version.end());
    bytes.push_back(static_cast<BYTE>(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.insert(bytes.end(), extra.begin(), extra.end());
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    // The transform skips the first 5 bytes (magic and code) and the last 2. For Reply("1.0",
    // "ab") the size is 20, so bytes 5 to 17 are transformed and the trailer at 18 and 19 goes out
    // as given.
    return Transformed(bytes, 5, bytes.size() - 7);
}

// Parses the bytes from a 256-byte area as the receivers read them.
BOOL Parse(const Bytes& bytes, DeviceProbeReply* reply, int received = -1)
{
    // Everything past the copied bytes is zero, and at most the area's size is copied; received
    // may still claim more than was copied, which the longer-than-the-area case uses.
    BYTE area[HM_DATAGRAM_SIZE];
    std::memset(area, 0, sizeof area);
    std::memcpy(area, bytes.data(), std::min(bytes.size(), sizeof area));
    return HMParseProbeReply(area, received < 0 ? static_cast<int>(bytes.size()) : received, Crypt(), reply);
}

TEST(DeviceDatagram, StandInTransformMatchesTheDeviceStandIn)
{
    ASSERT_NE(Crypt(), nullptr);
    // Pins the transform's output for two fixed inputs, so a changed transform library fails here
    // and not only as parse failures further down.
    EXPECT_EQ(Transformed({0, 1, 2, 3, 4, 5, 6, 7}, 0, 8), (Bytes{0xb5, 0xdb, 0xfd, 0x26, 0x4e, 0x6a, 0x92, 0xbe}));
    EXPECT_EQ(Transformed({'H', 'o', 'l', 'l', 'i', 'x'}, 0, 6), (Bytes{0xd7, 0xab, 0x85, 0x63, 0x5d, 0x21}));
}

TEST(DeviceDatagram, ProbeRepliesThatAreWhole)
{
    struct Case {
        const char* what;
        Bytes bytes;
        std::string version;
        std::string name;
    };
    const std::string longest(118, 'v');   // with the name below, the reply fills all 256 bytes
    // The 256-byte case adds up as 4 magic + 1 code + 6 MAC + 1 + 118 version + 1 + 123 name + 2
    // trailer; the extra-bytes and trailer cases show that bytes after the name do not change the
    // parsed texts.
    const Case cases[] = {
        {"plain", Reply("V2.1.0", "HX-1"), "V2.1.0", "HX-1"},
        {"empty texts", Reply("", ""), "", ""},
        {"no name", Reply("1.0", "(none)"), "1.0", "(none)"},
        {"any trailer", Reply("1.0", "a", {}, {0xFF, 0x00}), "1.0", "a"},
        {"more before the trailer", Reply("1.0", "a", {9, 9, 9}), "1.0", "a"},
        {"8-bit texts", Reply("\xb0\xa1", "\xc7\xd1"), "\xb0\xa1", "\xc7\xd1"},
        {"256 bytes", Reply(longest, longest + "nnnnn"), longest, longest + "nnnnn"},
    };
    for (const Case& c : cases) {
        DeviceProbeReply reply;
        ASSERT_TRUE(Parse(c.bytes, &reply)) << c.what;
        // The MAC is checked in every case because it always comes from the fixed bytes in Reply,
        // whatever the texts are.
        EXPECT_STREQ(reply.mac, "00-0a-1b-2c-3d-e4") << c.what;
        EXPECT_STREQ(reply.version, c.version.c_str()) << c.what;
        EXPECT_STREQ(reply.name, c.name.c_str()) << c.what;
    }
}

TEST(DeviceDatagram, EverythingElseIsDroppedSilently)
{
    Bytes wrongMagic = Reply("1.0", "a");
    // Byte 3 lies before the transformed range, so it can be changed directly.
    wrongMagic[3] = 0xFD;
    Bytes versionIntoTrailer = Reply("1.0", "");
    Bytes nameIntoTrailer = Reply("1.0", "ab");
    // Lengths that claim more than arrived: the version's length (at 11) and the name's (behind it).
    Bytes longVersion = Transformed(versionIntoTrailer, 5, versionIntoTrailer.size() - 7);
    // Each length edit undoes the transform, changes one byte and transforms again. Reply("1.0",
    // "") is 18 bytes; a version length of 4 takes bytes 12 to 15, so the name length would be
    // read at 16, inside the trailer.
    longVersion[11] = 3 + 1;
    longVersion = Transformed(longVersion, 5, longVersion.size() - 7);
    Bytes longName = Transformed(nameIntoTrailer, 5, nameIntoTrailer.size() - 7);
    // Reply("1.0", "ab") is 20 bytes with the name length at 15; a count of 3 puts the name at 16
    // to 18, one byte into the trailer that starts at 18.
    longName[15] = 3;
    longName = Transformed(longName, 5, longName.size() - 7);
    // Reply("", "") is 15 bytes, so its whole transformed range is bytes 5 to 12; a version length
    // of 250 reaches past both the 15 bytes received and the 256-byte area.
    Bytes hugeVersion = Transformed(Reply("", ""), 5, 8);
    hugeVersion[11] = 250;
    hugeVersion = Transformed(hugeVersion, 5, 8);
    // Only the four magic bytes, with no code behind them.
    const Bytes request(HM_PROBE_MAGIC, HM_PROBE_MAGIC + 4);
    // The shortest whole reply: 15 bytes, both lengths zero, trailer at 13 and 14; fourteen bytes
    // cut off the last trailer byte, six bytes stop inside the MAC.
    const Bytes shortest = Reply("", "");
    struct Case {
        const char* what;
        Bytes bytes;
        int received;
    };
    const Case cases[] = {
        {"wrong magic", wrongMagic, -1},
        {"upgrade OK code", Reply("1.0", "a", {}, {0, 0}, HM_UPGRADE_FIRMWARE_OK), -1},
        {"command code", Reply("1.0", "a", {}, {0, 0}, HM_CMD_UPGRADE_FIRMWARE), -1},
        {"the request itself", request, -1},
        {"six bytes", Bytes(shortest.begin(), shortest.begin() + 6), -1},
        {"fourteen bytes", Bytes(shortest.begin(), shortest.begin() + 14), -1},
        {"version into the trailer", longVersion, -1},
        {"version past the area", hugeVersion, -1},
        {"name into the trailer", longName, -1},
        {"longer than the area", Reply("1.0", "a"), HM_DATAGRAM_SIZE + 1},
    };
    for (const Case& c : cases) {
        DeviceProbeReply reply;
        // A dropped reply must leave the result untouched rather than partly filled, so the MAC
        // and name must still be empty.
        EXPECT_FALSE(Parse(c.bytes, &reply, c.received)) << c.what;
        EXPECT_TRUE(reply.mac.IsEmpty() && reply.name.IsEmpty()) << c.what;
    }
    DeviceProbeReply reply;
    BYTE area[HM_DATAGRAM_SIZE] = {};
    Bytes good = Reply("1.0", "a");
    std::memcpy(area, good.data(), good.size());
    // A whole reply is still refused when no transform is given.
    EXPECT_FALSE(HMParseProbeReply(area, static_cast<int>(good.size()), nullptr, &reply)) << "no transform";
}

// The command as a device reads it: sum first, then the transformed fields.
struct ReadCommand {
    int length = 0;
    // sumSent is the 16-bit sum sent high byte first in the last two bytes; sumOfBytes is
    // recomputed from every byte before them as sent, magic and code included.
    unsigned sumSent = 0, sumOfBytes = 0;
    std::string server;      // all 15 bytes
    int nameLength = -1;
    std::string name;
};

// Layout read back: magic and code at 0 to 4, then server, name count and name transformed
// together, then the two sum bytes; 5 + 15 + 1 + name + 2 gives the 23 + name length the builder
// must report. length must be at least 23, or the field reads run past the data.
ReadCommand ReadBack(const BYTE* area, int length)
{
    ReadCommand read;
    read.length = length;
    read.sumSent = area[length - 2] * 256u + area[length - 1];
    for (int i = 0; i < length - 2; ++i)
        read.sumOfBytes += area[i];
    // The sum is kept to the 16 bits the two sum bytes can hold.
    read.sumOfBytes &= 0xFFFF;
    Bytes fields(area + 5, area + length - 2);
    // Transforming the received fields again gives back the plain server, count and name.
    fields = Transformed(fields, 0, fields.size());
    read.server.assign(fields.begin(), fields.begin() + 15);
    read.nameLength = fields[15];
    read.name.assign(fields.begin() + 16, fields.end());
    return read;
}

TEST(DeviceDatagram, UpgradeCommands)
{
    struct Case {
        const char* server;
        std::string name;
        std::string serverField;
    };
    const Case cases[] = {
        {"10.0.0.1", "fw.bin", std::string("10.0.0.1") + std::string(7, '\0')},
        {"255.255.255.255", "hash_1.2.3", "255.255.255.255"},
        {"1.2.3.4", std::string(HM_FIRMWARE_NAME_MAX, 'f'), std::string("1.2.3.4") + std::string(8, '\0')},
    };
    for (const Case& c : cases) {
        BYTE area[HM_DATAGRAM_SIZE];
        // Filled with 0xEE so the last check shows that the builder itself zeroes the area behind
        // the command.
        std::memset(area, 0xEE, sizeof area);
        int length = -1;
        ASSERT_EQ(HMBuildUpgradeCommand(area, c.server, c.name.c_str(), Crypt(), &length), HM_UPGRADE_COMMAND_OK);
        ASSERT_EQ(length, 23 + static_cast<int>(c.name.size()));
        EXPECT_EQ(0, std::memcmp(area, HM_PROBE_MAGIC, 4));
        EXPECT_EQ(area[4], HM_CMD_UPGRADE_FIRMWARE);
        ReadCommand read = ReadBack(area, length);
        EXPECT_EQ(read.sumSent, read.sumOfBytes) << c.server;
        EXPECT_EQ(read.server, c.serverField);
        EXPECT_EQ(read.nameLength, static_cast<int>(c.name.size()));
        EXPECT_EQ(read.name, c.name);
        for (int i = length; i < HM_DATAGRAM_SIZE; ++i)
            ASSERT_EQ(area[i], 0) << "the area is zero behind the command";
    }
}

TEST(DeviceDatagram, UpgradeCommandsThatCannotBeBuilt)
{
    BYTE area[HM_DATAGRAM_SIZE];
    int length = -1;
    // An empty name, a 234-byte name, an empty server and a null transform are each refused; the
    // last two share one result code.
    EXPECT_EQ(HMBuildUpgradeCommand(area, "1.2.3.4", "", Crypt(), &length), HM_UPGRADE_NO_NAME);
    EXPECT_EQ(HMBuildUpgradeCommand(area, "1.2.3.4", CString(std::string(234, 'f').c_str()), Crypt(), &length),
              HM_UPGRADE_NAME_TOO_LONG);
    EXPECT_EQ(HMBuildUpgradeCommand(area, "", "fw", Crypt(), &length), HM_UPGRADE_BAD_SERVER);
    EXPECT_EQ(HMBuildUpgradeCommand(area, "1.2.3.4", "fw", nullptr, &length), HM_UPGRADE_BAD_SERVER);
    // After a refused build the reported length is 0.
    EXPECT_EQ(length, 0);
}

TEST(DeviceDatagram, UpgradeOkReply)
{
    // Byte 4 holds the code; the rest of the area is zero.
    BYTE ok[HM_DATAGRAM_SIZE] = {0xA8, 0x04, 0x15, 0xFC, 0xF1, 0x55};
    // Five received bytes are enough, more are accepted, and four are too few.
    EXPECT_TRUE(HMIsUpgradeOk(ok, 5));
    EXPECT_TRUE(HMIsUpgradeOk(ok, 40));
    EXPECT_FALSE(HMIsUpgradeOk(ok, 4));
    ok[4] = HM_PROBE_REPLY;
    // With the probe-reply code in byte 4 the same bytes are no longer an OK.
    EXPECT_FALSE(HMIsUpgradeOk(ok, 40));
}

TEST(DeviceDatagram, BroadcastAddress)
{
    struct Case {
        const char* variable;
        BOOL sends;
        const char* address;
    };
    const Case cases[] = {
        {nullptr, TRUE, "255.255.255.255"}, {"", TRUE, "255.255.255.255"},
        {"127.255.255.255", TRUE, "127.255.255.255"}, {"127.0.0.9", TRUE, "127.0.0.9"},
        {"10.0.0.255", FALSE, ""}, {"255.255.255.255", FALSE, ""}, {"127.0.0.300", FALSE, ""},
        {"127.0.0.1x", FALSE, ""}, {"localhost", FALSE, ""},
    };
    for (const Case& c : cases) {
        CString address;
        EXPECT_EQ(HMProbeBroadcastAddress(c.variable, &address), c.sends) << (c.variable ? c.variable : "unset");
        // The address is only checked where sending is expected.
        if (c.sends) {
            EXPECT_STREQ(address, c.address);
        }
    }
}

} // namespace

// The probe by range's order of hosts, waits and progress, tick by tick.
namespace {

struct RangeRun {
    // hosts in probe order; progress keeps only the steps that reported a value, a negative
    // progress meaning none.
    std::vector<std::string> hosts;
    std::vector<int> progress;
    int ticks = 0;
    bool ended = false;
};

// Runs the range with a host answering (or a wait running out after 10 ticks) as the script says.
RangeRun RunRange(const char* start, const char* last, std::string* shown, bool answer)
{
    // Begin writes the corrected last host into shown. With answer set, each probe is answered at
    // once; otherwise the wait runs out on the eleventh tick after the probe. The 1000-tick cap
    // stops a range that never ends, and a refused Begin gives zero ticks.
    CHMProbeRange range;
    CString shownLast;
    RangeRun run;
    BOOL running = range.Begin(start, last, &shownLast);
    *shown = static_cast<LPCSTR>(shownLast);
    int sinceProbe = 0;
    for (; running && run.ticks < 1000 && !run.ended; ++run.ticks) {
        // Trace for a silent host probed at tick 0: sinceProbe is 0 after that tick and reaches 10
        // at the start of tick 11, which reports the wait's end; tick 12 probes the next host, so
        // each host but the last costs 12 ticks.
        BOOL waitRanOut = !answer && sinceProbe == 10;
        RangeStep step = range.Tick(waitRanOut);
        ++sinceProbe;
        if (step.probe) {
            run.hosts.push_back(static_cast<LPCSTR>(step.host));
            sinceProbe = 0;
            if (answer)
                range.Answered();
        }
        if (step.progress >= 0)
            run.progress.push_back(step.progress);
        // The for's increment still runs after the ending tick, so ticks counts it: three answered
        // hosts give 3.
        run.ended = step.ended != FALSE;
    }
    return run;
}

} // namespace

TEST(ProbeRange, HostsLastHostAndProgress)
{
    struct Case {
        const char* start;
        const char* last;
        std::vector<std::string> hosts;
        std::string shown;
        std::vector<int> progress;
    };
    // A last host above 255 is shown as 255; one not above the start's host, or not a number,
    // becomes the start's host + 1; a start at .255 probes only itself. Progress comes with each
    // probe in equal parts from 0 to 100, and a single host reports only 100.
    const Case cases[] = {
        {"10.0.0.1", "3", {"10.0.0.1", "10.0.0.2", "10.0.0.3"}, "3", {0, 50, 100}},
        {"10.0.0.253", "300", {"10.0.0.253", "10.0.0.254", "10.0.0.255"}, "255", {0, 50, 100}},
        {"10.0.0.7", "7", {"10.0.0.7", "10.0.0.8"}, "8", {0, 100}},
        {"10.0.0.7", "abc", {"10.0.0.7", "10.0.0.8"}, "8", {0, 100}},
        {"10.0.0.255", "1", {"10.0.0.255"}, "255", {100}},
    };
    for (const Case& c : cases) {
        std::string shown;
        RangeRun run = RunRange(c.start, c.last, &shown, true);
        EXPECT_EQ(run.hosts, c.hosts) << c.start << " to " << c.last;
        EXPECT_EQ(shown, c.shown) << c.start << " to " << c.last;
        EXPECT_EQ(run.progress, c.progress) << c.start << " to " << c.last;
        EXPECT_TRUE(run.ended);
    }
}

TEST(ProbeRange, EachHostWaitsForAnAnswerOrTheWaitsEnd)
{
    std::string shown;
    // Answered at once: one host per tick.
    EXPECT_EQ(RunRange("10.0.0.1", "3", &shown, true).ticks, 3);
    // Nobody answers: every host but the last waits for its 2 s timer (here after ten 200 ms ticks);
    // the tick after the wait's own probes the next host.
    RangeRun silent = RunRange("10.0.0.1", "3", &shown, false);
    EXPECT_EQ(silent.hosts, (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
    // Hosts are probed at ticks 0, 12 and 24, the last probe also ending the run, so 25 ticks in
    // all.
    EXPECT_EQ(silent.ticks, 1 + 12 + 12);
    // Nothing happens before the wait ends.
    CHMProbeRange range;
    CString last;
    ASSERT_TRUE(range.Begin("10.0.0.1", "2", &last));
    // The first tick probes .1 at once.
    EXPECT_TRUE(range.Tick(FALSE).probe);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(range.Tick(FALSE).probe);
    RangeStep waitEnd = range.Tick(TRUE);
    EXPECT_FALSE(waitEnd.probe);
    // The tick that sees the wait end only stops the wait; the next host is probed one tick later,
    // and as .2 is the last host that same tick ends the run.
    EXPECT_TRUE(waitEnd.stopWait);
    RangeStep next = range.Tick(FALSE);
    EXPECT_TRUE(next.probe);
    EXPECT_STREQ(next.host, "10.0.0.2");
    EXPECT_TRUE(next.ended);
}
