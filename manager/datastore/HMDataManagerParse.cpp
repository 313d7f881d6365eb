// A device's own configuration files (system.cnf, redirect.cnf), read from their enciphered copies.
#include "manager/datastore/HMDataManager.h"

#include "manager/common/HMCommon.h"
#include "manager/datastore/HMFieldKeys.h"

namespace {

// Title given to the one record that ParseSystemCnf builds, in place of any title from the file.
const char kAccessMenuTitle[] = "Port access Menu";

// In the order in which a line's key is tested.
const HMFieldKey<PortInfo> kRedirectKeys[] = {
    {"porttitle", &PortInfo::porttitle},
    {"port", &PortInfo::port},
    {"benable", &PortInfo::benable},
    {"baudrate", &PortInfo::baudrate},
    {"stopbits", &PortInfo::stopbits},
    {"databits", &PortInfo::databits},
    {"parity", &PortInfo::parity},
    {"flowcontrol", &PortInfo::flowcontrol},
    {"protocol", &PortInfo::protocol},
    {"destip", &PortInfo::destip},
    {"destport", &PortInfo::destport},
    {"localport", &PortInfo::localport},
    {"run_proto", &PortInfo::run_proto},
    {"ssh_break_string", &PortInfo::ssh_break_string},
    {"local_ip", &PortInfo::local_ip},
    {"authmethod", &PortInfo::authmethod},
};

// Copies the device's address, hardware address and version into the record and empties server_ip.
// Every record these parsers add passes through here, so records from one file share their device
// fields.
void TakeDeviceFields(PortInfo* port, const DeviceInfo& device)
{
    port->device_ip = device.ip;
    port->device_mac = device.mac;
    port->device_ver = device.version;
    port->server_ip.Empty();
}

CString TitleWithNumber(const CString& title, int number)
{
    CString text;
    // Example: title "Console" with number 2 gives "Console (2)".
    text.Format("%s (%d)", static_cast<LPCSTR>(title), number);
    return text;
}

} // namespace

// Key and value of every line, trimmed; lines without "=" are left out.
BOOL CHMDataManager::ReadConfigLines(const CString& path,
                                     std::vector<std::pair<std::string, std::string>>* pairs, bool* opened)
{
    Lines stored;
    // opened lets callers tell a missing file from a read that failed after opening. pairs is only
    // cleared once the read has succeeded.
    if (!CHMFile::ReadExistingStoredLines(path, &stored, opened))
        return FALSE;
    pairs->clear();
    for (const std::string& line : stored) {
        CString key;
        CString value;
        // Each stored line is deciphered before the split at the first "=", so a value may itself
        // hold "=".
        SplitAtFirst(CString(Dec(line)), "=", &key, &value);
        // This is tested before trimming, so a key made only of blanks passes here and is stored
        // as an empty key.
        if (key.IsEmpty())
            continue;
        key.Trim();
        value.Trim();
        pairs->emplace_back(key.str(), value.str());
    }
    return TRUE;
}

BOOL CHMDataManager::ParseSystemCnf(CString path, DeviceInfo* device, CPtrList* ports)
{
    if (!device || !ports)
        return FALSE;
    CHMFile::Lock lock;
    std::vector<std::pair<std::string, std::string>> pairs;
    // With no opened flag, a missing file and a failed read both end the parse with FALSE and add
    // no record.
    if (!ReadConfigLines(path, &pairs, nullptr))
        return FALSE;
    PortInfo working;
    working.Reset();
    // Keys other than these four are passed over. A key given twice keeps its last value.
    for (const auto& pair : pairs) {
        CString value(pair.second);
        if (pair.first == "device_name")
            device->model = value;
        else if (pair.first == "master_enb")
            working.benable = value;
        else if (pair.first == "master_port")
            working.localport = value;
        else if (pair.first == "master_proto")
            working.run_proto = value;
    }
    working.porttitle = kAccessMenuTitle;
    TakeDeviceFields(&working, *device);
    // Exactly one record is appended per successful call, even when none of the four keys
    // appeared. The list receives a heap copy.
    ports->AddTail(new PortInfo(working));
    return TRUE;
}

BOOL CHMDataManager::ParseRedirectCnf(CString path, DeviceInfo* device, CPtrList* ports)
{
    if (!device || !ports)
        return FALSE;
    CHMFile::Lock lock;
    std::vector<std::pair<std::string, std::string>> pairs;
    bool opened = false;
    BOOL read = ReadConfigLines(path, &pairs, &opened);
    if (!opened)
        return FALSE;
    // The block count is zeroed once the file has opened, even when the read then fails. A missing
    // file leaves the count from the previous parse, which AppendPorts reads next.
    m_portBlockCount = 0;
    if (!read)
        return FALSE;
    PortInfo working;
    working.Reset();
    for (const auto& pair : pairs) {
        // The table lookup ignores unknown keys, so the "snmp_use_global" line itself stores
        // nothing.
        HMSetField(kRedirectKeys, &working, pair.first, pair.second);
        if (pair.first == "port")
            ++m_portBlockCount;
        // A "snmp_use_global" line closes a block: the fields gathered since the previous one
        // become a record. Fields after the last such line are dropped.
        if (pair.first != "snmp_use_global")
            continue;

        TakeDeviceFields(&working, *device);
        working.MakeDisplayTexts();
        bool repeat = false;
        for (POSITION at = ports->GetHeadPosition(); at;) {
            const PortInfo* listed = static_cast<PortInfo*>(ports->GetNext(at));
            if (!listed)
                continue;
            if (listed->porttitle == working.porttitle) {
                // The suffix is searched from 1 over the whole list: with "A" and "A (1)" listed,
                // a new "A" becomes "A (2)". Later entries are then compared against the renamed
                // title.
                int number = MakeUniquePortTitle(ports, working.porttitle, 1);
                working.porttitle = TitleWithNumber(working.porttitle, number);
            }
            // A block with the same device address and port text as a listed record is dropped,
            // unless its port text is "-----".
            if (listed->device_ip == working.device_ip && listed->portText == working.portText &&
                working.portText != "-----") {
                repeat = true;
                break;
            }
        }
        if (!repeat)
            ports->AddTail(new PortInfo(working));
        working.Reset();
    }
    // Returns TRUE also when no block was closed.
    return TRUE;
}

int CHMDataManager::MakeUniquePortTitle(CPtrList* ports, CString title, int firstNumber)
{
    // Returns the smallest number from firstNumber on for which no listed record is titled "title
    // (n)". With a null list that is firstNumber itself.
    for (int number = firstNumber;; ++number) {
        CString candidate = TitleWithNumber(title, number);
        bool taken = false;
        for (POSITION at = ports ? ports->GetHeadPosition() : nullptr; at && !taken;) {
            const PortInfo* listed = static_cast<PortInfo*>(ports->GetNext(at));
            taken = listed && listed->porttitle == candidate;
        }
        if (!taken)
            return number;
    }
}
