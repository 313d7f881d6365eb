// The Windows side of the vttest run: a console program that feeds the core what vttest writes,
// sends back the core's replies, grants the size requests, types menu choices through the line
// discipline and dumps the screen on request. tests/term_core/vttest_driver.py is the other side.
//
// Frames on stdin and stdout: one type byte, a 4-byte little-endian length, the payload.
//   in:  'D' bytes from the host, 'K' keys to type, 'S' dump the screen, 'Q' end
//   out: 'R' bytes for the host, 'Z' new size "cols rows", 'S' the screen as JSON
#include "manager/telnet/core/TelnetTerminal.h"
#include "manager/telnet/core/BackendOps.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/core/TermSession.h"
#include "manager/telnet/settings/SessionSettings.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

HANDLE g_in;
HANDLE g_out;

bool ReadAll(void* buffer, DWORD length)
{
    char* p = static_cast<char*>(buffer);
    while (length > 0) {
        DWORD got = 0;
        if (!ReadFile(g_in, p, length, &got, nullptr) || got == 0)
            return false;
        p += got;
        length -= got;
    }
    return true;
}

void WriteFrame(char type, const std::string& payload)
{
    std::string frame(1, type);
    const unsigned length = static_cast<unsigned>(payload.size());
    for (int i = 0; i < 4; ++i)
        frame += static_cast<char>((length >> (8 * i)) & 0xFF);
    frame += payload;
    DWORD done = 0;
    WriteFile(g_out, frame.data(), static_cast<DWORD>(frame.size()), &done, nullptr);
}

int Send(void*, const char* data, int length)
{
    WriteFrame('R', std::string(data, static_cast<size_t>(length)));
    return 0;
}

int NoOption(void*, int) { return 0; }

const BackendOps kBackend = {
    nullptr, nullptr, nullptr, Send, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, NoOption, nullptr, nullptr, nullptr,
};

class HostSession : public TermSession {
public:
    CTelnetTerminal* term = nullptr;
    void RequestResize(int columns, int rows) override
    {
        if (!term || columns < 1 || rows < 1 || columns > 400 || rows > 200)
            return;
        term->Resize(rows, columns, term->State()->savelines);
        WriteFrame('Z', std::to_string(columns) + " " + std::to_string(rows));
    }
};

void JsonChar(std::string& out, unsigned char c)
{
    if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
        out += '?';
    } else {
        out += static_cast<char>(c);
    }
}

// Rows as text (a cell of the line-drawing set shows its byte, other non-ASCII characters "?"),
// a flag digit per cell (1 bold, 2 underline, 4 reverse, 8 blink), the set of each cell ("." plain,
// "g" line drawing) and each row's line mode.
std::string DumpScreen(CTelnetTerminal& term)
{
    const TermState& st = *term.State();
    std::string rows = "[", attrs = "[", sets = "[", modes = "[";
    for (int y = 0; y < st.rows; ++y) {
        unsigned* line = term.Line(y);
        rows += y ? ",\"" : "\"";
        attrs += y ? ",\"" : "\"";
        sets += y ? ",\"" : "\"";
        for (int x = 0; x < st.cols; ++x) {
            const unsigned cell = line[x + 1];
            const unsigned c = cell & TCELL_CHAR;
            const bool byteSet = c >= 0xD800 && c < 0xDC00;
            JsonChar(rows, static_cast<unsigned char>(byteSet ? (c & 0xFF) : (c < 128 ? c : '?')));
            const int flags = ((cell & TCELL_BOLD) ? 1 : 0) | ((cell & TCELL_UNDER) ? 2 : 0) |
                              ((cell & TCELL_REVERSE) ? 4 : 0) | ((cell & TCELL_BLINK) ? 8 : 0);
            attrs += "0123456789abcdef"[flags];
            sets += (c & 0xFF00) == TCHAR_LINEDRW ? 'g' : '.';
        }
        rows += "\"";
        attrs += "\"";
        sets += "\"";
        modes += (y ? "," : "") + std::to_string((line[line[0] + 1] & TLATTR_MODE) >> 24);
    }
    char cursor[64];
    std::snprintf(cursor, sizeof cursor, "\"cursor\":[%d,%d],\"size\":[%d,%d]", st.curY, st.curX, st.rows, st.cols);
    return "{\"rows\":" + rows + "],\"attrs\":" + attrs + "],\"sets\":" + sets + "],\"modes\":" + modes + "]," +
           cursor + "}";
}

} // namespace

int main()
{
    g_in = GetStdHandle(STD_INPUT_HANDLE);
    g_out = GetStdHandle(STD_OUTPUT_HANDLE);
    SessionConfig cfg;
    session_config_defaults(&cfg);
    cfg.Protocol = 0;
    cfg.LocalEcho = 1;
    cfg.LocalEdit = 1;
    cfg.EraseToScrollback = 0;
    std::snprintf(cfg.LineCodePage, sizeof cfg.LineCodePage, "ISO-8859-1");
    const TermCodePagesWith sys(1252, 437);
    HostSession session;
    CTelnetTerminal term(&session);
    session.term = &term;
    term.Init(cfg, sys);
    CharacterTables tables;
    tables.fontCodePage = 1252;
    build_character_tables(term.State()->cfg, tables, sys);
    term.SetCharacterTables(&tables);
    term.Resize(24, 80, 200);
    LineDiscipline ld;
    ldisc_create(ld, &term, &kBackend, nullptr, &term.State()->cfg, &session);
    ld.tables = &tables;
    ld.sys = &sys;
    term.SetLineDiscipline(&ld);
    for (;;) {
        unsigned char header[5];
        if (!ReadAll(header, 5))
            break;
        const unsigned length = header[1] | (header[2] << 8) | (header[3] << 16) | (static_cast<unsigned>(header[4]) << 24);
        std::string payload(length, '\0');
        if (length > 0 && !ReadAll(&payload[0], length))
            break;
        if (header[0] == 'D')
            term.Data(payload.data(), static_cast<int>(payload.size()));
        else if (header[0] == 'K')
            ldisc_send(ld, payload.data(), static_cast<int>(payload.size()), true);
        else if (header[0] == 'S')
            WriteFrame('S', DumpScreen(term));
        else if (header[0] == 'Q')
            break;
    }
    ldisc_free(ld);
    return 0;
}
