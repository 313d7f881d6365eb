// A device's system.cnf and redirect.cnf, fetched as plain files, turned into the device file.
#include "tests/datastore/DatastoreTestKit.h"

#include "manager/common/HMCommon.h"

#include "tests/harness/HxTest.h"

#include <string>
#include <vector>

using dstest::DataStoreTest;
using dstest::DeviceSection;
using dstest::FileLines;
using dstest::PortList;
using dstest::PortSection;
using dstest::StoredBytes;

namespace {

class ConfigParseTest : public DataStoreTest {
protected:
    void SetUp() override
    {
        DataStoreTest::SetUp();
        // The model is emptied so the tests can see whether a parse fills it in.
        m_device = dstest::MakeDevice("core7-lab", "10.0.0.7");
        m_device.model = "";
        // The configuration folder is derived from the device's MAC address. Its creation result
        // is ignored, so a folder that already exists is fine.
        m_cnf = m_store.GetConfigFolder(m_device.mac).str();
        ASSERT_FALSE(m_cnf.empty());
        CreateDirectoryA(m_cnf.c_str(), nullptr);
    }

    // The enciphered copy of a fixture, as the get-parameters worker makes it.
    CString CopyFixture(const char* name)
    {
        // The fixture is read from the source tree, and its copy takes the fixture's name with
        // .dat added, inside the device's configuration folder.
        std::string copy = m_cnf + "\\" + name + ".dat";
        EXPECT_TRUE(m_store.CopyFileCiphered(copy.c_str(), hxtest::SourcePath(std::string("tests/datastore/fixtures/") + name).c_str()));
        return copy.c_str();
    }

    // An enciphered configuration copy made of these plain lines.
    CString Config(const char* name, const std::vector<std::string>& lines)
    {
        std::string path = m_cnf + "\\" + name;
        EXPECT_TRUE(hxtest::WriteFileBytes(path, StoredBytes(lines)));
        return path.c_str();
    }

    DeviceInfo m_device;
    std::string m_cnf;
};

// A reset port carrying the device's address, MAC and version, as every parsed port does, under
// the given title. Tests then set only the fields that differ from the reset values.
PortInfo Expected(const DeviceInfo& device, const char* title)
{
    PortInfo p;
    p.Reset();
    p.porttitle = title;
    p.device_ip = device.ip;
    p.device_mac = device.mac;
    p.device_ver = device.version;
    return p;
}

} // namespace

TEST_F(ConfigParseTest, FixturesBecomeTheExpectedDeviceFile)
{
    // The order in which the get-parameters worker stores a device.
    m_store.DeleteDevice(DEVICE_KIND_REL, m_device.name);
    // The device is deleted first, with the result ignored since it need not exist yet. Its
    // section is then written before any port.
    ASSERT_TRUE(m_store.WriteDeviceSection(DEVICE_KIND_REL, &m_device));
    PortList ports;
    EXPECT_TRUE(m_store.ParseSystemCnf(CopyFixture("system.cnf"), &m_device, &ports.list));
    EXPECT_TRUE(m_store.ParseRedirectCnf(CopyFixture("redirect.cnf"), &m_device, &ports.list));
    // Five port blocks were counted while parsing, including the one that was left out.
    EXPECT_EQ(m_store.GetPortBlockCount(), 5);
    EXPECT_TRUE(m_store.UpdateDeviceSection(DEVICE_KIND_REL, m_device.name, &m_device));
    EXPECT_TRUE(m_store.AppendPorts(DEVICE_KIND_REL, m_device.name, &ports.list));
    // The count reads 0 once the section has been updated and the ports appended.
    EXPECT_EQ(m_store.GetPortBlockCount(), 0);

    // The parse filled in the empty model and left the name as it was.
    EXPECT_STREQ(m_device.model, "core-7");
    EXPECT_STREQ(m_device.name, "core7-lab");

    PortInfo menu = Expected(m_device, "Port access Menu");
    menu.benable = "1";
    menu.localport = "7000";

    PortInfo com = Expected(m_device, "COM");
    com.port = "1";
    com.benable = "1";
    com.baudrate = "9600";
    com.stopbits = "1";
    com.databits = "8";
    com.parity = "0";
    com.flowcontrol = "0";
    com.destport = "0";
    com.localport = "7001";
    com.ssh_break_string = "~break";
    com.local_ip = "10.0.0.7";
    com.authmethod = "2";

    // Its baudrate line had a tab before "=": the key does not survive the cipher.
    PortInfo com1 = Expected(m_device, "COM (1)");
    com1.port = "2";
    com1.benable = "1";
    com1.localport = "7002";
    com1.authmethod = "1";

    // "Router" repeats COM's TCP port and is left out; the disabled COM gets the next free number.
    PortInfo com2 = Expected(m_device, "COM (2)");
    com2.port = "4";

    // The expected file is the device section, followed by one section for each port in list
    // order.
    std::vector<std::string> expected = DeviceSection(m_device);
    for (const PortInfo* p : {&menu, &com, &com1, &com2}) {
        std::vector<std::string> section = PortSection(*p);
        expected.insert(expected.end(), section.begin(), section.end());
    }
    std::string file = DataPath("DVI_REL_core7-lab.dat");
    // Compared both as decoded lines and as raw bytes, so line ends and enciphering must match
    // too.
    EXPECT_EQ(FileLines(file), expected);
    EXPECT_EQ(hxtest::ReadFileBytes(file), StoredBytes(expected));

    PortList read;
    EXPECT_TRUE(m_store.GetPortList(DEVICE_KIND_REL, m_device.name, &read.list));
    EXPECT_EQ(read.Titles(), (std::vector<std::string>{"Port access Menu", "COM", "COM (1)", "COM (2)"}));
}

