// Port sections of the device files: 23 lines each, found by device address and port title.
#include "manager/datastore/HMDataManager.h"

#include "manager/common/HMCommon.h"
#include "manager/datastore/HMFieldKeys.h"

#include <cstdlib>
#include <functional>

namespace {

// The tags are compared with the whole deciphered line, so a blank around a tag keeps it from
// opening or closing a section.
const char kPortOpen[] = "[DIVIDE-POT]";
const char kPortClose[] = "[/DIVIDE-POT]";
// RewritePortLines and UpdatePortEverywhere both find a section's device through this key.
const char kAddressKey[] = "device_ip";

// In the order of the stored section.
const HMFieldKey<PortInfo> kPortKeys[] = {
    {"device_ip", &PortInfo::device_ip},
    {"device_mac", &PortInfo::device_mac},
    {"device_ver", &PortInfo::device_ver},
    {"server_ip", &PortInfo::server_ip},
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
    {"memo", &PortInfo::memo},
};

void SetPortField(PortInfo* port, const std::string& line)
{
    // The line is split at the first "=" without trimming. A line without "=", or a key the table
    // lacks, changes nothing.
    size_t at = line.find('=');
    if (at == std::string::npos)
        return;
    HMSetField(kPortKeys, port, line.substr(0, at), line.substr(at + 1));
}

// The highest port number that an append after a parse of count port blocks keeps.
int HighestPortNumber(int count)
{
    // Worked values: a count of 8 or less, zero and negatives included, keeps 125, and 9 gives
    // (10/8)*8-1 = 7. For 24, the step k=8 gives 23, but k=16 then overwrites it with 15, and the
    // last step applied wins.
    int highest = 125;
    for (int k = 8; count > 0 && k <= count - 1; k += 8)
        highest = ((count + 1) / k) * k - 1;
    return highest;
}

// Hands each closed port section of the stored lines, in file order, to visit until it returns false.
// A section is read over first; the later ones over a reset record. Lines outside a section and a
// section left open at the end are passed over.
void ForEachPortSection(const CHMFile::Lines& stored, int cipher, PortInfo first,
                        const std::function<bool(const PortInfo&)>& visit)
{
    // The first section is read over a copy of first; scratch is only reset after a section
    // closes.
    PortInfo scratch = first;
    bool open = false;
    for (const std::string& line : stored) {
        std::string plain = CHMFile::Decode(line, cipher);
        // A second opening tag without a close leaves scratch as it is, so fields of the unclosed
        // section carry into the next one.
        if (plain == kPortOpen) {
            open = true;
        } else if (plain == kPortClose && open) {
            open = false;
            if (!visit(scratch))
                return;
            scratch.Reset();
        } else if (open) {
            SetPortField(&scratch, plain);
        }
    }
}

} // namespace

void CHMDataManager::AppendPortKeyLines(const PortInfo& port, Lines* lines) const
{
    // Writes one enciphered "key=value" line per table entry, 21 in table order; with the two tags
    // a section is 23 lines.
    for (const HMFieldKey<PortInfo>& entry : kPortKeys)
        lines->push_back(Enc(std::string(entry.key) + "=" + (port.*entry.field).str()));
}

void CHMDataManager::AppendPortLines(const PortInfo& port, Lines* lines) const
{
    lines->push_back(Enc(kPortOpen));
    AppendPortKeyLines(port, lines);
    lines->push_back(Enc(kPortClose));
}

BOOL CHMDataManager::AppendPort(int kind, CString name, const PortInfo& port)
{
    CHMFile::Lock lock;
    CString path;
    Lines lines;
    // Once the file's lines are read, the section is added at the end and the whole file is
    // rewritten. Nothing checks for an existing section with the same title.
    if (!ReadDeviceLines(kind, name, &path, &lines))
        return FALSE;
    AppendPortLines(port, &lines);
    return CHMFile::ReplaceWithLines(path, lines);
}

