/*
 * Implements the line discipline over a plain record. ldisc_send turns its input into key codes
 * (bytes, or byte + LD_KEY_SPECIAL for special-key strings) and picks the edited or unedited path
 * per call from the echo and edit settings. The edited path collects the line in buf, echoing
 * through the terminal, and sends it at Enter or Ctrl+D. The unedited path echoes and forwards at
 * once. Code-page and UTF-16 input is first converted to the line's byte encoding and then goes
 * through ldisc_send. ldisc_create must run before any send, since it fills the record and
 * registers it with the backend.
 */
#include "manager/telnet/core/LineDiscipline.h"

#include "manager/telnet/core/BackendOps.h"
#include "manager/telnet/core/MemAlloc.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/core/TermCharTables.h"
#include "manager/telnet/core/TermSession.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

enum { CTRL_C = 3, CTRL_D = 4, CTRL_R = 18, CTRL_U = 21, CTRL_V = 22, CTRL_W = 23, CTRL_Z = 26, CTRL_BACKSLASH = 28 };

// The line counts as UTF-8 when the terminal is in UTF-8 mode or the character tables name the
// UTF-8 line code page. This decides how bytes of 128 and up are echoed and erased.
bool Utf8(const LineDiscipline& ld)
{
    if (ld.term && ld.term->Utf8Mode())
        return true;
    return ld.tables && ld.tables->lineCodePage == CP_TERM_UTF8;
}

void Echo(LineDiscipline& ld, const char* data, int length)
{
    if (ld.term && length > 0)
        ld.term->EchoFromLineDiscipline(data, length);
}

void Backend(LineDiscipline& ld, const char* data, int length)
{
    if (ld.backend && ld.backend->Send && length > 0)
        ld.backend->Send(ld.backendHandle, data, length);
}

void Special(LineDiscipline& ld, int code)
{
    if (ld.backend && ld.backend->SendSpecial)
        ld.backend->SendSpecial(ld.backendHandle, code);
}

// Returns the columns EchoChar uses for the byte: 1 for a printable one, 2 for the ^X form of a
// control, 4 for the <XX> hex form. Erasing can then back over exactly what was echoed.
int DisplayWidth(const LineDiscipline& ld, unsigned char c)
{
    if ((c >= 32 && c <= 126) || (c >= 160 && !Utf8(ld)))
        return 1;
    return c < 128 ? 2 : 4;
}

void EchoChar(LineDiscipline& ld, unsigned char c)
{
    char text[8];
    int n;
    if ((c >= 32 && c <= 126) || (c >= 160 && !Utf8(ld))) {
        text[0] = static_cast<char>(c);
        n = 1;
    } else if (c < 128) {
        text[0] = '^';
        // DEL echoes as ^? and other controls as ^ plus the byte + 64, e.g. 3 as ^C.
        text[1] = static_cast<char>(c == 127 ? '?' : c + 64);
        n = 2;
    } else {
        // The hex form is always 4 characters, which fits the 8-byte buffer.
        n = std::snprintf(text, sizeof text, "<%02X>", c);
    }
    Echo(ld, text, n);
}

void EraseLastChar(LineDiscipline& ld, bool echo)
{
    // Callers make sure buflen > 0, since the last byte is read before any check.
    do {
        unsigned char c = static_cast<unsigned char>(ld.buf[ld.buflen - 1]);
        if (echo)
            for (int w = DisplayWidth(ld, c); w > 0; --w)
                Echo(ld, "\b \b", 3);
        --ld.buflen;
        // In UTF-8 the loop goes on while the removed byte is a continuation byte (10xxxxxx) and
        // stops after the lead byte, so one key removes a whole sequence.
        if (!Utf8(ld) || (c & 0xC0) != 0x80)
            break;
    } while (ld.buflen > 0);
}

void EraseLine(LineDiscipline& ld, bool echo)
{
    while (ld.buflen > 0)
        EraseLastChar(ld, echo);
}

