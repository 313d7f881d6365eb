// Device files: data\<prefix><device name>.dat, a device section followed by port sections.
#include "manager/datastore/HMDataManager.h"

#include "manager/common/HMCommon.h"
#include "manager/datastore/HMFieldKeys.h"

#include <algorithm>

namespace {

// The tags are compared with decoded lines, while the files hold each line encoded with the
// cipher, so a search in stored text must encode a tag first.
const char kDeviceOpen[] = "[DIVIDE-DVI]";
const char kDeviceClose[] = "[/DIVIDE-DVI]";
const char kPortOpen[] = "[DIVIDE-POT]";
// Key of the address line in a port section; MayHoldAddress looks for key=address in the
// still-encoded bytes.
const char kAddressKey[] = "device_ip";

// Enough for a device section with a memo of a few lines.
const DWORD kDeviceSectionChunk = 1024;

// Any kind other than the real and virtual ones falls to the NT prefix, so unknown kinds read and
// write the NT files.
LPCSTR PrefixOf(int kind)
{
    switch (kind) {
    case DEVICE_KIND_REL:
        return "DVI_REL_";
    case DEVICE_KIND_VTL:
        return "DVI_VTL_";
    default:
        return "DVI_NT_";
    }
}

// DeviceSectionLines writes the keys in this order; ReadDeviceSection hands each key and value it
// reads to HMSetField together with this table.
const HMFieldKey<DeviceInfo> kDeviceKeys[] = {
    {"DVI_INF_MODEL_NAME", &DeviceInfo::model},
    {"DVI_INF_IP", &DeviceInfo::ip},
    {"DVI_INF_MAC", &DeviceInfo::mac},
    {"DVI_INF_VER", &DeviceInfo::version},
    {"DVI_INF_ID", &DeviceInfo::loginId},
    {"DVI_INF_PWD", &DeviceInfo::loginPassword},
    {"DVI_INF_MEMO", &DeviceInfo::memo},
};

bool StartsWithNoCase(const CString& text, LPCSTR prefix)
{
    int n = static_cast<int>(strlen(prefix));
    return text.GetLength() >= n && text.Left(n).CompareNoCase(prefix) == 0;
}

bool EndsWithNoCase(const CString& text, LPCSTR suffix)
{
    int n = static_cast<int>(strlen(suffix));
    return text.GetLength() >= n && text.Right(n).CompareNoCase(suffix) == 0;
}

} // namespace

std::string CHMDataManager::Enc(const std::string& line) const
{
    return CHMFile::Encode(line, m_cipher);
}

std::string CHMDataManager::Dec(const std::string& line) const
{
    return CHMFile::Decode(line, m_cipher);
}

// The path is set before the name is checked, so on an invalid name the caller gets an empty path
// along with FALSE.
BOOL CHMDataManager::ReadDeviceLines(int kind, const CString& name, CString* path, Lines* stored)
{
    *path = GetDeviceFilePath(kind, name);
    if (path->IsEmpty())
        return FALSE;
    return CHMFile::ReadExistingStoredLines(*path, stored);
}

BOOL CHMDataManager::ReadDeviceBytes(int kind, const CString& name, CString* path, std::string* bytes)
{
    *path = GetDeviceFilePath(kind, name);
    if (path->IsEmpty())
        return FALSE;
    return CHMFile::ReadExistingBytes(*path, bytes);
}

// An empty result marks a name that IsValidDeviceName rejects, and every caller here treats it as
// failure; for kind DEVICE_KIND_VTL and name Cam1 the file is data\DVI_VTL_Cam1.dat under
// m_programFolder.
CString CHMDataManager::GetDeviceFilePath(int kind, CString name) const
{
    if (!IsValidDeviceName(name))
        return CString();
    return m_programFolder + "data\\" + PrefixOf(kind) + name + ".dat";
}

namespace {

// Each line is encoded on its own: the opening tag, one key=value line per table entry in table
// order, then the closing tag, so seven fields give nine lines.
CHMFile::Lines DeviceSectionLines(const DeviceInfo& device, int cipher)
{
    CHMFile::Lines lines;
    lines.push_back(CHMFile::Encode(kDeviceOpen, cipher));
    for (const HMFieldKey<DeviceInfo>& entry : kDeviceKeys)
        lines.push_back(CHMFile::Encode(std::string(entry.key) + "=" + (device.*entry.field).str(), cipher));
    lines.push_back(CHMFile::Encode(kDeviceClose, cipher));
    return lines;
}

} // namespace