TEST_F(ConfigParseTest, SystemCnfAlwaysYieldsTheAccessMenuPort)
{
    PortList ports;
    // Neither line is a key the parse uses. It still returns true and adds the menu port with its
    // default values.
    EXPECT_TRUE(m_store.ParseSystemCnf(Config("a.dat", {"other = 1", "no separator"}), &m_device, &ports.list));
    ASSERT_EQ(ports.Count(), 1);
    const PortInfo& menu = ports.At(0);
    EXPECT_STREQ(menu.porttitle, "Port access Menu");
    EXPECT_STREQ(menu.benable, "0");
    EXPECT_STREQ(menu.localport, "0");
    EXPECT_STREQ(menu.run_proto, "1");
    EXPECT_STREQ(menu.port, "0");
    EXPECT_STREQ(menu.protocol, "1");
    EXPECT_STREQ(menu.device_ip, "10.0.0.7");
    EXPECT_EQ(menu.enableFlags, 0);
    EXPECT_STREQ(m_device.model, "");

    EXPECT_TRUE(m_store.ParseSystemCnf(Config("b.dat", {"master_port = 1", "master_port = 2"}), &m_device,
                                       &ports.list));
    // With the key given twice, the later value wins. The second parse appends another menu port
    // rather than replacing the first.
    EXPECT_STREQ(ports.At(1).localport, "2");

    // A missing copy fails, adds nothing and is not created.
    EXPECT_FALSE(m_store.ParseSystemCnf((m_cnf + "\\none.dat").c_str(), &m_device, &ports.list));
    EXPECT_EQ(ports.Count(), 2);
    EXPECT_FALSE(hxtest::FileExists(m_cnf + "\\none.dat"));
}

TEST_F(ConfigParseTest, RedirectBlocksTitlesRepeatsAndCounter)
{
    std::vector<std::string> lines;
    // Writes one redirect block. The snmp_use_global line closes it, and a block without that line
    // is never taken.
    auto block = [&lines](const char* title, const char* port, const char* benable, const char* protocol,
                          const char* destport, bool closed) {
        lines.push_back(std::string("porttitle=") + title);
        lines.push_back(std::string("port=") + port);
        lines.push_back(std::string("benable=") + benable);
        lines.push_back(std::string("protocol=") + protocol);
        lines.push_back(std::string("destport=") + destport);
        if (closed)
            lines.push_back("snmp_use_global=0");
    };
    block("Port access Menu", "1", "0", "0", "0", true);
    block("TS", "2", "1", "0", "5000", true);
    block("TS", "3", "1", "0", "5000", true);   // repeats port 2's TCP port: left out, still counted
    block("Off", "4", "0", "0", "5000", true);  // disabled ports are never repeats
    block("Off", "5", "0", "0", "5000", true);
    block("Open", "6", "1", "0", "6000", false);

    PortList ports;
    ASSERT_TRUE(m_store.ParseSystemCnf(Config("s.dat", {}), &m_device, &ports.list));
    EXPECT_TRUE(m_store.ParseRedirectCnf(Config("r.dat", lines), &m_device, &ports.list));
    // The redirect's own menu block becomes "(1)" because the system.cnf menu already holds the
    // plain title. The second TS and the unclosed Open are missing, and the second Off is kept
    // under a numbered title.
    EXPECT_EQ(ports.Titles(),
              (std::vector<std::string>{"Port access Menu", "Port access Menu (1)", "TS", "Off", "Off (1)"}));
    // All six blocks are counted, including the ones left out.
    EXPECT_EQ(m_store.GetPortBlockCount(), 6);
    EXPECT_STREQ(ports.At(2).portText, "5000");
    // A disabled port shows dashes in place of its TCP port.
    EXPECT_STREQ(ports.At(3).portText, "-----");

    // A missing copy leaves the counter alone.
    EXPECT_FALSE(m_store.ParseRedirectCnf((m_cnf + "\\none.dat").c_str(), &m_device, &ports.list));
    EXPECT_EQ(m_store.GetPortBlockCount(), 6);
}

TEST_F(ConfigParseTest, EmptyPortTextRepeatsTheAccessMenuPort)
{
    PortList ports;
    ASSERT_TRUE(m_store.ParseSystemCnf(Config("s.dat", {}), &m_device, &ports.list));
    // An enabled block with an empty localport is left out as a repeat, so only the menu from
    // system.cnf remains.
    EXPECT_TRUE(m_store.ParseRedirectCnf(
        Config("r.dat", {"porttitle=A", "benable=1", "protocol=1", "localport=", "snmp_use_global=1"}),
        &m_device, &ports.list));
    EXPECT_EQ(ports.Titles(), (std::vector<std::string>{"Port access Menu"}));
}

TEST_F(ConfigParseTest, UniqueTitleIsTheLowestFreeNumber)
{
    PortList ports;
    for (const char* title : {"COM", "COM (1)", "COM (3)"}) {
        PortInfo p;
        p.porttitle = title;
        ports.Add(p);
    }
    // A null entry at the tail, which the call has to pass over.
    ports.list.AddTail(static_cast<void*>(nullptr));
    // The number is the first suffix tried, and the lowest free one from there comes back. From 1:
    // taken, so 2. From 3: taken, so 4. TTY has no titles at all, so 1.
    EXPECT_EQ(m_store.MakeUniquePortTitle(&ports.list, "COM", 1), 2);
    EXPECT_EQ(m_store.MakeUniquePortTitle(&ports.list, "COM", 3), 4);
    EXPECT_EQ(m_store.MakeUniquePortTitle(&ports.list, "TTY", 1), 1);
}
