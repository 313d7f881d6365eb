/*
 * Builds and checks the datagrams exchanged with devices. Each begins with the four magic bytes
 * and a code byte; parts after them pass through the outside transform, loaded once by
 * HMLoadTarvelCrypt and handed in by the callers. A probe reply holds a 6-byte MAC, a counted
 * version, a counted name and a 2-byte trailer; an upgrade command holds a 15-byte server field, a
 * counted file name and a 2-byte sum.
 */
#include "manager/devices/HMDeviceDatagram.h"

#include <cstdio>
#include <cstring>

const BYTE HM_PROBE_MAGIC[4] = {0xA8, 0x04, 0x15, 0xFC};

namespace {

// Magic, code, MAC, both lengths and the trailer: a reply with two empty texts.
const int kShortestReply = 15;
// The MAC fills bytes 5-10, right after magic and code; the version's length byte follows it at
// 11.
const int kMacOffset = 5;
const int kVersionLengthOffset = 11;
const int kTrailerSize = 2;
const int kNameLengthOffset = 20;

BOOL HasMagicAndCode(const BYTE* area, int received, BYTE code)
{
    return received >= 5 && std::memcmp(area, HM_PROBE_MAGIC, sizeof HM_PROBE_MAGIC) == 0 && area[4] == code;
}

// Copies a counted text the way the receivers show it: through a zero-filled area, so it always ends.
CString CountedText(const BYTE* bytes, int length)
{
    char text[HM_DATAGRAM_SIZE];
    std::memset(text, 0, sizeof text);
    std::memcpy(text, bytes, static_cast<size_t>(length));
    return CString(text);
}

} // namespace

TarvelCryptProc HMLoadTarvelCrypt()
{
    HMODULE library = ::LoadLibraryA("TarvelMisc.dll");
    if (library == nullptr)
        return nullptr;
    // A missing export gives null from GetProcAddress, which is returned as it is.
    return reinterpret_cast<TarvelCryptProc>(reinterpret_cast<void*>(::GetProcAddress(library, "TarvelCrypt")));
}

BOOL HMParseProbeReply(BYTE* area, int received, TarvelCryptProc crypt, DeviceProbeReply* reply)
{
    if (crypt == nullptr || received < kShortestReply || received > HM_DATAGRAM_SIZE)
        return FALSE;
    if (!HasMagicAndCode(area, received, HM_PROBE_REPLY))
        return FALSE;
    // Undoes the transform from the MAC up to, but not over, the trailer: 5 + (received - 7) =
    // received - 2.
    crypt(area + kMacOffset, received - 7);
    // The texts must end before the trailer; the version's length decides where the name's is.
    const int end = received - kTrailerSize;
    const int versionLength = area[kVersionLengthOffset];
    const int nameLengthAt = kVersionLengthOffset + 1 + versionLength;
    // Example: 20 bytes received gives end 18; a version length of 3 puts the name's length at 15,
    // and a name length of 2 ends at 18, which passes.
    if (nameLengthAt >= end)
        return FALSE;
    const int nameLength = area[nameLengthAt];
    if (nameLengthAt + 1 + nameLength > end)
        return FALSE;
    const BYTE* mac = area + kMacOffset;
    reply->mac.Format("%02x-%02x-%02x-%02x-%02x-%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    reply->version = CountedText(area + kVersionLengthOffset + 1, versionLength);
    reply->name = CountedText(area + nameLengthAt + 1, nameLength);
    return TRUE;
}

BOOL HMIsUpgradeOk(const BYTE* area, int received)
{
    // HasMagicAndCode already demands at least 5 bytes.
    return received <= HM_DATAGRAM_SIZE && HasMagicAndCode(area, received, HM_UPGRADE_FIRMWARE_OK);
}

UpgradeCommandError HMBuildUpgradeCommand(BYTE* area, const char* server, const CString& fileName,
                                          TarvelCryptProc crypt, int* length)
{
    *length = 0;
    const int nameLength = fileName.GetLength();
    if (nameLength == 0)
        return HM_UPGRADE_NO_NAME;
    if (nameLength > HM_FIRMWARE_NAME_MAX)
        return HM_UPGRADE_NAME_TOO_LONG;
    const size_t serverLength = server != nullptr ? std::strlen(server) : 0;
    if (serverLength == 0 || serverLength > static_cast<size_t>(HM_SERVER_ADDRESS_FIELD) || crypt == nullptr)
        return HM_UPGRADE_BAD_SERVER;
    std::memset(area, 0, HM_DATAGRAM_SIZE);
    std::memcpy(area, HM_PROBE_MAGIC, sizeof HM_PROBE_MAGIC);
    area[4] = HM_CMD_UPGRADE_FIRMWARE;
    // The server address lies zero-padded in bytes 5-19, and the name's length byte at 20.
    std::memcpy(area + 5, server, serverLength);
    area[kNameLengthOffset] = static_cast<BYTE>(nameLength);
    std::memcpy(area + kNameLengthOffset + 1, static_cast<LPCSTR>(fileName), static_cast<size_t>(nameLength));
    // The transform covers the server field, the length byte and the name: 15 + 1 + name length
    // bytes.
    crypt(area + 5, 16 + nameLength);
    unsigned int sum = 0;
    // The sum runs over the transformed bytes 0 to 20 + name length and is stored high byte first
    // right after the name.
    for (int i = 0; i <= kNameLengthOffset + nameLength; ++i)
        sum += area[i];
    area[21 + nameLength] = static_cast<BYTE>((sum >> 8) & 0xFF);
    area[22 + nameLength] = static_cast<BYTE>(sum & 0xFF);
    *length = 23 + nameLength;
    return HM_UPGRADE_COMMAND_OK;
}

BOOL HMProbeBroadcastAddress(const char* variable, CString* address)
{
    if (variable == nullptr || *variable == '\0') {
        *address = "255.255.255.255";
        return TRUE;
    }
    unsigned int a, b, c, d;
    char rest;
    if (std::sscanf(variable, "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest) != 4 || a != 127 || b > 255 || c > 255 ||
        d > 255)
        return FALSE;
    address->Format("%u.%u.%u.%u", a, b, c, d);
    return TRUE;
}
