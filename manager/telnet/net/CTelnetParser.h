#pragma once
// The telnet backend of a session: carries the bytes between the terminal and the device port
// over one TCP connection (directly or through a proxy), negotiates the telnet options, answers
// the subnegotiations and takes telnet commands out of the received stream.

#include "manager/telnet/core/BackendOps.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/net/SocketOps.h"

class NetSession;

// Option states.
enum {
    TELOPT_ASKED = 0,     // we have sent the request or are about to
    TELOPT_ON = 1,
    TELOPT_OFF = 2,
    TELOPT_REFUSED = 3    // switched off by us; it stays off
};

enum { TELNET_OPTION_COUNT = 10 };

// The terminal's backlog above which the socket stops reading.
enum { TELNET_MAX_BACKLOG = 4096 };

// Subnegotiations longer than this are cut and treated as malformed.
enum { TELNET_SB_LIMIT = 65536 };

struct TelnetOptionRecord {
    int send;       // command that asks for the option
    int nsend;      // command that refuses it
    int ack;        // reply that accepts it
    int nak;        // reply that refuses it
    int option;
    int index;      // state slot
    int initial;
};

// The per-connection record: what the socket calls back with, and the backend's handle.
struct TelnetConnection {
    const PlugOps* plugOps;
    Socket socket;
    NetSession* session;
    void* lineDiscipline;
    int termWidth;
    int termHeight;
    int optStates[TELNET_OPTION_COUNT];
    int echoing;
    int editing;
    int activated;
    int bufferedSize;
    int inSynch;
    int sbOption;
    int sbLength;
    unsigned char* sbBuffer;
    int sbCapacity;
    int sbOverflow;         // bytes were dropped past the limit
    int state;
    SessionConfig cfg;
};

class CTelnetParser {
public:
    explicit CTelnetParser(NetSession* session);
    virtual ~CTelnetParser();
    CTelnetParser(const CTelnetParser&) = delete;
    CTelnetParser& operator=(const CTelnetParser&) = delete;

    const BackendOps* Backend() const { return &m_backendOps; }
    int DefaultPort() const { return m_defaultPort; }

    static const TelnetOptionRecord* OptionTable();
    static const char* OptionName(int option);

private:
    NetSession* m_session;
    PlugOps m_plugOps;
    BackendOps m_backendOps;
    int m_defaultPort;
};
