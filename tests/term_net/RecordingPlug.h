#pragma once
// An owner for a bare socket that records what the socket layer tells it.

#include "manager/telnet/net/SocketOps.h"

#include <string>
#include <vector>

struct RecordingPlug {
    RecordingPlug();

    const PlugOps* ops;             // first, so the record is a Plug
    Socket sock = nullptr;
    bool closeOnClosing = true;     // as the telnet backend does
    bool freezeOnReceive = false;
    std::string data;
    std::vector<std::string> events;    // "receive", "urgent", "closing:<text>", "clean-close"
    int closings = 0;
    int lastCode = 0;
    int lastSent = -1;

    Plug AsPlug() { return reinterpret_cast<Plug>(this); }
};