BOOL CHMDataManager::CopyFileCiphered(CString destination, CString source)
{
    return m_file.CopyLines(destination, source, m_cipher);
}

BOOL CHMDataManager::ListDeviceFiles(int kind, CStringArray& names)
{
    return ListFiles(m_programFolder + "data", CString(PrefixOf(kind)) + "*.dat", names);
}

// For kind DEVICE_KIND_REL, dvi_rel_Cam.dat gives Cam; a name without the prefix loses only its
// extension.
CString CHMDataManager::DeviceNameFromFileName(int kind, CString fileName)
{
    // Only the leading prefix and the trailing extension: a name may contain either text.
    LPCSTR prefix = PrefixOf(kind);
    if (StartsWithNoCase(fileName, prefix))
        fileName = fileName.Mid(static_cast<int>(strlen(prefix)));
    if (EndsWithNoCase(fileName, ".dat"))
        fileName = fileName.Left(fileName.GetLength() - 4);
    return fileName;
}

// The address comparison is exact and case-sensitive; a file whose device section cannot be read
// counts as not using the address, and a failed listing also answers FALSE.
BOOL CHMDataManager::IsDeviceIpUsed(int kind, CString ip)
{
    CStringArray names;
    if (!ListDeviceFiles(kind, names))
        return FALSE;
    for (int i = 0; i < names.GetSize(); ++i) {
        DeviceInfo device;
        device.name = DeviceNameFromFileName(kind, names[i]);
        if (ReadDeviceSection(kind, &device) && device.ip == ip)
            return TRUE;
    }
    return FALSE;
}

// Writes a fresh device section from the given fields and keeps the port sections already stored,
// all under one lock so no other writer comes between the read and the replacement.
BOOL CHMDataManager::WriteDeviceSection(int kind, DeviceInfo* device)
{
    if (!device)
        return FALSE;
    CString path = GetDeviceFilePath(kind, device->name);
    if (path.IsEmpty())
        return FALSE;
    CHMFile::Lock lock;
    Lines lines = DeviceSectionLines(*device, m_cipher);
    Lines stored;
    bool opened = false;
    // opened reports whether the file could be opened at all, which separates a missing file from
    // an unreadable one.
    BOOL read = CHMFile::ReadExistingStoredLines(path, &stored, &opened);
    // Only a missing file is written anew: one that is there but could not be read holds port
    // sections that the new file would lose.
    if (!read && (opened || FileExists(path)))
        return FALSE;
    if (read) {
        // The port sections are carried over; anything else outside them is replaced.
        bool carry = false;
        // Carrying starts at each port opening tag and runs until the next device opening tag,
        // since no port closing tag is looked for; kept lines stay in their stored, encoded form.
        for (const std::string& line : stored) {
            std::string plain = Dec(line);
            if (plain == kDeviceOpen)
                carry = false;
            else if (plain == kPortOpen)
                carry = true;
            if (carry)
                lines.push_back(line);
        }
    }
    return CHMFile::ReplaceWithLines(path, lines);
}

// Fills the fields from the first device section; the caller must set device->name first, since it
// chooses the file. TRUE needs the opening tag to be found and the read not to fail.
BOOL CHMDataManager::ReadDeviceSection(int kind, DeviceInfo* device)
{
    if (!device)
        return FALSE;
    CString path = GetDeviceFilePath(kind, device->name);
    if (path.IsEmpty())
        return FALSE;
    CHMFile::Lock lock;
    // The section stands at the top of the file: the reading stops at its end.
    CHMFile::LineReader reader(path, kDeviceSectionChunk);
    if (!reader.IsOpen())
        return FALSE;
    bool found = false;
    std::string line;
    while (reader.Next(&line)) {
        std::string plain = Dec(line);
        if (plain == kDeviceOpen) {
            found = true;
            continue;
        }
        // A closing tag ends the search even before any opening tag, which leaves found false.
        if (plain == kDeviceClose)
            break;
        if (!found)
            continue;
        // Split at the first '=' so a value may contain '=': DVI_INF_MEMO=a=b sets the memo to
        // a=b.
        size_t at = plain.find('=');
        if (at == std::string::npos)
            continue;
        HMSetField(kDeviceKeys, device, plain.substr(0, at), plain.substr(at + 1));
    }
    if (reader.Failed())
        return FALSE;
    return found ? TRUE : FALSE;
}

