/*
 * Routes a session's connections through an HTTP CONNECT, SOCKS 4/4A, SOCKS 5 or telnet-command
 * proxy, unless the exclusion list or the localhost setting sends them direct. NewConnection
 * builds a proxy socket record that owns a real socket to the proxy, then starts the negotiation
 * function chosen for the method. The real socket reports to the record's plug. While state is
 * nonzero, events go to the negotiator, the owner's writes, urgent data and flushes wait in
 * queues, and received bytes collect in pendingInput. Activate sets state 0, sends what was
 * queued, and from then on both directions pass through, with leftover proxy input reaching the
 * owner before new data.
 */
#include "manager/telnet/net/CHollixProxy.h"

#include "manager/telnet/core/MemAlloc.h"
#include "manager/telnet/net/Md5.h"
#include "manager/telnet/net/NetSession.h"
#include "manager/telnet/core/TermString.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// ---- Small helpers ----

int LowerAscii(int c)
{
    // Folds only A to Z, so matching does not depend on the locale.
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// Compares exactly n bytes without stopping at a terminator, so callers first check that both
// sides hold n bytes.
bool EqualNoCase(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (LowerAscii(static_cast<unsigned char>(a[i])) != LowerAscii(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Characters an exclusion entry may hold; UsesProxy takes each maximal run of them as one entry.
bool IsEntryChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '*';
}

// Separators between exclusion entries: a comma or any ASCII whitespace.
bool IsSeparator(char c)
{
    return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// One exclusion entry against one text.
bool EntryMatches(const char* entry, size_t length, const char* text)
{
    size_t textLength = strlen(text);
    if (entry[0] == '*') {
        size_t n = length - 1;
        return n <= textLength && EqualNoCase(text + textLength - n, entry + 1, n);
    }
    if (entry[length - 1] == '*') {
        size_t n = length - 1;
        return n <= textLength && EqualNoCase(text, entry, n);
    }
    return length <= textLength && EqualNoCase(text, entry, length);
}

int ClampLength(size_t n)
{
    // Keeps a field length within the 1..255 that one length byte carries: 0 becomes 1 for
    // AppendField's empty case, and 300 becomes 255, cutting the field.
    return n < 1 ? 1 : n > 255 ? 255 : static_cast<int>(n);
}

// Appends a length byte and the field; an empty field goes as one zero byte.
void AppendField(std::string* out, const char* text)
{
    // Example: "bob" gives 3,'b','o','b', and "" gives 1,0, so the length byte is never zero.
    size_t n = strlen(text);
    int len = ClampLength(n);
    *out += static_cast<char>(len);
    if (n == 0)
        *out += '\0';
    else
        out->append(text, len);
}

// ---- Talking to both sides ----

void SubWrite(ProxySocketRecord* p, const void* data, int length)
{
    (*p->sub)->Write(p->sub, static_cast<const char*>(data), length);
}

void SubWrite(ProxySocketRecord* p, const std::string& bytes)
{
    SubWrite(p, bytes.data(), static_cast<int>(bytes.size()));
}

int OwnerClosing(ProxySocketRecord* p, const char* text, int code)
{
    // The owner's answer is passed back as the result of the event that failed.
    return (*p->plug)->Closing(p->plug, text, code, 0);
}

int Fail(ProxySocketRecord* p, const char* text)
{
    return OwnerClosing(p, text, PROXY_ERROR_GENERAL);
}

// The events every method treats alike; -2 when the event is the method's own to handle.
int CommonEvent(ProxySocketRecord* p, int event)
{
    // CLOSING forwards the error the plug stored before calling negotiate. SENT is absorbed
    // because the owner's writes are still queued here and not on the real socket. ACCEPTING
    // forwards the stored handle.
    switch (event) {
    case PROXY_EVENT_CLOSING:
        return (*p->plug)->Closing(p->plug, p->closingError, p->closingCode, p->closingCallingBack);
    case PROXY_EVENT_SENT:
        return 1;
    case PROXY_EVENT_ACCEPTING:
        return (*p->plug)->Accepting(p->plug, p->acceptingHandle);
    default:
        return -2;
    }
}

std::string DestinationText(ProxySocketRecord* p)
{
    char text[512];
    CWinNetwork::AddressText(p->remoteAddr, text, sizeof text);
    return text;
}

// The negotiation is over: send what the owner wrote meanwhile (urgent first), then pass through.
void Activate(ProxySocketRecord* p)
{
    // State 0 must come first. OpWrite, OpSetFrozen and the plug callbacks treat 0 as
    // pass-through, and the SetFrozen call at the end relies on it.
    p->state = 0;
    (*p->sub)->SetFrozen(p->sub, 1);
    // The real socket was frozen just above and stays so while the queue drains. before is the
    // queued total the owner was told of; after sums what the real socket's writes return, and the
    // owner hears Sent only when that sum is smaller.
    int before = bytechain_size(&p->pendingUrgentOutput) + bytechain_size(&p->pendingOutput);
    int after = 0;
    if (int n = bytechain_size(&p->pendingUrgentOutput)) {
        char urgent[2];
        // At most two urgent bytes go out; OpWriteUrgent keeps only the latest urgent write.
        if (n > 2)
            n = 2;
        bytechain_fetch(&p->pendingUrgentOutput, urgent, n);
        after += (*p->sub)->WriteUrgent(p->sub, urgent, n);
        bytechain_clear(&p->pendingUrgentOutput);
    }
    while (bytechain_size(&p->pendingOutput) > 0) {
        void* data;
        int length;
        bytechain_prefix(&p->pendingOutput, &data, &length);
        after += (*p->sub)->Write(p->sub, static_cast<const char*>(data), length);
        bytechain_consume(&p->pendingOutput, length);
    }
    if (after < before)
        (*p->plug)->Sent(p->plug, after);
    if (p->pendingFlush)
        (*p->sub)->Flush(p->sub);
    // Unless the owner asked to stay frozen, this goes through OpSetFrozen, which first delivers
    // leftover input and then thaws the real socket.
    if (!p->freeze)
        (*reinterpret_cast<Socket>(p))->SetFrozen(reinterpret_cast<Socket>(p), 0);
}

// ---- HTTP CONNECT ----

// End of the first line (after its LF), or -1 while more must arrive: a longer line ends only once
// the next byte is known not to continue it.
int HttpLineEnd(const char* data, int length)
{
    for (int off = 0; off < length; off++) {
        if (data[off] != '\n')
            continue;
        int end = off + 1;
        // A line of one or two bytes (LF or CR LF) is the blank line that ends the headers and
        // cannot be continued, so it ends at once.
        if (end <= 2)
            return end;
        // Example: with "HTTP/1.1 200 OK\r\n" alone, the LF is the last byte, so the answer is -1.
        // Once a next byte arrives that is neither space nor tab, the answer is 17.
        if (end >= length)
            return -1;
        if (data[end] != ' ' && data[end] != '\t')
            return end;
    }
    return -1;
}

std::string PendingInput(ProxySocketRecord* p)
{
    // Copies all buffered input without consuming it; callers consume only what they have parsed,
    // so a partial line stays for the next receive.
    std::string data(bytechain_size(&p->pendingInput), '\0');
    if (!data.empty())
        bytechain_fetch(&p->pendingInput, &data[0], static_cast<int>(data.size()));
    return data;
}

int HttpWaitOrOverflow(ProxySocketRecord* p, size_t length)
{
    // Only an unterminated tail longer than the limit fails; otherwise 1 means wait for more
    // input.
    if (length > PROXY_HTTP_HEAD_LIMIT)
        return Fail(p, "Proxy error: HTTP response header too long");
    return 1;
}

// *proceed is set once the status line was good; after an error p may be gone.
int HttpStatus(ProxySocketRecord* p, bool* proceed)
{
    *proceed = false;
    std::string data = PendingInput(p);
    int eol = HttpLineEnd(data.data(), static_cast<int>(data.size()));
    if (eol < 0)
        return HttpWaitOrOverflow(p, data.size());
    std::string line = data.substr(0, eol);
    int major = 0, minor = 0, status = -1;
    // %n stores how many characters "HTTP/major.minor" and the following spaces took, so status
    // becomes the offset of the code. It stays -1 when the scan stops earlier, and %n does not
    // count in the return value.
    if (sscanf(line.c_str(), "HTTP/%i.%i %n", &major, &minor, &status) < 2 || status < 0)
        return Fail(p, "Proxy error: HTTP response was absent");
    // The status line is consumed before it is judged, so on success the header loop starts at the
    // next line.
    bytechain_consume(&p->pendingInput, eol);
    // Only a code beginning with 2 proceeds. For any other, the text from the code onward,
    // stripped of the trailing CR LF, becomes the message: "HTTP/1.1 407 Auth needed\r\n" gives
    // "Proxy error: 407 Auth needed".
    if (static_cast<size_t>(status) >= line.size() || line[status] != '2') {
        std::string reason = line.c_str() + (static_cast<size_t>(status) < line.size() ? status : line.size());
        while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n'))
            reason.pop_back();
        char* text = str_printf("Proxy error: %s", reason.c_str());
        int result = Fail(p, text);
        mem_free(text);
        return result;
    }
    // State 2 makes the next receive skip the status step and go straight to the headers.
    p->state = 2;
    *proceed = true;
    return 1;
}

int HttpHeaders(ProxySocketRecord* p)
{
    std::string data = PendingInput(p);
    size_t off = 0;
    for (;;) {
        // off advances through the local copy in step with what has been consumed from
        // pendingInput.
        int eol = HttpLineEnd(data.data() + off, static_cast<int>(data.size() - off));
        if (eol < 0)
            return HttpWaitOrOverflow(p, data.size() - off);
        bytechain_consume(&p->pendingInput, eol);
        off += eol;
        // Bytes after the blank line stay queued and reach the owner after activation.
        if (eol <= 2) {
            Activate(p);
            return 1;
        }
    }
}

int HttpNegotiate(ProxySocketRecord* p, int event)
{
    if (p->state == -1 && event == PROXY_EVENT_START) {
        std::string dest = DestinationText(p);
        char* request = str_printf("CONNECT %s:%i HTTP/1.1\r\nHost: %s:%i\r\n", dest.c_str(),
                                   p->remotePort, dest.c_str(), p->remotePort);
        SubWrite(p, request, static_cast<int>(strlen(request)));
        mem_free(request);
        // The request is closed by the blank line written after this optional Proxy-Authorization
        // header.
        if (p->cfg.ProxyUsername[0] || p->cfg.ProxyPassword[0]) {
            char* pair = str_printf("%s:%s", p->cfg.ProxyUsername, p->cfg.ProxyPassword);
            std::string line = "Proxy-Authorization: Basic ";
            size_t n = strlen(pair);
            // Encodes "user:pass" three input bytes at a time, with a shorter last group. Example:
            // 5 bytes give groups at offsets 0 and 3, 8 output characters.
            for (size_t i = 0; i < n; i += 3) {
                char group[4];
                base64_encode_group(reinterpret_cast<const unsigned char*>(pair) + i,
                                    static_cast<int>(n - i < 3 ? n - i : 3), group);
                line.append(group, 4);
            }
            mem_free(pair);
            line += "\r\n";
            SubWrite(p, line);
        }
        SubWrite(p, "\r\n", 2);
        // State 1 waits for the status line.
        p->state = 1;
        return 1;
    }
    int common = CommonEvent(p, event);
    if (common != -2)
        return common;
    if (event == PROXY_EVENT_RECEIVE && (p->state == 1 || p->state == 2)) {
        if (p->state == 1) {
            bool proceed = false;
            int result = HttpStatus(p, &proceed);
            // Without proceed the status step has either failed or is still waiting. After a
            // failure p may be gone, so it is not touched again.
            if (!proceed)
                return result;
        }
        return HttpHeaders(p);
    }
    // Any other event, or a receive in another state, ends the connection as unexpected.
    return OwnerClosing(p, "Proxy error: unexpected proxy error", PROXY_ERROR_UNEXPECTED);
}

// ---- SOCKS 4 / 4A ----

int Socks4Negotiate(ProxySocketRecord* p, int event)
{
    if (p->state == -1 && event == PROXY_EVENT_START) {
        std::string request;
        request += '\x04';
        request += '\x01';
        request += static_cast<char>((p->remotePort >> 8) & 255);
        request += static_cast<char>(p->remotePort & 255);
        bool byName = CWinNetwork::AddressKind(p->remoteAddr) == ADDRTYPE_NAME;
        unsigned char ip[4] = {0, 0, 0, 1};
        if (!byName)
            CWinNetwork::AddressCopy(p->remoteAddr, ip);
        request.append(reinterpret_cast<char*>(ip), 4);
        request += p->cfg.ProxyUsername;
        request += '\0';
        if (byName) {
            char host[512];
            CWinNetwork::AddressText(p->remoteAddr, host, sizeof host);
            request += host;
            request += '\0';
        }
        SubWrite(p, request);
        p->state = 1;
        return 1;
    }
    int common = CommonEvent(p, event);
    if (common != -2)
        return common;
    if (event == PROXY_EVENT_RECEIVE && p->state == 1) {
        // The reply is eight bytes; fewer wait for the next receive.
        if (bytechain_size(&p->pendingInput) < 8)
            return 1;
        unsigned char reply[8];
        bytechain_fetch(&p->pendingInput, reply, 8);
        // The first byte must be 0. Only code 90 consumes the reply and makes the connection live.
        if (reply[0] != 0)
            return Fail(p, "Proxy error: SOCKS proxy responded with unexpected reply code version");
        switch (reply[1]) {
        case 90:
            bytechain_consume(&p->pendingInput, 8);
            Activate(p);
            return 1;
        case 92: return Fail(p, "Proxy error: SOCKS server wanted IDENTD on client");
        case 93: return Fail(p, "Proxy error: Username and IDENTD on client don't agree");
        default: return Fail(p, "Proxy error: Error while communicating with proxy");
        }
    }
    return OwnerClosing(p, "Proxy error: unexpected proxy error", PROXY_ERROR_UNEXPECTED);
}

// ---- SOCKS 5 ----

enum {
    // States for SOCKS 5; as with the other methods, -1 is before START and 0 is active.
    SOCKS5_GREETING = 1,
    SOCKS5_PASSWORD = 2,
    SOCKS5_REPLY = 3,
    SOCKS5_CHAP = 4
};

bool HasCredentials(const ProxySocketRecord* p)
{
    return p->cfg.ProxyUsername[0] || p->cfg.ProxyPassword[0];
}

void Socks5Request(ProxySocketRecord* p)
{
    // A connect request: version 5, command 1 and a zero, then the address and the port high byte
    // first. A name goes as type 3 with a length byte, so a name over 255 characters is cut to
    // 255. Any other address is sent as four bytes with type 1.
    std::string request("\x05\x01\x00", 3);
    if (CWinNetwork::AddressKind(p->remoteAddr) == ADDRTYPE_NAME) {
        char host[512];
        CWinNetwork::AddressText(p->remoteAddr, host, sizeof host);
        size_t n = strlen(host);
        if (n > 255)
            n = 255;
        request += '\x03';
        request += static_cast<char>(n);
        request.append(host, n);
    } else {
        unsigned char ip[4];
        CWinNetwork::AddressCopy(p->remoteAddr, ip);
        request += '\x01';
        request.append(reinterpret_cast<char*>(ip), 4);
    }
    request += static_cast<char>((p->remotePort >> 8) & 255);
    request += static_cast<char>(p->remotePort & 255);
    SubWrite(p, request);
    p->state = SOCKS5_REPLY;
}

void ChapReset(ProxySocketRecord* p)
{
    // Waits for a new message header: chapAnnounced 0 means none has been read, and chapCurrent -1
    // means no attribute header has been read.
    p->chapAnnounced = 0;
    p->chapProcessed = 0;
    p->chapCurrent = -1;
    p->chapDataLength = 0;
}

// 1 to go on waiting, 0 when the request has been sent, else -1 after reporting an error
// (*result holds what the owner answered).
int ChapStep(ProxySocketRecord* p, int* result)
{
    // A CHAP message is a version byte and an attribute count, then each attribute as type, length
    // and data. The fields on p keep the parser's place, so a message split across receives
    // resumes where it stopped.
    for (;;) {
        if (p->chapAnnounced == 0) {
            if (bytechain_size(&p->pendingInput) < 2)
                return 1;
            unsigned char header[2];
            bytechain_fetch(&p->pendingInput, header, 2);
            bytechain_consume(&p->pendingInput, 2);
            if (header[0] != 1) {
                *result = Fail(p, "Proxy error: SOCKS proxy wants a different CHAP version");
                return -1;
            }
            if (header[1] == 0) {
                *result = Fail(p, "Proxy error: SOCKS proxy won't negotiate CHAP with us");
                return -1;
            }
            p->chapAnnounced = header[1];
            p->chapProcessed = 0;
            p->chapCurrent = -1;
            continue;
        }
        // Every attribute of this message has been seen; go back to waiting for the next message
        // header.
        if (p->chapProcessed >= p->chapAnnounced) {
            ChapReset(p);
            continue;
        }
        if (p->chapCurrent < 0) {
            if (bytechain_size(&p->pendingInput) < 2)
                return 1;
            unsigned char head[2];
            bytechain_fetch(&p->pendingInput, head, 2);
            bytechain_consume(&p->pendingInput, 2);
            p->chapCurrent = head[0];
            p->chapDataLength = head[1];
        }
        if (bytechain_size(&p->pendingInput) < p->chapDataLength)
            return 1;
        // A one-byte length caps data at 255, which fits this buffer.
        unsigned char data[256];
        int length = p->chapDataLength;
        bytechain_fetch(&p->pendingInput, data, length);
        bytechain_consume(&p->pendingInput, length);
        int attribute = p->chapCurrent;
        p->chapCurrent = -1;
        p->chapProcessed++;
        switch (attribute) {
        case 0x00:   // status; an empty one is no success either
            if (length < 1 || data[0] != 0) {
                *result = Fail(p, "Proxy error: SOCKS proxy refused CHAP authentication");
                return -1;
            }
            // Success sends the connect request. Returning 0 lets Socks5Receive loop into the
            // reply state with any bytes already buffered.
            Socks5Request(p);
            return 0;
        case 0x03: {   // challenge
            // Four fixed header bytes followed by the 16-byte HMAC-MD5 of the challenge, keyed by
            // the password.
            unsigned char response[20] = {0x01, 0x01, 0x04, 0x10};
            const char* key = p->cfg.ProxyPassword;
            hmac_md5(key, strlen(key), data, length, response + 4);
            SubWrite(p, response, sizeof response);
            break;
        }
        case 0x11:   // algorithms
            // The chosen algorithm must be 0x85, the value listed in the opening CHAP message.
            if (length < 1 || data[0] != 0x85) {
                *result = Fail(p, "Proxy error: Server chose CHAP of other than HMAC-MD5 but we didn't offer it!");
                return -1;
            }
            break;
        // Other attributes are read and skipped.
        default:
            break;
        }
    }
}

int Socks5Receive(ProxySocketRecord* p)
{
    // A case that moves to a new state breaks back into the loop, so bytes that came with the
    // previous reply are parsed at once. A case returns when it needs more input or has failed.
    for (;;) {
        switch (p->state) {
        case SOCKS5_GREETING: {
            if (bytechain_size(&p->pendingInput) < 2)
                return 1;
            unsigned char reply[2];
            bytechain_fetch(&p->pendingInput, reply, 2);
            bytechain_consume(&p->pendingInput, 2);
            if (reply[0] != 5)
                return Fail(p, "Proxy error: SOCKS proxy returned unexpected version");
            // 0 needs no authentication, 2 is username and password, 3 is CHAP. The greeting
            // offers 2 and 3 only when credentials exist, so without credentials they are refused.
            switch (reply[1]) {
            case 0:
                Socks5Request(p);
                break;
            case 1:
                return Fail(p, "Proxy error: We don't support GSSAPI authentication");
            case 2: {
                if (!HasCredentials(p))
                    return Fail(p, "Proxy error: Server chose username/password authentication but we didn't offer it!");
                // Subnegotiation version 1, then the user and the password, each as a length byte
                // and text.
                std::string auth("\x01", 1);
                AppendField(&auth, p->cfg.ProxyUsername);
                AppendField(&auth, p->cfg.ProxyPassword);
                SubWrite(p, auth);
                p->state = SOCKS5_PASSWORD;
                break;
            }
            case 3: {
                if (!HasCredentials(p))
                    return Fail(p, "Proxy error: Server chose CHAP authentication but we didn't offer it!");
                // The opening CHAP message ends with the username attribute, whose length byte and
                // text AppendField adds.
                std::string chap("\x01\x02\x11\x01\x85\x02", 6);
                AppendField(&chap, p->cfg.ProxyUsername);
                SubWrite(p, chap);
                ChapReset(p);
                p->state = SOCKS5_CHAP;
                break;
            }
            default:
                return Fail(p, "Proxy error: SOCKS proxy did not accept our authentication");
            }
            break;
        }
        case SOCKS5_PASSWORD: {
            if (bytechain_size(&p->pendingInput) < 2)
                return 1;
            unsigned char reply[2];
            bytechain_fetch(&p->pendingInput, reply, 2);
            // The two bytes are consumed only on success; on failure the owner is told and nothing
            // more is parsed.
            if (reply[0] != 1)
                return Fail(p, "Proxy error: SOCKS password subnegotiation contained wrong version number");
            if (reply[1] != 0)
                return Fail(p, "Proxy error: SOCKS proxy refused password authentication");
            bytechain_consume(&p->pendingInput, 2);
            Socks5Request(p);
            break;
        }
        case SOCKS5_CHAP: {
            int result = 1;
            int step = ChapStep(p, &result);
            // Waiting (1) and failure (-1) both return the owner-facing result; 0 means the
            // connect request went out.
            if (step != 0)
                return result;
            break;
        }
        case SOCKS5_REPLY: {
            // Five bytes give the address type and, for a name, its length, and together these fix
            // the whole reply length.
            if (bytechain_size(&p->pendingInput) < 5)
                return 1;
            unsigned char reply[5];
            bytechain_fetch(&p->pendingInput, reply, 5);
            if (reply[0] != 5)
                return Fail(p, "Proxy error: SOCKS proxy returned wrong version number");
            if (reply[1] != 0) {
                // Indexed by error codes 1 to 8; entry 0 is never read because code 0 means
                // success.
                static const char* const reasons[] = {
                    nullptr, "General SOCKS server failure", "Connection not allowed by ruleset",
                    "Network unreachable", "Host unreachable", "Connection refused", "TTL expired",
                    "Command not supported", "Address type not supported"};
                char* text = reply[1] <= 8
                                 ? str_printf("Proxy error: %s", reasons[reply[1]])
                                 : str_printf("Proxy error: Unrecognised SOCKS error code %d", reply[1]);
                int result = Fail(p, text);
                mem_free(text);
                return result;
            }
            int length;
            switch (reply[3]) {
            // Four header bytes, the address and two port bytes: 4+4+2 = 10 for type 1, 4+1+len+2
            // = 7+len for a name, and 4+16+2 = 22 for type 4.
            case 1: length = 10; break;
            case 3: length = 7 + reply[4]; break;
            case 4: length = 22; break;
            default: return Fail(p, "Proxy error: SOCKS proxy returned unrecognised address format");
            }
            if (bytechain_size(&p->pendingInput) < length)
                return 1;
            // Only the reply is consumed; anything after it is session data and stays queued for
            // the owner.
            bytechain_consume(&p->pendingInput, length);
            Activate(p);
            return 1;
        }
        default:
            return OwnerClosing(p, "Proxy error: Unexpected proxy error", PROXY_ERROR_UNEXPECTED);
        }
    }
}

int Socks5Negotiate(ProxySocketRecord* p, int event)
{
    if (p->state == -1 && event == PROXY_EVENT_START) {
        // With credentials the greeting offers methods 0, 3 and 2, otherwise only 0.
        if (HasCredentials(p))
            SubWrite(p, "\x05\x03\x00\x03\x02", 5);
        else
            SubWrite(p, "\x05\x01\x00", 3);
        p->state = SOCKS5_GREETING;
        return 1;
    }
    int common = CommonEvent(p, event);
    if (common != -2)
        return common;
    if (event == PROXY_EVENT_RECEIVE && p->state > 0)
        return Socks5Receive(p);
    return OwnerClosing(p, "Proxy error: Unexpected proxy error", PROXY_ERROR_UNEXPECTED);
}

// ---- Telnet proxy command ----

int TelnetNegotiate(ProxySocketRecord* p, int event)
{
    if (p->state == -1 && event == PROXY_EVENT_START) {
        // The configured command with escapes and %host, %port, %user and %pass filled in; state 1
        // then means it has been sent.
        char* command = CHollixProxy::FormatTelnetCommand(p->cfg.ProxyTelnetCommand, p->remoteAddr,
                                                          p->remotePort, &p->cfg);
        SubWrite(p, command, static_cast<int>(strlen(command)));
        mem_free(command);
        p->state = 1;
        return 1;
    }
    int common = CommonEvent(p, event);
    if (common != -2)
        return common;
    if (event == PROXY_EVENT_RECEIVE) {
        // Whatever the proxy says belongs to the session: it stays queued and follows activation.
        Activate(p);
        return 1;
    }
    return OwnerClosing(p, "Proxy error: Unexpected proxy error", PROXY_ERROR_UNEXPECTED);
}

bool ResolvesAtProxy(const SessionConfig* cfg)
{
    // A name goes to the proxy unresolved always when forced on, and under auto only for HTTP and
    // telnet, so SOCKS resolves locally unless forced.
    return cfg->ProxyDNS == TRISTATE_FORCE_ON ||
           (cfg->ProxyDNS == TRISTATE_AUTO &&
            (cfg->ProxyMethod == PROXY_HTTP || cfg->ProxyMethod == PROXY_TELNET));
}

} // namespace

// Fills the socket and plug tables that every record made by this object points at, so those
// records need this object alive.
CHollixProxy::CHollixProxy(NetSession* session) : m_session(session), m_self(this)
{
    m_ops.GetPlug = OpGetPlug;
    m_ops.Close = OpClose;
    m_ops.Write = OpWrite;
    m_ops.WriteUrgent = OpWriteUrgent;
    m_ops.Flush = OpFlush;
    m_ops.SetPrivate = OpSetPrivate;
    m_ops.GetPrivate = OpGetPrivate;
    m_ops.SetFrozen = OpSetFrozen;
    m_ops.SocketError = OpSocketError;
    m_plugOps.Closing = PlugClosing;
    m_plugOps.Receive = PlugReceive;
    m_plugOps.Sent = PlugSent;
    m_plugOps.Accepting = PlugAccepting;
}

CHollixProxy::~CHollixProxy() = default;

CWinNetwork* CHollixProxy::Network() const
{
    return m_session->Network();
}

ProxySocketRecord* CHollixProxy::Rec(Socket s)
{
    // The Socket handed to the owner is the record's own address, so the cast recovers it.
    return reinterpret_cast<ProxySocketRecord*>(s);
}

ProxySocketRecord* CHollixProxy::FromPlug(Plug p)
{
    // The real socket's plug is the record's proxyPlug, whose socket field leads back to the
    // record.
    return reinterpret_cast<ProxyPlugRecord*>(p)->socket;
}

bool CHollixProxy::UsesProxy(SockAddr addr, const char* hostname, const SessionConfig* cfg)
{
    // Unless local destinations may be proxied, a localhost name or a local address goes direct.
    if (!cfg->ProxyLocalhost &&
        (CWinNetwork::IsLocalHostName(hostname) || (addr && Network()->IsLocalAddress(addr))))
        return false;
    // Without an address only the host name is matched.
    char addressText[64] = "";
    if (addr)
        CWinNetwork::AddressText(addr, addressText, sizeof addressText);
    const char* list = cfg->ProxyExcludeList;
    // strnlen stops the scan at the end of the array even when no terminator is present.
    size_t end = strnlen(list, sizeof cfg->ProxyExcludeList);
    size_t s = 0;
    while (s < end) {
        while (s < end && IsSeparator(list[s]))
            s++;
        size_t e = s;
        while (e < end && IsEntryChar(list[e]))
            e++;
        if (e > s) {
            if ((addr && EntryMatches(list + s, e - s, addressText)) ||
                EntryMatches(list + s, e - s, hostname))
                return false;
        }
        // On to the next separator, past anything the entry could not hold.
        s = e;
        while (s < end && !IsSeparator(list[s]))
            s++;
    }
    return true;
}

char* CHollixProxy::FormatTelnetCommand(const char* command, SockAddr addr, int port,
                                        const SessionConfig* cfg)
{
    std::string out;
    size_t n = strlen(command);
    size_t i = 0;
    while (i < n) {
        char c = command[i];
        // Escapes are \\, \%, \r, \n, \t and \x with two hex digits. Any other pair is copied as
        // it stands, and a final lone backslash is copied as a plain character.
        if (c == '\\' && i + 1 < n) {
            char next = command[i + 1];
            switch (next) {
            case '\\': out += '\\'; i += 2; continue;
            case '%': out += '%'; i += 2; continue;
            case 'r': out += '\r'; i += 2; continue;
            case 'n': out += '\n'; i += 2; continue;
            case 't': out += '\t'; i += 2; continue;
            case 'x':
            case 'X': {
                // Example: "\x41" gives hi 4 and lo 1, the byte 65, and skips four characters.
                // Without two hex digits only the backslash is written, and the x is copied on the
                // next pass.
                int hi = i + 2 < n ? hex_digit_value(command[i + 2]) : -1;
                int lo = i + 3 < n ? hex_digit_value(command[i + 3]) : -1;
                if (hi >= 0 && lo >= 0) {
                    out += static_cast<char>(hi * 16 + lo);
                    i += 4;
                } else {
                    out += '\\';
                    i += 1;
                }
                continue;
            }
            default:
                out += c;
                out += next;
                i += 2;
                continue;
            }
        }
        // Fields are matched without regard to case: %% gives one percent sign, %host the
        // destination text, %port its number, and %user and %pass the credentials. An unknown or
        // trailing percent is copied.
        if (c == '%' && i + 1 < n) {
            const char* rest = command + i + 1;
            if (*rest == '%') {
                out += '%';
                i += 2;
            } else if (strlen(rest) >= 4 && EqualNoCase(rest, "host", 4)) {
                char text[512];
                CWinNetwork::AddressText(addr, text, sizeof text);
                out += text;
                i += 5;
            } else if (strlen(rest) >= 4 && EqualNoCase(rest, "port", 4)) {
                out += std::to_string(port);
                i += 5;
            } else if (strlen(rest) >= 4 && EqualNoCase(rest, "user", 4)) {
                out += cfg->ProxyUsername;
                i += 5;
            } else if (strlen(rest) >= 4 && EqualNoCase(rest, "pass", 4)) {
                out += cfg->ProxyPassword;
                i += 5;
            } else {
                out += '%';
                i += 1;
            }
            continue;
        }
        out += c;
        i++;
    }
    // Returns a new string, which TelnetNegotiate releases with mem_free.
    return str_dup(out.c_str());
}

SockAddr CHollixProxy::NameLookup(const char* host, int port, char** canonicalName,
                                  const SessionConfig* cfg)
{
    (void)port;
    // An address text is resolved here whatever the proxy settings: it needs no name service,
    // and the localhost rule can only see a loopback destination in its address.
    if (cfg->ProxyMethod != PROXY_NONE && ResolvesAtProxy(cfg) && !CWinNetwork::IsNumericHost(host) &&
        UsesProxy(nullptr, host, cfg)) {
        *canonicalName = str_dup(host);
        // The proxy resolves the name: the address carries only the name, which also serves as the
        // canonical name, so no lookup happens here.
        return CWinNetwork::NoNameLookup(host);
    }
    return Network()->NameLookup(host, canonicalName);
}

Socket CHollixProxy::NewConnection(SockAddr addr, const char* hostname, int port,
                                   int privilegedPort, int oobInline, int noDelay, int keepAlive,
                                   Plug plug, const SessionConfig* cfg)
{
    CWinNetwork* net = Network();
    // Direct connections get a plain socket and no record.
    if (cfg->ProxyMethod == PROXY_NONE || !UsesProxy(addr, hostname, cfg))
        return net->NewSocket(addr, port, privilegedPort, oobInline, noDelay, keepAlive, plug);

    ProxySocketRecord* p = mem_new<ProxySocketRecord>();
    // Zeroing leaves sub, error, freeze, pendingFlush and the stored event fields empty, which
    // OpClose and OpSocketError rely on.
    memset(p, 0, sizeof *p);
    p->ops = &m_ops;
    // The settings are copied, so later changes to cfg do not reach this connection.
    p->cfg = *cfg;
    p->plug = plug;
    p->remoteAddr = addr;
    p->remotePort = port;
    // -1 means START has not been handled; each negotiator acts on START only in this state.
    p->state = -1;
    p->proxy = this;
    bytechain_init(&p->pendingOutput);
    bytechain_init(&p->pendingUrgentOutput);
    bytechain_init(&p->pendingInput);
    ChapReset(p);
    Socket result = reinterpret_cast<Socket>(p);
    switch (cfg->ProxyMethod) {
    case PROXY_SOCKS4: p->negotiate = Socks4Negotiate; break;
    case PROXY_SOCKS5: p->negotiate = Socks5Negotiate; break;
    case PROXY_HTTP: p->negotiate = HttpNegotiate; break;
    case PROXY_TELNET: p->negotiate = TelnetNegotiate; break;
    default:
        // Setup failures still return the record: the owner reads the text through OpSocketError,
        // and OpClose copes with the missing real socket.
        p->error = "Proxy error: Unknown proxy method";
        return result;
    }
    p->proxyPlug.ops = &m_plugOps;
    p->proxyPlug.socket = p;

    char* canonical = nullptr;
    // The proxy host itself is always resolved locally; its canonical name is not needed.
    SockAddr proxyAddr = net->NameLookup(cfg->ProxyHost, &canonical);
    mem_free(canonical);
    if (CWinNetwork::AddressError(proxyAddr)) {
        CWinNetwork::FreeAddress(proxyAddr);
        p->error = "Proxy error: Unable to resolve proxy host name";
        return result;
    }
    p->sub = net->NewSocket(proxyAddr, cfg->ProxyPort, privilegedPort, oobInline, noDelay,
                            keepAlive, reinterpret_cast<Plug>(&p->proxyPlug));
    // If the real socket failed, OpSocketError reports its error, since p->error is still empty.
    if ((*p->sub)->SocketError(p->sub))
        return result;
    (*p->sub)->SetFrozen(p->sub, 0);
    // The real socket is thawed before START so the proxy's reply can arrive.
    p->negotiate(p, PROXY_EVENT_START);
    return result;
}

// ---- The proxy socket ----

Plug CHollixProxy::OpGetPlug(Socket s, Plug replacement)
{
    ProxySocketRecord* p = Rec(s);
    Plug old = p->plug;
    // A null replacement only reads the current owner.
    if (replacement)
        p->plug = replacement;
    return old;
}

void CHollixProxy::OpClose(Socket s)
{
    ProxySocketRecord* p = Rec(s);
    // A connection that failed before it had a real socket has none to close.
    if (p->sub)
        (*p->sub)->Close(p->sub);
    CWinNetwork::FreeAddress(p->remoteAddr);
    bytechain_clear(&p->pendingOutput);
    bytechain_clear(&p->pendingUrgentOutput);
    bytechain_clear(&p->pendingInput);
    mem_free(p);
}

int CHollixProxy::OpWrite(Socket s, const char* data, int length)
{
    ProxySocketRecord* p = Rec(s);
    // During negotiation writes are queued, and the queue size serves as the buffered amount the
    // owner sees.
    if (p->state != 0) {
        bytechain_add(&p->pendingOutput, data, length);
        return bytechain_size(&p->pendingOutput);
    }
    return (*p->sub)->Write(p->sub, data, length);
}

int CHollixProxy::OpWriteUrgent(Socket s, const char* data, int length)
{
    ProxySocketRecord* p = Rec(s);
    // Urgent data during negotiation drops all queued output, normal and urgent, and keeps only
    // this write.
    if (p->state != 0) {
        bytechain_clear(&p->pendingOutput);
        bytechain_clear(&p->pendingUrgentOutput);
        bytechain_add(&p->pendingUrgentOutput, data, length);
        return length;
    }
    return (*p->sub)->WriteUrgent(p->sub, data, length);
}

void CHollixProxy::OpFlush(Socket s)
{
    ProxySocketRecord* p = Rec(s);
    if (p->state != 0) {
        // Remembered so that Activate flushes once the connection is live.
        p->pendingFlush = 1;
        return;
    }
    (*p->sub)->Flush(p->sub);
}

void CHollixProxy::OpSetPrivate(Socket s, void* ptr)
{
    ProxySocketRecord* p = Rec(s);
    // Private data lives on the real socket; without one it is dropped and reads back as null.
    if (p->sub)
        (*p->sub)->SetPrivate(p->sub, ptr);
}

void* CHollixProxy::OpGetPrivate(Socket s)
{
    ProxySocketRecord* p = Rec(s);
    return p->sub ? (*p->sub)->GetPrivate(p->sub) : nullptr;
}

void CHollixProxy::OpSetFrozen(Socket s, int frozen)
{
    ProxySocketRecord* p = Rec(s);
    // Before activation only the wish is stored, and Activate applies it.
    if (p->state != 0) {
        p->freeze = frozen;
        return;
    }
    if (p->delivering) {
        // Called back from the owner's Receive below: the loop there reads the new wish.
        p->freeze = frozen;
        return;
    }
    // Leftover input, whether from the negotiation or held while frozen, goes out in 512-byte
    // pieces until it runs out or the owner freezes again.
    if (bytechain_size(&p->pendingInput) > 0) {
        p->freeze = frozen;
        p->delivering = 1;
        char buf[512];
        while (!p->freeze && bytechain_size(&p->pendingInput) > 0) {
            int n = bytechain_size(&p->pendingInput);
            if (n > static_cast<int>(sizeof buf))
                n = sizeof buf;
            bytechain_fetch(&p->pendingInput, buf, n);
            bytechain_consume(&p->pendingInput, n);
            (*p->plug)->Receive(p->plug, 0, buf, n);
        }
        p->delivering = 0;
        // If the owner froze during delivery, the real socket is left as it is and the rest stays
        // queued.
        frozen = p->freeze;
        if (frozen)
            return;
    }
    // Once active the owner's wish always reaches the real socket, input pending or not.
    (*p->sub)->SetFrozen(p->sub, frozen);
}

const char* CHollixProxy::OpSocketError(Socket s)
{
    ProxySocketRecord* p = Rec(s);
    // A setup error comes first, then the real socket's error, or null when neither exists.
    if (p->error)
        return p->error;
    return p->sub ? (*p->sub)->SocketError(p->sub) : nullptr;
}

// ---- The plug the real socket calls ----

int CHollixProxy::PlugClosing(Plug pl, const char* error, int code, int callingBack)
{
    ProxySocketRecord* p = FromPlug(pl);
    // Once active, events go straight to the owner. Before that they become negotiation events,
    // with their arguments stored for CommonEvent.
    if (p->state == 0)
        return (*p->plug)->Closing(p->plug, error, code, callingBack);
    p->closingError = error;
    p->closingCode = code;
    p->closingCallingBack = callingBack;
    return p->negotiate(p, PROXY_EVENT_CLOSING);
}

int CHollixProxy::PlugReceive(Plug pl, int urgent, const char* data, int length)
{
    ProxySocketRecord* p = FromPlug(pl);
    if (p->state == 0) {
        // Input still held for a frozen owner keeps its place ahead of the new bytes.
        if (bytechain_size(&p->pendingInput) > 0) {
            bytechain_add(&p->pendingInput, data, length);
            return 1;
        }
        return (*p->plug)->Receive(p->plug, urgent, data, length);
    }
    // During negotiation input always queues, so the negotiator parses whatever has arrived so far
    // from pendingInput.
    bytechain_add(&p->pendingInput, data, length);
    p->receiveUrgent = urgent;
    p->receiveData = data;
    p->receiveLength = length;
    return p->negotiate(p, PROXY_EVENT_RECEIVE);
}

void CHollixProxy::PlugSent(Plug pl, int bufferedSize)
{
    ProxySocketRecord* p = FromPlug(pl);
    if (p->state == 0) {
        (*p->plug)->Sent(p->plug, bufferedSize);
        return;
    }
    p->sentBufferSize = bufferedSize;
    // Negotiators absorb SENT, so the owner hears no buffer sizes while its writes are still
    // queued.
    p->negotiate(p, PROXY_EVENT_SENT);
}

int CHollixProxy::PlugAccepting(Plug pl, NetSocketHandle handle)
{
    ProxySocketRecord* p = FromPlug(pl);
    if (p->state == 0)
        return (*p->plug)->Accepting(p->plug, handle);
    p->acceptingHandle = handle;
    return p->negotiate(p, PROXY_EVENT_ACCEPTING);
}
