#pragma once
// The tables of operations between the telnet backend, the proxy layer and the socket layer.
// A socket record, plain or proxied, begins with its SocketOps pointer, and a plug (the owner a
// socket calls back) begins with its PlugOps pointer, so neither side knows what is behind it.

#include <cstdint>

struct SocketOps;
struct PlugOps;

typedef const SocketOps** Socket;
typedef const PlugOps** Plug;

// The system socket handle, kept wide enough for either build.
typedef uintptr_t NetSocketHandle;

struct PlugOps {
    // The connection ended: error is null for a clean close by the peer, else its text and code
    // (a socket error, 8000 for a proxy failure, 8001 for an unexpected proxy event).
    int (*Closing)(Plug plug, const char* error, int code, int callingBack);
    // urgent: 0 normal data, 1 data at the urgent mark, 2 out-of-band data.
    int (*Receive)(Plug plug, int urgent, const char* data, int length);
    // The bytes still queued after a write notification.
    void (*Sent)(Plug plug, int bufferedSize);
    int (*Accepting)(Plug plug, NetSocketHandle handle);
};

struct SocketOps {
    Plug (*GetPlug)(Socket s, Plug replacement);   // the old plug; installs a non-null replacement
    void (*Close)(Socket s);
    int (*Write)(Socket s, const char* data, int length);        // bytes still queued
    int (*WriteUrgent)(Socket s, const char* data, int length);  // urgent bytes still unsent
    void (*Flush)(Socket s);
    void (*SetPrivate)(Socket s, void* ptr);
    void* (*GetPrivate)(Socket s);
    void (*SetFrozen)(Socket s, int frozen);
    const char* (*SocketError)(Socket s);                       // null when the socket is good
};

// The error codes a proxy reports through Closing.
enum {
    PROXY_ERROR_GENERAL = 8000,
    PROXY_ERROR_UNEXPECTED = 8001
};
