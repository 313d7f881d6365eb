/*
 * Implements the callbacks a RecordingPlug answers as a plug. Each callback casts the plug back to
 * the RecordingPlug, records closes and received data as events, and can close or refreeze the
 * socket from inside the callback.
 */
#include "tests/term_net/RecordingPlug.h"

namespace {

RecordingPlug* Rec(Plug p) { return reinterpret_cast<RecordingPlug*>(p); }

int Closing(Plug p, const char* error, int code, int)
{
    RecordingPlug* r = Rec(p);
    r->closings++;
    r->lastCode = code;
    r->events.push_back(error ? std::string("closing:") + error : std::string("clean-close"));
    if (r->closeOnClosing && r->sock) {
        (*r->sock)->Close(r->sock);
        r->sock = nullptr;
    }
    return 0;
}

int Receive(Plug p, int urgent, const char* data, int length)
{
    RecordingPlug* r = Rec(p);
    r->data.append(data, length);
    r->events.push_back(urgent ? "urgent" : "receive");
    // Refreezing here lets a test take one delivery, then hold further input until it thaws again.
    if (r->freezeOnReceive && r->sock)
        (*r->sock)->SetFrozen(r->sock, 1);
    return 1;
}

void Sent(Plug p, int bufferedSize)
{
    Rec(p)->lastSent = bufferedSize;
}

int Accepting(Plug, NetSocketHandle)
{
    return 1;
}

const PlugOps kRecordingOps = {Closing, Receive, Sent, Accepting};

} // namespace

RecordingPlug::RecordingPlug() : ops(&kRecordingOps) {}
