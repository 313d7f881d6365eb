#pragma once
// The records that cross subsystems: devices, ports, their kind, the connection request and the
// payload that HollixSysLog sends to HollixManager.

#include "framework/Framework.h"

enum DeviceKind {
    DEVICE_KIND_REL = 0,  // real device
    DEVICE_KIND_VTL = 1,  // virtual device made of ports of real devices
    DEVICE_KIND_NT = 2    // NT device, a list of servers
};

const int HM_DEFAULT_TELNET_PORT = 23;

struct DeviceInfo {
    DeviceInfo() = default;
    DeviceInfo(const DeviceInfo& other) = default;
    DeviceInfo& operator=(const DeviceInfo& other) = default;

    // The model field doubles as the device's own telnet port: only a whole number from 1 to 65535
    // counts as one, anything else (empty, a device name) means port 23.
    int TelnetPort() const;

    CString name;           // the device-file name behind the kind's prefix
    CString model;          // DVI_INF_MODEL_NAME
    CString ip;             // DVI_INF_IP
    CString mac;            // DVI_INF_MAC
    CString version;        // DVI_INF_VER
    CString loginId;        // DVI_INF_ID
    CString loginPassword;  // DVI_INF_PWD
    CString memo;           // DVI_INF_MEMO, line breaks stored as "<EN>"
};

struct PortInfo {
    PortInfo() = default;
    PortInfo(const PortInfo& other) = default;
    PortInfo& operator=(const PortInfo& other) = default;

    // "0" in port, benable, destport and localport, "1" in protocol and run_proto, empty elsewhere.
    void Reset();
    // Enable flags and the six display texts from the stored fields.
    void MakeDisplayTexts();
    // Whether a terminal connection can be made: enabled and with a port text.
    BOOL CanConnect() const;

    CString port;
    CString benable;
    CString baudrate;
    CString stopbits;
    CString databits;
    CString parity;
    CString flowcontrol;
    CString protocol;
    CString destip;
    CString destport;
    CString localport;
    CString run_proto;
    CString ssh_break_string;
    CString local_ip;
    CString porttitle;
    CString authmethod;
    CString device_ip;
    CString device_mac;
    CString device_ver;
    CString server_ip;
    CString memo;

    int enableFlags = 0;

    CString modeText;
    CString portText;
    CString protocolText;
    CString addressText;
    CString serialText;
    CString authText;
};

// Frees a record made with new (the lists handed out by the data store hold such records).
void DeletePortInfo(PortInfo* port);
void DeleteDeviceInfo(DeviceInfo* device);

struct ConnectRequest {
    ConnectRequest();
    // Both texts are cut to their fields.
    void Set(LPCSTR addressText, LPCSTR titleText, int portNumber);

    char address[20];
    char title[256];
    int port;
};

enum {
    HMCD_DETECTED_LINE = 8028,
    HMCD_LOG_DELETED = 8029
};

struct HMCopyDataRecord {
    HMCopyDataRecord();
    // Both texts are cut to their fields.
    void Set(int recordCode, LPCSTR first, LPCSTR second);

    int code;
    char text1[256];
    char text2[256];
};

static_assert(sizeof(ConnectRequest) == 280, "ConnectRequest layout");
static_assert(sizeof(HMCopyDataRecord) == 516, "HMCopyDataRecord layout");