BOOL CHMDataManager::AppendPorts(int kind, CString name, CPtrList* ports)
{
    CString path = GetDeviceFilePath(kind, name);
    // An empty path fails before the lock is taken.
    if (path.IsEmpty())
        return FALSE;
    CHMFile::Lock lock;
    Lines lines;
    bool opened = false;
    BOOL read = CHMFile::ReadExistingStoredLines(path, &lines, &opened);
    if (!opened)
        return FALSE;
    // The limit comes from the count the last ParseRedirectCnf left. The count is zeroed here once
    // the file opens, so a second call with no parse in between uses 0, which gives 125.
    int highest = HighestPortNumber(m_portBlockCount);
    m_portBlockCount = 0;
    if (!read)
        return FALSE;
    size_t before = lines.size();
    if (ports) {
        for (POSITION at = ports->GetHeadPosition(); at;) {
            const PortInfo* port = static_cast<PortInfo*>(ports->GetNext(at));
            // atoi turns a port text that is not a number into 0, which is always kept. Null
            // entries are skipped.
            if (!port || atoi(port->port) > highest)
                continue;
            AppendPortLines(*port, &lines);
        }
    }
    // When nothing was appended, the file is not rewritten and the call returns TRUE.
    if (lines.size() == before)
        return TRUE;
    return CHMFile::ReplaceWithLines(path, lines);
}

BOOL CHMDataManager::ReadPort(int kind, CString name, PortInfo* port)
{
    if (!port)
        return FALSE;
    CHMFile::Lock lock;
    CString path;
    Lines stored;
    if (!ReadDeviceLines(kind, name, &path, &stored))
        return FALSE;
    bool found = false;
    // A key missing from the first section reads as empty, from a later one as its reset value.
    ForEachPortSection(stored, m_cipher, PortInfo(), [&](const PortInfo& section) {
        // Sections are matched by title alone, not by address. The first match overwrites the
        // whole record and stops the walk; with no match the record stays as passed and FALSE
        // comes back.
        if (section.porttitle != port->porttitle)
            return true;
        *port = section;
        found = true;
        return false;
    });
    return found ? TRUE : FALSE;
}

BOOL CHMDataManager::GetPortList(int kind, CString name, CPtrList* ports)
{
    if (!ports)
        return FALSE;
    CHMFile::Lock lock;
    CString path;
    Lines stored;
    if (!ReadDeviceLines(kind, name, &path, &stored))
        return FALSE;
    // The list is emptied only after the read has succeeded, so a failed read leaves it as it was.
    FreePortList(ports);
    CollectPorts(stored, ports);
    return TRUE;
}

void CHMDataManager::CollectPorts(const Lines& stored, CPtrList* ports) const
{
    PortInfo first;
    first.Reset();
    // Each closed section becomes a new heap record at the list's tail, every one read over a
    // reset record.
    ForEachPortSection(stored, m_cipher, first, [&](const PortInfo& section) {
        ports->AddTail(new PortInfo(section));
        return true;
    });
}

BOOL CHMDataManager::RemovePort(int kind, CString name, CString deviceIp, CString portTitle)
{
    // A null replacement makes the rewrite drop the matching sections.
    return RewritePorts(kind, name, deviceIp, portTitle, nullptr);
}

BOOL CHMDataManager::UpdatePort(int kind, CString name, CString deviceIp, CString portTitle,
                                const PortInfo& port)
{
    return RewritePorts(kind, name, deviceIp, portTitle, &port);
}

// Drops (no replacement given) or replaces the key lines of every section whose device address and
// title match; every other line is carried over as stored.
BOOL CHMDataManager::RewritePorts(int kind, CString name, CString deviceIp, CString portTitle,
                                  const PortInfo* replacement)
{
    // The lock spans both the read and the rewrite, so no other locked call changes the file in
    // between.
    CHMFile::Lock lock;
    CString path;
    Lines stored;
    if (!ReadDeviceLines(kind, name, &path, &stored))
        return FALSE;
    return RewritePortLines(path, stored, deviceIp, portTitle, replacement);
}