void Append(LineDiscipline& ld, unsigned char c)
{
    // The buffer grows only when full, to 256 bytes past the current length. mem_realloc ends the
    // process instead of returning null.
    if (ld.buflen >= ld.bufsize) {
        ld.bufsize = ld.buflen + 256;
        ld.buf = static_cast<char*>(mem_realloc(ld.buf, static_cast<size_t>(ld.bufsize), 1));
    }
    ld.buf[ld.buflen++] = static_cast<char>(c);
}

void SendLine(LineDiscipline& ld)
{
    Backend(ld, ld.buf, ld.buflen);
    ld.buflen = 0;
}

void SendEnter(LineDiscipline& ld, bool echo)
{
    if (ld.buflen > 0)
        SendLine(ld);
    // Raw connections end the line with CR LF. Telnet ones use the end-of-line special when
    // specialEol is set, else a bare CR.
    if (ld.protocol == 0)
        Backend(ld, "\r\n", 2);
    else if (ld.specialEol)
        Special(ld, TS_EOL);
    else
        Backend(ld, "\r", 1);
    if (echo)
        Echo(ld, "\r\n", 2);
    ld.buflen = 0;
}

// After a removal: the buffer now ends in a space and the removed byte (still in place) was not one.
bool IsWordBoundary(const LineDiscipline& ld)
{
    return ld.buflen > 0 && ld.buf[ld.buflen - 1] == ' ' && ld.buf[ld.buflen] != ' ';
}

// One character under local editing; false when it is to be handled as an ordinary character.
bool EditControl(LineDiscipline& ld, int c, bool echo)
{
    const bool telnetKey = ld.cfg && ld.cfg->TelnetKey;
    switch (c) {
    case LD_KEY_BACKSPACE:
    case LD_KEY_DELETE:
        if (ld.buflen > 0)
            EraseLastChar(ld, echo);
        return true;
    case CTRL_W:
        // Erases back to a word start. For example, from "ls foo" the loop removes o, o and f,
        // then stops at "ls ": the space is now last and the removed f was not a space.
        while (ld.buflen > 0) {
            EraseLastChar(ld, echo);
            if (IsWordBoundary(ld))
                break;
        }
        return true;
    case CTRL_U:
    case CTRL_C:
    case CTRL_BACKSLASH:
    case CTRL_Z:
        EraseLine(ld, echo);
        Special(ld, TS_EL);
        if (!telnetKey)
            return c == CTRL_U;
        if (c == CTRL_C)
            Special(ld, TS_IP);
        else if (c == CTRL_Z)
            Special(ld, TS_SUSP);
        else if (c == CTRL_BACKSLASH)
            Special(ld, TS_ABORT);
        return true;
    case CTRL_R:
        // Ctrl+R redraws: the line is echoed again on a fresh row, with controls in their ^X form.
        if (echo) {
            Echo(ld, "^R\r\n", 4);
            for (int i = 0; i < ld.buflen; ++i)
                EchoChar(ld, static_cast<unsigned char>(ld.buf[i]));
        }
        return true;
    case CTRL_V:
        ld.quotenext = true;
        return true;
    case CTRL_D:
        // Ctrl+D on an empty line sends the EOF special; otherwise it sends the line so far
        // without any end-of-line.
        if (ld.buflen == 0)
            Special(ld, TS_EOF);
        else
            SendLine(ld);
        return true;
    case 10:
        // On a raw connection, a CR followed by LF counts as one Enter: the buffered CR is erased
        // and the line is sent with CR LF. Any other LF is an ordinary character.
        if (ld.protocol == 0 && ld.buflen > 0 && ld.buf[ld.buflen - 1] == '\r') {
            EraseLastChar(ld, echo);
            SendEnter(ld, echo);
            return true;
        }
        return false;
    case LD_KEY_ENTER:
        SendEnter(ld, echo);
        return true;
    default:
        return false;
    }
}

