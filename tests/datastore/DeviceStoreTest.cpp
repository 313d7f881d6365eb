// Devices of the three kinds and their port sections in real files of the data folder.
#include "tests/datastore/DatastoreTestKit.h"

#include "manager/common/HMCommon.h"

#include "tests/harness/HxTest.h"

#include <algorithm>
#include <string>
#include <vector>

using dstest::DataStoreTest;
using dstest::DeviceSection;
using dstest::FileLines;
using dstest::MakeDevice;
using dstest::MakePort;
using dstest::PortList;
using dstest::PortSection;
using dstest::StoredBytes;

namespace {

// Adds to the shared fixture helpers that map a kind and name to a device file and that seed
// devices through the store itself, so the expected bytes come from the same write paths that are
// under test.
class DeviceStoreTest : public DataStoreTest {
protected:
    std::string DeviceFile(int kind, const std::string& name) const
    {
        // Kind 0 is real and 1 is virtual, and any other value falls through to the NT prefix; for
        // example, kind 5 writes DVI_NT_servers.dat.
        const char* prefix = kind == 0 ? "DVI_REL_" : kind == 1 ? "DVI_VTL_" : "DVI_NT_";
        return DataPath(prefix + name + ".dat");
    }

    void AddDevice(int kind, const DeviceInfo& device, const std::vector<PortInfo>& ports)
    {
        // WriteDeviceSection takes a non-const pointer, so a copy is passed to keep the caller's
        // record as given.
        DeviceInfo copy = device;
        ASSERT_TRUE(m_store.WriteDeviceSection(kind, &copy));
        // Ports are appended one at a time in vector order, so the file lists them in that same
        // order. A failed ASSERT returns only from this helper, not from the calling test.
        for (const PortInfo& p : ports)
            ASSERT_TRUE(m_store.AppendPort(kind, device.name, p));
    }

