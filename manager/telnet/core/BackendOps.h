#pragma once
// The backend table between a session and its protocol backend (telnet is the only one). The
// backend's handle is its own per-connection record, passed back to every operation.

struct SessionConfig;
class NetSession;
// The socket a backend reads from; its operations belong to the network layer (net/SocketOps.h).
struct SocketOps;
typedef const SocketOps** Socket;

// One entry of the special-command menu.
struct SpecialCommand {
    const char* name;
    int code;
};

enum {
    TS_AYT = 0,
    TS_BRK = 1,
    TS_SYNCH = 2,
    TS_EC = 3,
    TS_EL = 4,
    TS_GA = 5,
    TS_NOP = 6,
    TS_ABORT = 7,
    TS_AO = 8,
    TS_IP = 9,
    TS_SUSP = 10,
    TS_EOR = 11,
    TS_EOF = 12,
    TS_LECHO = 13,      // not in the menu: local echo
    TS_RECHO = 14,      // remote echo
    TS_PING = 15,       // keep-alive
    TS_EOL = 16,        // end of line
    TS_SEP = 30,        // menu separator
    TS_END = 32         // ends the list
};

// Line options the line discipline asks about.
enum {
    LD_EDIT = 0,
    LD_ECHO = 1
};

struct BackendOps {
    // Null on success, else the error text (owned by the backend or static).
    const char* (*Connect)(NetSession* session, void** handle, const SessionConfig* cfg,
                           const char* host, int port, char** realHost, int noDelay,
                           int keepAlive);
    void (*Free)(void* handle);
    void (*Reconfigure)(void* handle, const SessionConfig* cfg);
    int (*Send)(void* handle, const char* data, int length);    // the buffered size
    int (*BufferedSize)(void* handle);
    void (*Resize)(void* handle, int width, int height);
    void (*SendSpecial)(void* handle, int code);
    const SpecialCommand* (*GetSpecials)(void* handle);
    Socket (*GetSocket)(void* handle);
    int (*ExitCode)(void* handle);      // -1 while connected
    int (*CanSend)(void* handle);
    int (*QueryLineOption)(void* handle, int option);
    void (*SetLineDiscipline)(void* handle, void* lineDiscipline);
    void (*SetLogContext)(void* handle, void* context);
    void (*Unthrottle)(void* handle, int backlog);
};
