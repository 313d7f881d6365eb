#pragma once
// The far end of a test connection, on 127.0.0.1, driven from the test's own thread: every wait
// pumps the thread's messages so that the session's sockets make progress meanwhile.

#include <winsock2.h>
#include <windows.h>

#include <string>

class LoopbackPeer {
public:
    LoopbackPeer() = default;
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    // Listens on a free port (or the one given); the port.
    int Listen(int port = 0);
    bool Accept(DWORD ms = 5000);
    void SetReceiveBuffer(int bytes);

    bool Send(const std::string& bytes);
    bool SendUrgent(const std::string& bytes);
    // Collects what arrives for ms; or until at least n bytes are there.
    std::string ReadFor(DWORD ms);
    std::string ReadAtLeast(size_t n, DWORD ms = 5000);
    // Reads until the text appears (and returns everything read).
    std::string ReadUntil(const std::string& text, DWORD ms = 5000);
    bool PeerClosed(DWORD ms = 5000);

    void Close();           // orderly close
    void Reset();           // abortive close (RST)
    void CloseListener();

    SOCKET conn = INVALID_SOCKET;

private:
    SOCKET m_listener = INVALID_SOCKET;
    bool ReadSome(std::string* out);
};