// The caller's list is emptied only after the listing succeeds; each readable device goes in as a
// new heap copy, and unreadable files are skipped.
BOOL CHMDataManager::GetDeviceList(int kind, CPtrList* devices)
{
    if (!devices)
        return FALSE;
    CStringArray names;
    if (!ListDeviceFiles(kind, names))
        return FALSE;
    FreeDeviceList(devices);
    for (int i = 0; i < names.GetSize(); ++i) {
        DeviceInfo device;
        device.name = DeviceNameFromFileName(kind, names[i]);
        if (ReadDeviceSection(kind, &device))
            devices->AddTail(new DeviceInfo(device));
    }
    return TRUE;
}

namespace {

// Ports match by address and title alone, both compared with case.
bool SamePort(const PortInfo& a, const PortInfo& b)
{
    return a.device_ip == b.device_ip && a.porttitle == b.porttitle;
}

} // namespace

// Deleting a real device first takes its ports out of the virtual devices; for other kinds the
// file only has to be openable. Attributes are reset so a read-only file can be deleted.
BOOL CHMDataManager::DeleteDevice(int kind, CString name)
{
    CString path = GetDeviceFilePath(kind, name);
    if (path.IsEmpty())
        return FALSE;
    CHMFile::Lock lock;
    if (kind != DEVICE_KIND_REL) {
        if (!m_file.CanOpen(path))
            return FALSE;
    } else {
        Lines stored;
        bool opened = false;
        BOOL read = CHMFile::ReadExistingStoredLines(path, &stored, &opened);
        // A file that cannot be opened is left in place; one that opens but does not read is still
        // deleted, without touching the virtual devices.
        if (!opened)
            return FALSE;
        CPtrList realPorts;
        if (read)
            CollectPorts(stored, &realPorts);
        if (!realPorts.IsEmpty())
            DropFromVirtualDevices(realPorts);
        FreePortList(&realPorts);
    }
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    return DeleteFileA(path) ? TRUE : FALSE;
}

// Whether the stored bytes may hold a port section of one of these device addresses. A section
// without an address line reads as the empty address, which no line shows.
bool CHMDataManager::MayHoldAddress(const std::string& bytes, const std::vector<CString>& addresses) const
{
    // An empty address returns true at once, since no line can rule it out; true only sends the
    // caller on to parse the file.
    for (const CString& address : addresses) {
        if (address.IsEmpty())
            return true;
        if (CHMFile::MayHoldLine(bytes, std::string(kAddressKey) + "=" + address.str(), m_cipher))
            return true;
    }
    return false;
}

// Takes the first copy of each real port out of every virtual device that holds one.
void CHMDataManager::DropFromVirtualDevices(const CPtrList& realPorts)
{
    // A failed listing drops nothing. The addresses are gathered once, without repeats, for the
    // quick byte check of each virtual file.
    CStringArray virtualFiles;
    if (!ListDeviceFiles(DEVICE_KIND_VTL, virtualFiles))
        return;
    std::vector<CString> addresses;
    for (POSITION real = realPorts.GetHeadPosition(); real;) {
        const PortInfo* port = static_cast<const PortInfo*>(realPorts.GetNext(real));
        if (port && std::find(addresses.begin(), addresses.end(), port->device_ip) == addresses.end())
            addresses.push_back(port->device_ip);
    }
    for (int i = 0; i < virtualFiles.GetSize(); ++i) {
        CString virtualName = DeviceNameFromFileName(DEVICE_KIND_VTL, virtualFiles[i]);
        CString path;
        std::string bytes;
        if (!ReadDeviceBytes(DEVICE_KIND_VTL, virtualName, &path, &bytes) || !MayHoldAddress(bytes, addresses))
            continue;
        Lines stored;
        CHMFile::SplitLines(bytes, &stored);
        CPtrList ports;
        CollectPorts(stored, &ports);
        bool dropped = false;
        // For each real port at most one matching virtual port goes (the break), so a port listed
        // twice among the real ports removes two copies.
        for (POSITION real = realPorts.GetHeadPosition(); real;) {
            const PortInfo* gone = static_cast<const PortInfo*>(realPorts.GetNext(real));
            for (POSITION at = ports.GetHeadPosition(); at;) {
                POSITION here = at;
                PortInfo* port = static_cast<PortInfo*>(ports.GetNext(at));
                if (port && gone && SamePort(*port, *gone)) {
                    delete port;
                    ports.RemoveAt(here);
                    dropped = true;
                    break;
                }
            }
        }
        // Every remaining port goes back, whatever its number.
        if (dropped)
            ReplacePortSections(path, stored, &ports);
        FreePortList(&ports);
    }
}

