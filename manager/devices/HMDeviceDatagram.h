#pragma once
// The datagrams that HollixManager exchanges with its devices on UDP port 2002: the probe request,
// the probe reply, the firmware-upgrade command and its OK reply, and the outside payload
// transform that part of each reply and command passes through. Window-free.

#include "framework/Framework.h"

#define HM_DEVICE_UDP_PORT 2002
#define HM_PROBE_REPLY 0xC1
#define HM_CMD_UPGRADE_FIRMWARE 0xF0
#define HM_UPGRADE_FIRMWARE_OK 0xF1

const int HM_DATAGRAM_SIZE = 256;            // every datagram is read into and built in this much
const int HM_PROBE_REQUEST_SIZE = 4;
const int HM_FIRMWARE_NAME_MAX = 233;        // the longest name that fits the 256-byte command
const int HM_SERVER_ADDRESS_FIELD = 15;

extern const BYTE HM_PROBE_MAGIC[4];

// The outside transform: in place, its result ignored.
typedef int(__cdecl* TarvelCryptProc)(unsigned char* bytes, int length);

// TarvelCrypt of TarvelMisc.dll, or null when the library or the function is missing. The library
// stays loaded for the rest of the process.
TarvelCryptProc HMLoadTarvelCrypt();

struct DeviceProbeReply {
    CString mac;        // "00-0a-1b-2c-3d-4e"
    CString version;
    CString name;
};

// A probe reply read into a 256-byte area (received bytes, as ReceiveFrom gave them): FALSE, and
// nothing to show, for anything that is not a whole reply. The transformed range is undone in place.
BOOL HMParseProbeReply(BYTE* area, int received, TarvelCryptProc crypt, DeviceProbeReply* reply);

// Magic and the upgrade's OK code; the rest is not looked at.
BOOL HMIsUpgradeOk(const BYTE* area, int received);

// Why a firmware-upgrade command cannot be built.
enum UpgradeCommandError {
    HM_UPGRADE_COMMAND_OK = 0,
    HM_UPGRADE_NO_NAME,
    HM_UPGRADE_NAME_TOO_LONG,
    HM_UPGRADE_BAD_SERVER
};

// The command for the server's dotted address and the firmware file name, built in a 256-byte area;
// its length (23 + name length) in *length.
UpgradeCommandError HMBuildUpgradeCommand(BYTE* area, const char* server, const CString& fileName,
                                          TarvelCryptProc crypt, int* length);

// Where a probe with no host goes: the limited broadcast address, or the loopback address that
// HM_TEST_BROADCAST_ADDR names. FALSE (send nothing) when that variable names anything else.
BOOL HMProbeBroadcastAddress(const char* variable, CString* address);
