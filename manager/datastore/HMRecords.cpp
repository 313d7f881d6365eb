/*
 * Implements the shared records: the telnet port read from a device's model text, the display
 * texts derived from a port's stored fields, and fixed-size char fields filled from C strings for
 * the connection request and copy-data payloads. MakeDisplayTexts must run before CanConnect,
 * which reads only the enableFlags and portText it sets.
 */
#include "manager/datastore/HMRecords.h"

#include <cstdlib>
#include <cstring>

namespace {

// Zero-fills the field, then copies at most size - 1 bytes, so the result always ends in a NUL; a
// null text leaves the field all zeros.
void CopyField(char* dest, size_t size, LPCSTR text)
{
    memset(dest, 0, size);
    if (!text)
        return;
    size_t n = strlen(text);
    memcpy(dest, text, n < size - 1 ? n : size - 1);
}

bool Is(const CString& text, LPCSTR value)
{
    return text == value;
}

// Maps the codes "0" to "14" to their names by index; any other text, including empty, gives
// "None".
LPCSTR AuthName(const CString& code)
{
    static const char* const names[] = {
        "None", "RADIUS", "Local", "RADIUS-Local", "Local-RADIUS", "TACACS+", "TACACS+-Local",
        "Local-TACACS+", "LDAP", "LDAP-Local", "Local-LDAP", "Kerberos", "Kerberos-Local",
        "Local-Kerberos", "RADIUS down-Local"};
    char digits[8];
    for (int i = 0; i < 15; ++i) {
        snprintf(digits, sizeof digits, "%d", i);
        if (Is(code, digits))
            return names[i];
    }
    return "None";
}

} // namespace

int DeviceInfo::TelnetPort() const
{
    int length = model.GetLength();
    // Capping the length at five digits before parsing keeps value small; "2323" gives 2323, while
    // "0" and "99999" fail the range check and give 23.
    if (length == 0 || length > 5)
        return HM_DEFAULT_TELNET_PORT;
    LPCSTR text = model;
    long value = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return HM_DEFAULT_TELNET_PORT;
        value = value * 10 + (text[i] - '0');
    }
    return value >= 1 && value <= 65535 ? static_cast<int>(value) : HM_DEFAULT_TELNET_PORT;
}

void PortInfo::Reset()
{
    *this = PortInfo();
    port = "0";
    benable = "0";
    protocol = "1";
    destport = "0";
    localport = "0";
    run_proto = "1";
}

void PortInfo::MakeDisplayTexts()
{
    enableFlags = atoi(benable);
    // Only bit 0 counts: benable "2" sets enableFlags to 2 yet takes this branch, so CanConnect is
    // FALSE because portText is "-----".
    if ((enableFlags & 1) == 0) {
        modeText = protocol;
        portText = "-----";
        protocolText = "------";
        addressText = "---------------";
        serialText = "----------------";
        authText = "----------";
        return;
    }

    if (Is(protocol, "0"))
        modeText = "TS";
    else if (Is(protocol, "1"))
        modeText = "CS";
    else if (Is(protocol, "2"))
        modeText = "DI";
    else
        modeText = "DT";

    if (Is(protocol, "0") || Is(protocol, "3")) {
        portText = destport;
        addressText = destip;
    } else if (Is(protocol, "1")) {
        portText = localport;
        addressText = local_ip;
    } else {
        portText = "-----";
        addressText = "---------------";
    }

    protocolText = "------";
    if (Is(protocol, "2")) {
        if (Is(run_proto, "1"))
            protocolText = "Telnet";
        else if (Is(run_proto, "2"))
            protocolText = "SSH";
        else if (Is(run_proto, "3"))
            protocolText = "RawTCP";
    }

    LPCSTR parityLetter = Is(parity, "0") ? "N" : Is(parity, "1") ? "E" : "O";
    LPCSTR flowWord = Is(flowcontrol, "0") ? "No" : Is(flowcontrol, "1") ? "SW" : "HW";
    // For example, 9600, parity "0", 8, 1, flow "0" gives "9600-N-8-1-No"; any parity besides "0"
    // and "1" shows as "O".
    serialText = baudrate + "-" + parityLetter + "-" + databits + "-" + stopbits + "-" + flowWord;

    authText = Is(protocol, "2") ? "----------" : AuthName(authmethod);
}

BOOL PortInfo::CanConnect() const
{
    return enableFlags != 0 && portText != "-----" ? TRUE : FALSE;
}

void DeletePortInfo(PortInfo* port)
{
    delete port;
}

void DeleteDeviceInfo(DeviceInfo* device)
{
    delete device;
}

ConnectRequest::ConnectRequest()
    : port(0)
{
    memset(address, 0, sizeof address);
    memset(title, 0, sizeof title);
}

void ConnectRequest::Set(LPCSTR addressText, LPCSTR titleText, int portNumber)
{
    CopyField(address, sizeof address, addressText);
    CopyField(title, sizeof title, titleText);
    port = portNumber;
}

HMCopyDataRecord::HMCopyDataRecord()
    : code(0)
{
    memset(text1, 0, sizeof text1);
    memset(text2, 0, sizeof text2);
}

void HMCopyDataRecord::Set(int recordCode, LPCSTR first, LPCSTR second)
{
    code = recordCode;
    CopyField(text1, sizeof text1, first);
    CopyField(text2, sizeof text2, second);
}
