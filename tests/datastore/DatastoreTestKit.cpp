/*
 * Gives the data-store tests a clean starting state and the means to predict stored bytes exactly.
 * ResetProgramFolder wipes the data, cnf, log and lib folders and a registry tree.
 * DataStoreTest::SetUp calls it before recording the folder and letting the store recreate its
 * folders, so every test starts from empty folders. StoredBytes builds a file's bytes from plain
 * lines, and FileLines turns stored bytes back into plain lines, so the tests use them as a round
 * trip. DeviceSection and PortSection list the lines expected for a record in a fixed key order,
 * and MakeDevice and MakePort fill records with fixed sample values so whole files can be
 * compared.
 */
#include "tests/datastore/DatastoreTestKit.h"

#include "manager/common/HMCommon.h"
#include "manager/common/HMEncrypt.h"

#include "tests/harness/HxTest.h"

namespace dstest {

void ResetProgramFolder()
{
    std::string folder = hxtest::ProgramFolder();
    // The names are appended straight to the folder, so ProgramFolder must already end in a
    // backslash, as m_folder's comment in the header states.
    for (const char* name : {"data", "cnf", "log", "lib"}) {
        std::string path = folder + name;
        // Attributes first: the password file is read-only.
        CStringArray names;
        // When ListFiles finds nothing, for example because the folder does not exist yet, the
        // attribute pass is skipped and DeleteFolder still runs.
        if (ListFiles(path.c_str(), "*.*", names)) {
            for (INT_PTR i = 0; i < names.GetSize(); ++i)
                SetFileAttributesA((path + "\\" + names[i].str()).c_str(), FILE_ATTRIBUTE_NORMAL);
        }
        DeleteFolder(path.c_str());
    }
    // Clearing the store's registry tree here keeps settings written by one test from being seen
    // by the next.
    RegDeleteTreeA(HKEY_CURRENT_USER, "SOFTWARE\\PARVANE");
}

std::vector<std::string> FileLines(const std::string& path, bool decipher)
{
    CHMFile::Lines lines;
    // Lines are split from the raw bytes first and deciphered one by one afterwards, which matches
    // StoredBytes enciphering each line on its own.
    CHMFile::SplitLines(hxtest::ReadFileBytes(path), &lines);
    if (decipher) {
        CHMEncrypt cipher;
        for (std::string& line : lines)
            line = cipher.DecryptText(line);
    }
    return lines;
}

std::string StoredBytes(const std::vector<std::string>& lines, bool encipher)
{
    CHMEncrypt cipher;
    std::string out;
    // Only the line text is enciphered, and the CR LF ending is added plain; for example {"a","b"}
    // with encipher false gives "a\r\nb\r\n".
    for (const std::string& line : lines)
        out += (encipher ? cipher.EncryptText(line) : line) + "\r\n";
    return out;
}

std::vector<std::string> DeviceSection(const DeviceInfo& d)
{
    // The key order here is the order the tests expect in a stored file, and d.name is not among
    // the lines, because tests locate a device by its file name.
    return {"[DIVIDE-DVI]",
            "DVI_INF_MODEL_NAME=" + d.model.str(),
            "DVI_INF_IP=" + d.ip.str(),
            "DVI_INF_MAC=" + d.mac.str(),
            "DVI_INF_VER=" + d.version.str(),
            "DVI_INF_ID=" + d.loginId.str(),
            "DVI_INF_PWD=" + d.loginPassword.str(),
            "DVI_INF_MEMO=" + d.memo.str(),
            "[/DIVIDE-DVI]"};
}

std::vector<std::string> PortSection(const PortInfo& p)
{
    // Every field gets a line even when it is empty, so a blank server_ip is still expected as the
    // line "server_ip=".
    return {"[DIVIDE-POT]",
            "device_ip=" + p.device_ip.str(),
            "device_mac=" + p.device_mac.str(),
            "device_ver=" + p.device_ver.str(),
            "server_ip=" + p.server_ip.str(),
            "porttitle=" + p.porttitle.str(),
            "port=" + p.port.str(),
            "benable=" + p.benable.str(),
            "baudrate=" + p.baudrate.str(),
            "stopbits=" + p.stopbits.str(),
            "databits=" + p.databits.str(),
            "parity=" + p.parity.str(),
            "flowcontrol=" + p.flowcontrol.str(),
            "protocol=" + p.protocol.str(),
            "destip=" + p.destip.str(),
            "destport=" + p.destport.str(),
            "localport=" + p.localport.str(),
            "run_proto=" + p.run_proto.str(),
            "ssh_break_string=" + p.ssh_break_string.str(),
            "local_ip=" + p.local_ip.str(),
            "authmethod=" + p.authmethod.str(),
            "memo=" + p.memo.str(),
            "[/DIVIDE-POT]"};
}

DeviceInfo MakeDevice(const char* name, const char* ip)
{
    // The fixed values let a test rebuild the expected section from the name and ip alone, as
    // DeviceStoreTest does with MakeDevice("v1", "").
    DeviceInfo d;
    d.name = name;
    d.model = "23";
    d.ip = ip;
    d.mac = "00-0a-1b-2c-3d-4e";
    d.version = "2.1.0";
    d.loginId = "root";
    d.loginPassword = "tovn";
    d.memo = "rack 4<EN>row 2";
    return d;
}

PortInfo MakePort(const char* deviceIp, const char* title, const char* number)
{
    PortInfo p;
    // Reset comes first so that the fields not set below, such as server_ip, destip, run_proto and
    // memo, start from a known state and appear predictably in PortSection.
    p.Reset();
    p.device_ip = deviceIp;
    p.device_mac = "00-0a-1b-2c-3d-4e";
    p.device_ver = "2.1.0";
    p.porttitle = title;
    p.port = number;
    p.benable = "1";
    p.baudrate = "9600";
    p.stopbits = "1";
    p.databits = "8";
    p.parity = "0";
    p.flowcontrol = "0";
    p.protocol = "1";
    p.localport = "7001";
    p.local_ip = "10.0.0.5";
    p.authmethod = "2";
    return p;
}

std::vector<std::string> PortList::Titles() const
{
    std::vector<std::string> out;
    // The list is walked from head to tail, so titles come back in stored order; the tests compare
    // against that order.
    for (POSITION at = list.GetHeadPosition(); at;)
        out.push_back(static_cast<PortInfo*>(list.GetNext(at))->porttitle.str());
    return out;
}

const PortInfo& PortList::At(int index) const
{
    // The index counts from 0 at the head of the list.
    POSITION at = list.FindIndex(index);
    return *static_cast<PortInfo*>(list.GetAt(at));
}

void DataStoreTest::SetUp()
{
    // The reset must come before InitDataFolders, so that the store recreates its folders empty
    // rather than keeping files from an earlier test.
    ResetProgramFolder();
    m_folder = hxtest::ProgramFolder();
    m_store.InitDataFolders();
}

} // namespace dstest