// Rewrites the device section at the old path first and renames afterwards, so a failed rename
// leaves the new contents under the old name.
BOOL CHMDataManager::UpdateDeviceSection(int kind, CString oldName, DeviceInfo* device)
{
    if (!device)
        return FALSE;
    CString oldPath = GetDeviceFilePath(kind, oldName);
    CString newPath = GetDeviceFilePath(kind, device->name);
    if (oldPath.IsEmpty() || newPath.IsEmpty())
        return FALSE;
    CHMFile::Lock lock;
    Lines stored;
    if (!CHMFile::ReadExistingStoredLines(oldPath, &stored))
        return FALSE;
    // The file system compares names without case: another device of that name is left alone.
    bool sameFile = oldName.CompareNoCase(device->name) == 0;
    if (!sameFile && FileExists(newPath))
        return FALSE;

    Lines lines = DeviceSectionLines(*device, m_cipher);
    // Unlike WriteDeviceSection, everything from the first port opening tag to the end is kept,
    // including any later device section.
    bool carry = false;
    for (const std::string& line : stored) {
        if (!carry && Dec(line) == kPortOpen)
            carry = true;
        if (carry)
            lines.push_back(line);
    }
    if (!CHMFile::ReplaceWithLines(oldPath, lines))
        return FALSE;
    // Only an exact match is done here; a name differing only in case goes through the detour
    // below.
    if (oldName == device->name)
        return TRUE;
    if (!sameFile)
        return MoveFileA(oldPath, newPath) ? TRUE : FALSE;
    // A change of case only: through a name of its own, since a move onto the same file may be
    // taken as done.
    CString between = oldPath + ".case~";
    if (!MoveFileA(oldPath, between))
        return FALSE;
    if (MoveFileA(between, newPath))
        return TRUE;
    // The move back is tried once and its result is not checked; FALSE is returned either way.
    MoveFileA(between, oldPath);
    return FALSE;
}

// A null list leaves only the device section.
BOOL CHMDataManager::RemoveAllPorts(int kind, CString name)
{
    return RewriteWithPorts(kind, name, nullptr);
}

BOOL CHMDataManager::RewriteWithPorts(int kind, CString name, CPtrList* ports)
{
    CHMFile::Lock lock;
    CString path;
    Lines stored;
    if (!ReadDeviceLines(kind, name, &path, &stored))
        return FALSE;
    return ReplacePortSections(path, stored, ports);
}

// The device section of the stored lines as it stands (from its opening tag up to and including its
// closing tag), followed by one freshly written section for each listed port.
BOOL CHMDataManager::ReplacePortSections(const CString& path, const Lines& stored, CPtrList* ports)
{
    // Lines before the opening tag are dropped; without a closing tag everything from the opening
    // tag to the end is kept, and a closing tag met before any opening tag is kept alone.
    Lines lines;
    bool inSection = false;
    for (const std::string& line : stored) {
        std::string plain = Dec(line);
        if (plain == kDeviceOpen)
            inSection = true;
        if (plain == kDeviceClose) {
            lines.push_back(line);
            break;
        }
        if (inSection)
            lines.push_back(line);
    }
    if (ports) {
        for (POSITION at = ports->GetHeadPosition(); at;) {
            const PortInfo* port = static_cast<PortInfo*>(ports->GetNext(at));
            if (port)
                AppendPortLines(*port, &lines);
        }
    }
    return CHMFile::ReplaceWithLines(path, lines);
}