BOOL CHMDataManager::RewritePortLines(const CString& path, const Lines& stored, const CString& deviceIp,
                                      const CString& portTitle, const PortInfo* replacement)
{
    // The inner lines of a section are held back until its closing tag decides whether they are
    // kept, dropped or replaced.
    Lines output;
    Lines section;  // the open section, its opening tag included
    bool open = false;
    bool changed = false;
    std::string title;
    std::string address;
    for (const std::string& line : stored) {
        std::string plain = Dec(line);
        if (plain == kPortOpen) {
            // A section left open is kept as it stands.
            output.insert(output.end(), section.begin(), section.end());
            section.assign(1, line);
            open = true;
            title.clear();
            address.clear();
            continue;
        }
        if (!open) {
            output.push_back(line);
            continue;
        }
        if (plain == kPortClose) {
            open = false;
            // Address and title are compared as stored after "=", without trimming. Every matching
            // section is handled, not only the first, and an empty deviceIp matches a section that
            // has no address line.
            bool matches = address == deviceIp.str() && title == portTitle.str();
            if (matches && !replacement) {
                changed = true;
            } else if (matches) {
                // A replacement keeps the stored opening tag and writes fresh key lines, so inner
                // lines whose keys are not in the table are lost from that section.
                output.push_back(section.front());
                AppendPortKeyLines(*replacement, &output);
                output.push_back(line);
                changed = true;
            } else {
                output.insert(output.end(), section.begin(), section.end());
                output.push_back(line);
            }
            section.clear();
            continue;
        }
        section.push_back(line);
        size_t at = plain.find('=');
        if (at == std::string::npos)
            continue;
        std::string key = plain.substr(0, at);
        // A key given twice in one section counts with its last value.
        if (key == "porttitle")
            title = plain.substr(at + 1);
        else if (key == kAddressKey)
            address = plain.substr(at + 1);
    }
    // A section still open at the end is written back as stored.
    output.insert(output.end(), section.begin(), section.end());
    // When no section matched, the file stays untouched and the call still returns TRUE.
    if (!changed)
        return TRUE;
    return CHMFile::ReplaceWithLines(path, output);
}

BOOL CHMDataManager::UpdatePortEverywhere(CString name, CString deviceIp, CString portTitle,
                                          const PortInfo& port)
{
    if (!IsValidDeviceName(name))
        return FALSE;
    CHMFile::Lock lock;
    // Its result is not checked; the virtual files are processed whether or not this file changed.
    UpdatePort(DEVICE_KIND_REL, name, deviceIp, portTitle, port);
    CStringArray names;
    // A failed listing returns FALSE even though the REL file may already have been changed.
    if (!ListDeviceFiles(DEVICE_KIND_VTL, names))
        return FALSE;
    // A section without an address line reads as the empty address, which no line shows.
    std::string addressLine = std::string(kAddressKey) + "=" + deviceIp.str();
    for (int i = 0; i < names.GetSize(); ++i) {
        CString virtualName = DeviceNameFromFileName(DEVICE_KIND_VTL, names[i]);
        CString path;
        std::string bytes;
        if (!ReadDeviceBytes(DEVICE_KIND_VTL, virtualName, &path, &bytes))
            continue;
        // A false answer means the file holds no such address line, so the file is passed over
        // without splitting it. The test is left out for an empty deviceIp.
        if (!deviceIp.IsEmpty() && !CHMFile::MayHoldLine(bytes, addressLine, m_cipher))
            continue;  // no copy of the port here
        Lines stored;
        CHMFile::SplitLines(bytes, &stored);
        // Failures on single files are not reported; the call returns TRUE once the listing has
        // succeeded.
        RewritePortLines(path, stored, deviceIp, portTitle, &port);
    }
    return TRUE;
}