void SendEdited(LineDiscipline& ld, const int* keys, int count, bool interactive, bool echo)
{
    for (int i = 0; i < count; ++i) {
        int c = keys[i];
        // A CR inside pasted (non-interactive) text ends the line as Enter does.
        if (c == '\r' && !interactive)
            c = LD_KEY_ENTER;
        // After Ctrl+V the next key skips EditControl and is stored as it is, so a control byte
        // can be put into the line.
        if (ld.quotenext) {
            ld.quotenext = false;
        } else if (EditControl(ld, c, echo)) {
            continue;
        }
        // Only the low byte is kept, so a special key such as LD_KEY_ENTER (269) is stored as 13.
        Append(ld, static_cast<unsigned char>(c & 0xFF));
        if (echo)
            EchoChar(ld, static_cast<unsigned char>(c & 0xFF));
    }
}

void SendUnedited(LineDiscipline& ld, const char* data, const int* keys, int count, bool echo)
{
    // The echo shows the raw low bytes, with no ^X forms.
    if (echo)
        for (int i = 0; i < count; ++i) {
            char b = static_cast<char>(keys[i] & 0xFF);
            Echo(ld, &b, 1);
        }
    const bool telnetKey = ld.cfg && ld.cfg->TelnetKey;
    // A lone special key on a telnet connection may become a telnet special. Enter sends the
    // end-of-line special when TelnetRet is set, and Backspace, Delete, Ctrl+C and Ctrl+Z send
    // theirs when TelnetKey is set. Otherwise the key falls through to plain bytes.
    if (count == 1 && keys[0] >= LD_KEY_SPECIAL && ld.protocol == 1) {
        switch (keys[0]) {
        case LD_KEY_ENTER:
            if (ld.cfg && ld.cfg->TelnetRet)
                Special(ld, TS_EOL);
            else
                Backend(ld, "\r", 1);
            return;
        case LD_KEY_BACKSPACE:
        case LD_KEY_DELETE:
            if (telnetKey) {
                Special(ld, TS_EC);
                return;
            }
            break;
        case LD_KEY_SPECIAL + CTRL_C:
            if (telnetKey) {
                Special(ld, TS_IP);
                return;
            }
            break;
        case LD_KEY_SPECIAL + CTRL_Z:
            if (telnetKey) {
                Special(ld, TS_SUSP);
                return;
            }
            break;
        }
    }
    std::vector<char> bytes(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        bytes[static_cast<size_t>(i)] = data ? data[i] : static_cast<char>(keys[i] & 0xFF);
    Backend(ld, bytes.data(), count);
}

bool Option(const LineDiscipline& ld, int setting, int option)
{
    // A setting of 0 forces the option on and 1 forces it off. Any other value (2 when there is no
    // cfg) follows the backend's negotiation or the terminal's own request.
    if (setting == 0)
        return true;
    if (setting == 1)
        return false;
    bool backend = ld.backend && ld.backend->QueryLineOption && ld.backend->QueryLineOption(ld.backendHandle, option);
    return backend || (ld.term && ld.term->TerminalAsks(option));
}

} // namespace

bool ldisc_echoing(const LineDiscipline& ld)
{
    return Option(ld, ld.cfg ? ld.cfg->LocalEcho : 2, LD_ECHO);
}

bool ldisc_editing(const LineDiscipline& ld)
{
    return Option(ld, ld.cfg ? ld.cfg->LocalEdit : 2, LD_EDIT);
}

void ldisc_create(LineDiscipline& ld, LdiscTerminal* term, const BackendOps* backend, void* handle,
                  const SessionConfig* cfg, TermSession* session)
{
    ld.term = term;
    ld.backend = backend;
    ld.backendHandle = handle;
    ld.cfg = cfg;
    ld.session = session;
    // Only Protocol 1 is telnet and other values are raw; a missing cfg defaults to telnet.
    ld.protocol = cfg ? (cfg->Protocol == 1 ? 1 : 0) : 1;
    ld.buflen = 0;
    ld.quotenext = false;
    if (backend && backend->SetLineDiscipline)
        backend->SetLineDiscipline(handle, &ld);
}