    static std::vector<std::string> Join(std::vector<std::vector<std::string>> parts)
    {
        // Concatenates the sections in the order given, to build the whole-file line list that a
        // test expects.
        std::vector<std::string> out;
        for (const auto& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    }

    // Sets the port-block counter through a parse of a configuration with this many port lines.
    void ParsePortBlocks(int count)
    {
        std::vector<std::string> lines;
        // Only "port=" lines are written; for count 9 the file holds port=0 through port=8, and
        // the counter is expected to read 9 after the parse.
        for (int i = 0; i < count; ++i)
            lines.push_back("port=" + std::to_string(i));
        std::string path = m_folder + "cnf\\blocks.dat";
        ASSERT_TRUE(hxtest::WriteFileBytes(path, StoredBytes(lines)));
        DeviceInfo device;
        PortList ports;
        // The parsed device and ports are thrown away, and PortList frees the port records; only
        // the counter matters to callers.
        ASSERT_TRUE(m_store.ParseRedirectCnf(path.c_str(), &device, &ports.list));
        ASSERT_EQ(m_store.GetPortBlockCount(), count);
    }
};

std::vector<std::string> Names(const CPtrList& devices)
{
    std::vector<std::string> out;
    for (POSITION at = devices.GetHeadPosition(); at;)
        out.push_back(static_cast<DeviceInfo*>(devices.GetNext(at))->name.str());
    // Sorting makes the checks independent of the order in which the folder lists its files.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST_F(DeviceStoreTest, DevicesOfEveryKindAreCreatedListedAndRead)
{
    AddDevice(DEVICE_KIND_REL, MakeDevice("core1", "10.0.0.1"), {});
    AddDevice(DEVICE_KIND_REL, MakeDevice("\xC0\xE5\xBA\xF1", "10.0.0.2"), {});
    AddDevice(DEVICE_KIND_VTL, MakeDevice("lab", ""), {});
    AddDevice(5, MakeDevice("servers", ""), {});  // any other kind is an NT device

    // The file holds exactly one enciphered device section and nothing else, since no ports were
    // appended.
    EXPECT_EQ(hxtest::ReadFileBytes(DeviceFile(0, "core1")), StoredBytes(DeviceSection(MakeDevice("core1", "10.0.0.1"))));
    EXPECT_TRUE(hxtest::FileExists(DeviceFile(2, "servers")));

    CPtrList devices;
    // The same list is reused for the NT listing below, and that check expects only "servers", so
    // a listing that finds devices replaces what the list held.
    EXPECT_TRUE(m_store.GetDeviceList(DEVICE_KIND_REL, &devices));
    EXPECT_EQ(Names(devices), (std::vector<std::string>{"core1", "\xC0\xE5\xBA\xF1"}));
    EXPECT_TRUE(m_store.GetDeviceList(DEVICE_KIND_NT, &devices));
    ASSERT_EQ(Names(devices), (std::vector<std::string>{"servers"}));
    DeviceInfo* nt = static_cast<DeviceInfo*>(devices.GetHead());
    EXPECT_STREQ(nt->memo, "rack 4<EN>row 2");
    EXPECT_STREQ(nt->loginPassword, "tovn");

    EXPECT_TRUE(m_store.IsDeviceIpUsed(DEVICE_KIND_REL, "10.0.0.2"));
    EXPECT_FALSE(m_store.IsDeviceIpUsed(DEVICE_KIND_REL, "10.0.0.3"));
    EXPECT_FALSE(m_store.IsDeviceIpUsed(DEVICE_KIND_VTL, "10.0.0.1"));
    CHMDataManager::FreeDeviceList(&devices);
}

TEST_F(DeviceStoreTest, EmptyListingLeavesTheListAlone)
{
    CPtrList devices;
    DeviceInfo* kept = new DeviceInfo(MakeDevice("kept", "1.1.1.1"));
    devices.AddTail(kept);
    // No virtual device exists yet, so the listing fails, and the record put in beforehand must
    // still be there as the same pointer.
    EXPECT_FALSE(m_store.GetDeviceList(DEVICE_KIND_VTL, &devices));
    ASSERT_EQ(devices.GetCount(), 1);
    EXPECT_EQ(devices.GetHead(), kept);
    CHMDataManager::FreeDeviceList(&devices);

    // A file without a device section is skipped.
    ASSERT_TRUE(hxtest::WriteFileBytes(DeviceFile(1, "bare"), StoredBytes({"[DIVIDE-POT]", "[/DIVIDE-POT]"})));
    // The file "bare" matches the virtual prefix but has no device section, so only "real" is
    // listed.
    AddDevice(DEVICE_KIND_VTL, MakeDevice("real", ""), {});
    EXPECT_TRUE(m_store.GetDeviceList(DEVICE_KIND_VTL, &devices));
    EXPECT_EQ(Names(devices), (std::vector<std::string>{"real"}));
    CHMDataManager::FreeDeviceList(&devices);
}

TEST_F(DeviceStoreTest, WriteDeviceSectionKeepsPortSectionsOnly)
{
    DeviceInfo device = MakeDevice("core1", "10.0.0.1");
    PortInfo a = MakePort("10.0.0.1", "A", "1");
    PortInfo b = MakePort("10.0.0.1", "B", "2");
    DeviceInfo old = MakeDevice("core1", "9.9.9.9");
    // The seeded file mixes a junk line, two outdated device sections and a stray line with two
    // port sections. The rewrite must drop everything except the port sections, keep their order,
    // and put the new device section first.
    ASSERT_TRUE(hxtest::WriteFileBytes(
        DeviceFile(0, "core1"),
        StoredBytes(Join({{"junk"}, DeviceSection(old), PortSection(a), DeviceSection(old), {"stray"}, PortSection(b)}))));
    EXPECT_TRUE(m_store.WriteDeviceSection(DEVICE_KIND_REL, &device));
    EXPECT_EQ(FileLines(DeviceFile(0, "core1")), Join({DeviceSection(device), PortSection(a), PortSection(b)}));
}

TEST_F(DeviceStoreTest, ReadDeviceSectionBounds)
{
    struct Case {
        std::vector<std::string> lines;
        BOOL found;
        const char* ip;
        const char* memo;
    } cases[] = {
        {{"[DIVIDE-DVI]", "DVI_INF_IP=1.2.3.4", "DVI_INF_MEMO=a=b"}, TRUE, "1.2.3.4", "a=b"},
        {{"[/DIVIDE-DVI]", "[DIVIDE-DVI]", "DVI_INF_IP=1.2.3.4"}, FALSE, "preset", "preset"},
        {{"DVI_INF_IP=5.5.5.5", "[DIVIDE-DVI]", "[/DIVIDE-DVI]", "DVI_INF_IP=6.6.6.6"}, TRUE, "preset", "preset"},
    };
    // Case one: a section that never closes is still read, and the memo value keeps everything
    // after the first '=' ("a=b"). Case two: a closing tag before the opening one makes the read
    // fail and leaves the fields alone. Case three: key lines outside the section are ignored, and
    // an empty section still counts as found.
    for (const Case& c : cases) {
        ASSERT_TRUE(hxtest::WriteFileBytes(DeviceFile(0, "d"), StoredBytes(c.lines)));
        DeviceInfo device;
        device.name = "d";
        device.ip = "preset";
        device.memo = "preset";
        EXPECT_EQ(m_store.ReadDeviceSection(DEVICE_KIND_REL, &device), c.found);
        EXPECT_STREQ(device.ip, c.ip);
        EXPECT_STREQ(device.memo, c.memo);
        // The name is never overwritten by the read, because it selects the file rather than
        // coming from it.
        EXPECT_STREQ(device.name, "d");
    }
    DeviceInfo missing;
    missing.name = "missing";
    EXPECT_FALSE(m_store.ReadDeviceSection(DEVICE_KIND_REL, &missing));
    // Reading a device that does not exist must not create its file.
    EXPECT_FALSE(hxtest::FileExists(DeviceFile(0, "missing")));
    EXPECT_FALSE(m_store.ReadDeviceSection(DEVICE_KIND_REL, nullptr));
}

TEST_F(DeviceStoreTest, NamesThatCannotBeFileNamesNeverReachAPath)
{
    // The names cover empty and dot-only names, path separators, a drive colon, wildcard and quote
    // characters, a tab, a trailing dot or blank, and a climb out of the folder. Each call below
    // must refuse the name before any path is built from it.
    const char* bad[] = {"", ".", "..", "a\\b", "..\\..\\evil", "a/b", "c:x", "w*", "q?", "q\"", "<", ">",
                         "p|p", "tab\there", "dot.", "blank ", "CNF_SYS.dat\\.."};
    for (const char* name : bad) {
        DeviceInfo device = MakeDevice(name, "1.1.1.1");
        EXPECT_FALSE(CHMDataManager::IsValidDeviceName(name)) << name;
        EXPECT_FALSE(m_store.WriteDeviceSection(DEVICE_KIND_REL, &device)) << name;
        EXPECT_FALSE(m_store.ReadDeviceSection(DEVICE_KIND_REL, &device)) << name;
        EXPECT_FALSE(m_store.AppendPort(DEVICE_KIND_REL, name, MakePort("1.1.1.1", "A", "1"))) << name;
        EXPECT_FALSE(m_store.DeleteDevice(DEVICE_KIND_REL, name)) << name;
    }
    CStringArray files;
    // After all those attempts, no device file may exist in the data folder, and nothing may have
    // been written one level above it.
    EXPECT_FALSE(ListFiles((m_folder + "data").c_str(), "DVI_*", files));
    EXPECT_FALSE(hxtest::FileExists(m_folder + "evil.dat"));

    // Dots inside a name, a leading blank, non-ASCII bytes, a hyphen, an underscore and
    // parentheses are all accepted.
    for (const char* good : {"core1", "a.b", " lead", "\xC0\xE5\xBA\xF1", "x-y_z (2)"})
        EXPECT_TRUE(CHMDataManager::IsValidDeviceName(good)) << good;
}

TEST_F(DeviceStoreTest, MacTextsAreHexPairs)
{
    // The accepted forms are hyphen-separated pairs or unbroken pairs, in either letter case. An
    // odd digit count, colons, empty or edge hyphens and non-hex characters are refused.
    for (const char* good : {"00-0a-1b-2c-3d-4e", "000A1B2C3D4E", "ab"})
        EXPECT_TRUE(CHMDataManager::IsValidMacText(good)) << good;
    for (const char* bad : {"", "0", "00-0", "00:0a:1b", "-00", "00-", "00--11", "..\\x", "0g"})
        EXPECT_FALSE(CHMDataManager::IsValidMacText(bad)) << bad;
    EXPECT_STREQ(m_store.GetConfigFolder("..\\data"), "");
    EXPECT_EQ(m_store.GetConfigFolder("00-0a").str(), m_folder + "cnf\\00-0a");
}

TEST_F(DeviceStoreTest, DeviceNameFromFileNameStripsOnlyPrefixAndExtension)
{
    struct Case {
        int kind;
        const char* file;
        const char* name;
    } cases[] = {
        {0, "DVI_REL_core1.dat", "core1"},
        {0, "DVI_REL_a.datDVI_REL_b.dat", "a.datDVI_REL_b"},
        {1, "DVI_VTL_x.DAT", "x"},
        {7, "DVI_NT_srv.dat", "srv"},
    };
    // Only the leading prefix and the final ".dat", in any letter case, are removed. In the second
    // case the inner ".datDVI_REL_b" survives. Kind 7 uses the NT prefix, like every kind above 1.
    for (const Case& c : cases)
        EXPECT_STREQ(m_store.DeviceNameFromFileName(c.kind, c.file), c.name) << c.file;

    // A name that itself contains ".dat" and the prefix must still round-trip through the listing,
    // which the address lookup proves by finding the device.
    AddDevice(DEVICE_KIND_REL, MakeDevice("x.dat.DVI_REL_y", "7.7.7.7"), {});
    EXPECT_TRUE(m_store.IsDeviceIpUsed(DEVICE_KIND_REL, "7.7.7.7"));
}

TEST_F(DeviceStoreTest, RenameMovesSectionAndPorts)
{
    PortInfo a = MakePort("10.0.0.1", "A", "1");
    AddDevice(DEVICE_KIND_REL, MakeDevice("old", "10.0.0.1"), {a});
    DeviceInfo renamed = MakeDevice("new", "10.0.0.9");
    // A new name moves the file: the old file is gone, and the new one holds the new section
    // followed by the old port sections.
    EXPECT_TRUE(m_store.UpdateDeviceSection(DEVICE_KIND_REL, "old", &renamed));
    EXPECT_FALSE(hxtest::FileExists(DeviceFile(0, "old")));
    EXPECT_EQ(FileLines(DeviceFile(0, "new")), Join({DeviceSection(renamed), PortSection(a)}));

    // Same name: the section is rewritten in place.
    renamed.memo = "changed";
    EXPECT_TRUE(m_store.UpdateDeviceSection(DEVICE_KIND_REL, "new", &renamed));
    EXPECT_EQ(FileLines(DeviceFile(0, "new")), Join({DeviceSection(renamed), PortSection(a)}));

    // A change of case only is the same file under a new name.
    renamed.name = "NEW";
    // Only the letter case changes here, so the listing must show a single file, under the new
    // case.
    EXPECT_TRUE(m_store.UpdateDeviceSection(DEVICE_KIND_REL, "new", &renamed));
    CStringArray files;
    ASSERT_TRUE(m_store.ListDeviceFiles(DEVICE_KIND_REL, files));
    ASSERT_EQ(files.GetSize(), 1);
    EXPECT_STREQ(files[0], "DVI_REL_NEW.dat");

    // An unknown old name fails, and the update must not create a file for it.
    EXPECT_FALSE(m_store.UpdateDeviceSection(DEVICE_KIND_REL, "absent", &renamed));
    EXPECT_FALSE(hxtest::FileExists(DeviceFile(0, "absent")));
}

TEST_F(DeviceStoreTest, RenameOntoAnExistingNameChangesNothing)
{
    AddDevice(DEVICE_KIND_REL, MakeDevice("first", "10.0.0.1"), {MakePort("10.0.0.1", "A", "1")});
    AddDevice(DEVICE_KIND_REL, MakeDevice("second", "10.0.0.2"), {});
    std::string first = hxtest::ReadFileBytes(DeviceFile(0, "first"));
    std::string second = hxtest::ReadFileBytes(DeviceFile(0, "second"));
    // The clash is detected without regard to letter case, and a failed rename leaves both files
    // byte for byte as they were.
    for (const char* target : {"second", "SECOND"}) {
        DeviceInfo clash = MakeDevice(target, "10.0.0.3");
        EXPECT_FALSE(m_store.UpdateDeviceSection(DEVICE_KIND_REL, "first", &clash)) << target;
        EXPECT_EQ(hxtest::ReadFileBytes(DeviceFile(0, "first")), first);
        EXPECT_EQ(hxtest::ReadFileBytes(DeviceFile(0, "second")), second);
    }
}

TEST_F(DeviceStoreTest, DeletingARealDeviceTakesItsPortsOutOfVirtualDevices)
{
    PortInfo r1 = MakePort("10.0.0.1", "R1", "1");
    PortInfo r2 = MakePort("10.0.0.1", "R2", "2");
    PortInfo other = MakePort("10.0.0.2", "R1", "200");  // same title, other device: stays
    PortInfo high = MakePort("10.0.0.3", "H", "300");
    AddDevice(DEVICE_KIND_REL, MakeDevice("real", "10.0.0.1"), {r1, r2});
    AddDevice(DEVICE_KIND_VTL, MakeDevice("v1", ""), {other, r1, high});
    AddDevice(DEVICE_KIND_VTL, MakeDevice("v2", ""), {r2});
    AddDevice(DEVICE_KIND_VTL, MakeDevice("v3", ""), {high});
    // v3 holds only a port of a third device, so its file must not even be rewritten.
    std::string untouched = hxtest::ReadFileBytes(DeviceFile(1, "v3"));

    // Deleting the real device removes, from each virtual file, every port whose address and title
    // both match one of the real device's ports.
    EXPECT_TRUE(m_store.DeleteDevice(DEVICE_KIND_REL, "real"));
    EXPECT_FALSE(hxtest::FileExists(DeviceFile(0, "real")));
    // Remaining ports are written back whatever their number.
    EXPECT_EQ(FileLines(DeviceFile(1, "v1")),
              Join({DeviceSection(MakeDevice("v1", "")), PortSection(other), PortSection(high)}));
    // v2 held only r2, so just its device section remains.
    EXPECT_EQ(FileLines(DeviceFile(1, "v2")), DeviceSection(MakeDevice("v2", "")));
    EXPECT_EQ(hxtest::ReadFileBytes(DeviceFile(1, "v3")), untouched);

    // A second delete fails because the file is already gone, and deleting a virtual device simply
    // removes its own file.
    EXPECT_FALSE(m_store.DeleteDevice(DEVICE_KIND_REL, "real"));
    EXPECT_TRUE(m_store.DeleteDevice(DEVICE_KIND_VTL, "v3"));
    EXPECT_FALSE(hxtest::FileExists(DeviceFile(1, "v3")));
}

TEST_F(DeviceStoreTest, PortsAppendOnlyToExistingDevices)
{
    // Neither the single nor the list append may create a file for a device that does not exist.
    EXPECT_FALSE(m_store.AppendPort(DEVICE_KIND_REL, "ghost", MakePort("1.1.1.1", "A", "1")));
    PortList ports;
    ports.Add(MakePort("1.1.1.1", "A", "1"));
    EXPECT_FALSE(m_store.AppendPorts(DEVICE_KIND_REL, "ghost", &ports.list));
    EXPECT_FALSE(hxtest::FileExists(DeviceFile(0, "ghost")));

    AddDevice(DEVICE_KIND_REL, MakeDevice("d", "1.1.1.1"), {});
    std::string before = hxtest::ReadFileBytes(DeviceFile(0, "d"));
    PortList empty;
    // An empty list succeeds and leaves the file's bytes untouched.
    EXPECT_TRUE(m_store.AppendPorts(DEVICE_KIND_REL, "d", &empty.list));
    EXPECT_EQ(hxtest::ReadFileBytes(DeviceFile(0, "d")), before);

    PortInfo big = MakePort("1.1.1.1", "Big", "999");
    // The single append stores port number 999 as given; the number limit below applies only to
    // AppendPorts.
    EXPECT_TRUE(m_store.AppendPort(DEVICE_KIND_REL, "d", big));
    EXPECT_EQ(FileLines(DeviceFile(0, "d")), Join({DeviceSection(MakeDevice("d", "1.1.1.1")), PortSection(big)}));
}

TEST_F(DeviceStoreTest, AppendPortsKeepsPortNumbersUpToTheBlockLimit)
{
    struct Case {
        int blocks;
        std::vector<std::string> kept;
    } cases[] = {
        {0, {"0", "7", "15", "125", "", "x", "-3"}},
        {8, {"0", "7", "15", "125", "", "x", "-3"}},
        {9, {"0", "7", "", "x", "-3"}},
        {16, {"0", "7", "15", "", "x", "-3"}},
    };
    const char* numbers[] = {"0", "7", "15", "125", "126", "", "x", "-3"};
    for (const Case& c : cases) {
        // The store object lives across cases, so the files are reset and the folders recreated to
        // start each case from one empty device.
        dstest::ResetProgramFolder();
        m_store.InitDataFolders();
        AddDevice(DEVICE_KIND_REL, MakeDevice("d", "1.1.1.1"), {});
        if (c.blocks > 0)
            ParsePortBlocks(c.blocks);
        PortList ports;
        for (const char* n : numbers)
            ports.Add(MakePort("1.1.1.1", n, n));
        EXPECT_TRUE(m_store.AppendPorts(DEVICE_KIND_REL, "d", &ports.list));
        // The counter set by the parse is back to 0 once AppendPorts has used it.
        EXPECT_EQ(m_store.GetPortBlockCount(), 0);
        PortList read;
        EXPECT_TRUE(m_store.GetPortList(DEVICE_KIND_REL, "d", &read.list));
        EXPECT_EQ(read.Titles(), c.kept) << c.blocks;
    }
}

TEST_F(DeviceStoreTest, ReadPortAndGetPortList)
{
    PortInfo first = MakePort("10.0.0.1", "T", "1");
    PortInfo second = MakePort("10.0.0.2", "T", "2");
    PortInfo third = MakePort("10.0.0.1", "U", "3");
    AddDevice(DEVICE_KIND_REL, MakeDevice("d", "10.0.0.1"), {first, second, third});

    PortInfo wanted;
    wanted.porttitle = "T";
    wanted.device_ip = "10.0.0.2";
    EXPECT_TRUE(m_store.ReadPort(DEVICE_KIND_REL, "d", &wanted));
    EXPECT_STREQ(wanted.device_ip, "10.0.0.1");  // the first of that title wins
    EXPECT_STREQ(wanted.port, "1");
    PortInfo none;
    none.porttitle = "none";
    none.memo = "kept";
    // When nothing matches, the lookup fails and the caller's fields, such as memo, stay as they
    // were.
    EXPECT_FALSE(m_store.ReadPort(DEVICE_KIND_REL, "d", &none));
    EXPECT_STREQ(none.memo, "kept");

    PortList ports;
    ports.Add(MakePort("x", "old", "9"));
    EXPECT_TRUE(m_store.GetPortList(DEVICE_KIND_REL, "d", &ports.list));
    // The entry put in beforehand is gone, and the ports come back in file order with all fields
    // read.
    EXPECT_EQ(ports.Titles(), (std::vector<std::string>{"T", "T", "U"}));
    EXPECT_STREQ(ports.At(2).localport, "7001");

    AddDevice(DEVICE_KIND_REL, MakeDevice("bare", "10.0.0.5"), {});
    // A device without ports gives success and an empty list, while an unknown device fails.
    EXPECT_TRUE(m_store.GetPortList(DEVICE_KIND_REL, "bare", &ports.list));
    EXPECT_EQ(ports.Count(), 0);
    EXPECT_FALSE(m_store.GetPortList(DEVICE_KIND_REL, "ghost", &ports.list));
}

TEST_F(DeviceStoreTest, RemoveAndUpdateMatchAddressAndTitle)
{
    PortInfo a = MakePort("10.0.0.1", "A", "1");
    PortInfo a2 = MakePort("10.0.0.1", "A", "2");
    PortInfo other = MakePort("10.0.0.9", "A", "3");
    PortInfo b = MakePort("10.0.0.1", "B", "4");
    DeviceInfo device = MakeDevice("d", "10.0.0.1");
    AddDevice(DEVICE_KIND_REL, device, {a, other, b});
    std::string before = hxtest::ReadFileBytes(DeviceFile(0, "d"));

    // Removing a title that is not present still reports success, and the file stays byte for byte
    // the same.
    EXPECT_TRUE(m_store.RemovePort(DEVICE_KIND_REL, "d", "10.0.0.1", "none"));
    EXPECT_EQ(hxtest::ReadFileBytes(DeviceFile(0, "d")), before);

    PortInfo changed = MakePort("10.0.0.1", "A", "1");
    changed.memo = "EXTEND";
    changed.baudrate = "115200";
    // The update replaces the matching port where it stands, while "other", which has the same
    // title but another address, is left untouched.
    EXPECT_TRUE(m_store.UpdatePort(DEVICE_KIND_REL, "d", "10.0.0.1", "A", changed));
    EXPECT_EQ(FileLines(DeviceFile(0, "d")),
              Join({DeviceSection(device), PortSection(changed), PortSection(other), PortSection(b)}));

    ASSERT_TRUE(m_store.AppendPort(DEVICE_KIND_REL, "d", a2));
    EXPECT_TRUE(m_store.RemovePort(DEVICE_KIND_REL, "d", "10.0.0.1", "A"));
    EXPECT_EQ(FileLines(DeviceFile(0, "d")), Join({DeviceSection(device), PortSection(other), PortSection(b)}));

    // Removing all ports leaves only the device section, and removing a port from an unknown
    // device fails.
    EXPECT_TRUE(m_store.RemoveAllPorts(DEVICE_KIND_REL, "d"));
    EXPECT_EQ(FileLines(DeviceFile(0, "d")), DeviceSection(device));
    EXPECT_FALSE(m_store.RemovePort(DEVICE_KIND_REL, "ghost", "10.0.0.1", "A"));
}

TEST_F(DeviceStoreTest, RealPortChangeReachesEveryVirtualDevice)
{
    PortInfo port = MakePort("10.0.0.1", "COM1", "1");
    PortInfo unrelated = MakePort("10.0.0.2", "COM1", "1");
    AddDevice(DEVICE_KIND_REL, MakeDevice("real", "10.0.0.1"), {port});

    PortInfo changed = port;
    changed.memo = "patched";
    // With no virtual device holding the port, the real file is still updated but the call reports
    // false.
    EXPECT_FALSE(m_store.UpdatePortEverywhere("real", "10.0.0.1", "COM1", changed));
    EXPECT_EQ(FileLines(DeviceFile(0, "real")),
              Join({DeviceSection(MakeDevice("real", "10.0.0.1")), PortSection(changed)}));

    AddDevice(DEVICE_KIND_VTL, MakeDevice("v1", ""), {unrelated, port});
    AddDevice(DEVICE_KIND_VTL, MakeDevice("v2", ""), {port});
    AddDevice(DEVICE_KIND_VTL, MakeDevice("v3", ""), {unrelated});
    std::string v2 = hxtest::ReadFileBytes(DeviceFile(1, "v2"));
    // An invalid real-device name fails before any virtual file is touched.
    EXPECT_FALSE(m_store.UpdatePortEverywhere("..\\real", "10.0.0.1", "COM1", unrelated));
    EXPECT_EQ(hxtest::ReadFileBytes(DeviceFile(1, "v2")), v2);

    changed.porttitle = "Console";
    // The new title "Console" reaches every virtual copy that matches by address and old title.
    // v1's unrelated COM1 keeps its place and values, and v3 is left unchanged.
    EXPECT_TRUE(m_store.UpdatePortEverywhere("real", "10.0.0.1", "COM1", changed));
    EXPECT_EQ(FileLines(DeviceFile(1, "v1")),
              Join({DeviceSection(MakeDevice("v1", "")), PortSection(unrelated), PortSection(changed)}));
    EXPECT_EQ(FileLines(DeviceFile(1, "v2")), Join({DeviceSection(MakeDevice("v2", "")), PortSection(changed)}));
    EXPECT_EQ(FileLines(DeviceFile(1, "v3")), Join({DeviceSection(MakeDevice("v3", "")), PortSection(unrelated)}));
}

// A virtual device's copy of a port may be stored in a form other than the one this program writes:
// a blank stored as a control byte, a line cut short by a byte that deciphers to the end of the
// text, or no address line at all. Each must be found as a plain reading finds it.
TEST_F(DeviceStoreTest, VirtualCopiesAreFoundInEveryStoredForm)
{
    struct Case {
        const char* name;
        const char* address;
        // The stored forms are built from enciphered lines, so the file holds real enciphered
        // bytes rather than plain text.
        std::string storedAddressLine;  // empty: the section has no address line
    } cases[] = {
        {"blank as a control byte", "10.0.0.7 x", dstest::StoredBytes({"device_ip=10.0.0.7"}).substr(0, 18) + "\x09" +
                                                      dstest::StoredBytes({"x"}).substr(0, 1)},
        {"line cut short", "10.0.0.7", dstest::StoredBytes({"device_ip=10.0.0.7"}).substr(0, 18) + "\xFFjunk"},
        {"no address line", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dstest::ResetProgramFolder();
        m_store.InitDataFolders();
        // The real device and its port share the case's address, including an empty one. The
        // "other" virtual device holds a COM1 at another address and must stay byte for byte the
        // same through both the update and the delete.
        PortInfo port = MakePort(c.address, "COM1", "1");
        AddDevice(DEVICE_KIND_REL, MakeDevice("real", c.address), {port});
        AddDevice(DEVICE_KIND_VTL, MakeDevice("other", ""), {MakePort("10.9.9.9", "COM1", "1")});
        std::vector<std::string> copy = PortSection(port);
        std::string copyBytes;
        // The virtual copy is rebuilt line by line: every line except the address is stored
        // normally, and the address line is swapped for the case's stored form or left out.
        for (const std::string& line : copy) {
            if (line.rfind("device_ip=", 0) != 0)
                copyBytes += StoredBytes({line});
            else if (!c.storedAddressLine.empty())
                copyBytes += c.storedAddressLine + "\r\n";
        }
        std::string virtualBytes = StoredBytes(DeviceSection(MakeDevice("v1", ""))) + copyBytes;
        ASSERT_TRUE(hxtest::WriteFileBytes(DeviceFile(1, "v1"), virtualBytes));
        std::string other = hxtest::ReadFileBytes(DeviceFile(1, "other"));

        PortInfo changed = port;
        changed.memo = "patched";
        EXPECT_TRUE(m_store.UpdatePortEverywhere("real", c.address, "COM1", changed));
        EXPECT_EQ(FileLines(DeviceFile(1, "v1")), Join({DeviceSection(MakeDevice("v1", "")), PortSection(changed)}));
        EXPECT_EQ(hxtest::ReadFileBytes(DeviceFile(1, "other")), other);

        // The virtual file is restored to its odd form so that the delete meets the same stored
        // bytes as the update did.
        ASSERT_TRUE(hxtest::WriteFileBytes(DeviceFile(1, "v1"), virtualBytes));
        EXPECT_TRUE(m_store.DeleteDevice(DEVICE_KIND_REL, "real"));
        EXPECT_EQ(FileLines(DeviceFile(1, "v1")), DeviceSection(MakeDevice("v1", "")));
        EXPECT_EQ(hxtest::ReadFileBytes(DeviceFile(1, "other")), other);
    }
}

TEST_F(DeviceStoreTest, OpenSectionAtTheEndIsKeptByRewrites)
{
    PortInfo a = MakePort("10.0.0.1", "A", "1");
    std::vector<std::string> section = PortSection(MakePort("10.0.0.1", "A", "2"));
    section.pop_back();  // no closing tag
    DeviceInfo device = MakeDevice("d", "10.0.0.1");
    std::vector<std::string> lines = Join({DeviceSection(device), PortSection(a), section});
    ASSERT_TRUE(hxtest::WriteFileBytes(DeviceFile(0, "d"), StoredBytes(lines)));
    // The final section has no closing tag. It matches A's address and title, yet the rewrite must
    // keep it unchanged after the device section.
    EXPECT_TRUE(m_store.RemovePort(DEVICE_KIND_REL, "d", "10.0.0.1", "A"));
    EXPECT_EQ(FileLines(DeviceFile(0, "d")), Join({DeviceSection(device), section}));
}

TEST_F(DeviceStoreTest, MemoKeepsWhatFollowsDeleteAnd0x80)
{
    DeviceInfo device = MakeDevice("core1", "10.0.0.1");
    // The memo carries a 0x7F byte and a 0x80 byte; it is read back with 0x7F as '~', while 0x80
    // and the text after it are kept.
    device.memo = "rack\x7f" "4\x80" "row 2";
    AddDevice(DEVICE_KIND_REL, device, {});
    CPtrList devices;
    ASSERT_TRUE(m_store.GetDeviceList(DEVICE_KIND_REL, &devices));
    ASSERT_EQ(devices.GetCount(), 1);
    EXPECT_STREQ(static_cast<DeviceInfo*>(devices.GetHead())->memo, "rack~4\x80" "row 2");
    CHMDataManager::FreeDeviceList(&devices);
}
