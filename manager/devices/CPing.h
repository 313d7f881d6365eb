#pragma once
// One ICMP echo of a host, reported to a window by posted messages: an error text, the final
// "1 host" or "0 host", and the end of the run.

#include "framework/Framework.h"

#include <string>

class CPing {
public:
    // Echo requests are this long (the system adds the IP header).
    enum { REQUEST_SIZE = 45 };

    // Posts WM_HM_PING_RESULT (lParam a CString* made with new that the receiver deletes) and
    // WM_HM_PING_DONE to the target; see HMDeviceMessages.h.
    void Ping(int count, const char* host, HWND target);

    // The Internet checksum of the bytes.
    static unsigned short Checksum(const unsigned char* bytes, int length);
    // The echo request with this identifier and sequence number, stamped with the tick count.
    static std::string BuildRequest(unsigned short identifier, unsigned short sequence, DWORD ticks);
    // TRUE when the datagram (IP header first, as a raw socket reads it) is the echo reply of the
    // request with this identifier and sequence, sent by the address (network order).
    static BOOL IsReplyTo(const char* datagram, int length, unsigned long from, unsigned short identifier,
                          unsigned short sequence);

private:
    // The reply to one request within the wait; FALSE for no reply and on a failed wait or read.
    BOOL Attempt(unsigned long address, HWND target, BOOL* waitFailed);
    void Report(HWND target, const CString& text);

    UINT_PTR m_socket = ~static_cast<UINT_PTR>(0);
};