void ldisc_free(LineDiscipline& ld)
{
    // Clears the backend's pointer to the record before the record is emptied.
    if (ld.backend && ld.backend->SetLineDiscipline)
        ld.backend->SetLineDiscipline(ld.backendHandle, nullptr);
    // mem_free ignores null, so a record that never buffered a line frees without harm.
    mem_free(ld.buf);
    ld.buf = nullptr;
    ld.buflen = ld.bufsize = 0;
    ld.backend = nullptr;
    ld.term = nullptr;
}

void ldisc_send(LineDiscipline& ld, const char* data, int length, bool interactive)
{
    const bool echo = ldisc_echoing(ld);
    const bool edit = ldisc_editing(ld);
    // A zero length sends nothing and only reports the current echo and edit state to the session.
    if (length == 0) {
        if (ld.session)
            ld.session->EchoEditChanged(echo, edit);
        return;
    }
    if (ld.session)
        ld.session->KeyPressed();
    std::vector<int> keys;
    // A negative length marks a zero-terminated special-key string. Each byte gets LD_KEY_SPECIAL
    // added, e.g. "\r" becomes 269, LD_KEY_ENTER.
    const bool special = length < 0;
    if (special)
        length = static_cast<int>(std::strlen(data));
    keys.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        keys.push_back(static_cast<unsigned char>(data[i]) + (special ? LD_KEY_SPECIAL : 0));
    if (edit)
        SendEdited(ld, keys.data(), length, interactive, echo);
    else
        SendUnedited(ld, special ? nullptr : data, keys.data(), length, echo);
}

void ldisc_send_direct(LineDiscipline& ld, const char* data, int length)
{
    Backend(ld, data, length);
}

void ldisc_send_codepage(LineDiscipline& ld, int codePage, const char* data, int length, bool interactive)
{
    if (codePage < 0) {
        ldisc_send(ld, data, length, interactive);
        return;
    }
    if (length <= 0)
        return;
    const TermCodePages& sys = ld.sys ? *ld.sys : term_system_codepages();
    // A multibyte text of length bytes decodes to at most length UTF-16 units, so length + 1 units
    // leave room.
    std::vector<termwchar> wide(static_cast<size_t>(length) + 1);
    int n = sys.MultiByteToWide(codePage, false, false, data, length, wide.data(), length + 1);
    if (n > 0)
        ldisc_send_wide(ld, wide.data(), n, interactive);
}

void ldisc_send_wide(LineDiscipline& ld, const termwchar* text, int count, bool interactive)
{
    if (count <= 0)
        return;
    // UTF-8 needs up to 3 bytes per UTF-16 unit, hence count * 3 + 1.
    std::vector<char> out(static_cast<size_t>(count) * 3 + 1);
    int n = 0;
    if (Utf8(ld)) {
        for (int i = 0; i < count; ++i) {
            unsigned c = text[i];
            if (c < 0x80) {
                out[n++] = static_cast<char>(c);
            } else if (c < 0x800) {
                out[n++] = static_cast<char>(0xC0 | (c >> 6));
                out[n++] = static_cast<char>(0x80 | (c & 0x3F));
            } else if (c >= 0xD800 && c < 0xE000) {
                out[n++] = '.';
            } else {
                out[n++] = static_cast<char>(0xE0 | (c >> 12));
                out[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out[n++] = static_cast<char>(0x80 | (c & 0x3F));
            }
        }
    } else {
        const TermCodePages& sys = ld.sys ? *ld.sys : term_system_codepages();
        int cp = ld.tables ? ld.tables->lineCodePage : sys.AnsiCodePage();
        // A line code page of 0 or below, or at CP_TERM_OWN_TABLE and above, falls back to the
        // system ANSI code page. The conversion also gets the tables' reverse table when tables
        // exist.
        if (cp <= 0 || cp >= CP_TERM_OWN_TABLE)
            cp = sys.AnsiCodePage();
        n = cp_wide_to_mb(sys, cp, text, count, out.data(), count * 2, nullptr, ld.tables ? ld.tables->reverse : nullptr);
    }
    if (n > 0)
        ldisc_send(ld, out.data(), n, interactive);
}
