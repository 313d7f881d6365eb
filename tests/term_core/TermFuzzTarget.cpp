/*
 * Turns one fuzz input into a terminal run. Bytes 3 and 4 fill the settings, and bytes 0 to 2 give
 * the first size. Bit 0x40 of byte 4 also picks a Korean system with a double-byte font. The rest
 * is fed in chunks split at 0xFF 0x00 pairs. After each chunk, the two bytes past the pair resize,
 * select, copy and scroll, and the model's invariants are checked after both steps. FuzzSession
 * answers the front-end calls that these paths make.
 */
#include "tests/term_core/TermFuzzTarget.h"

#include "manager/telnet/core/TelnetTerminal.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/core/TermSession.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Picked by bits 3 to 5 of byte 4, so any of the eight can be combined with bits 6 and 7.
const char* const kLineCodePages[] = {"", "UTF-8", "ISO-8859-1", "KOI8-U", "CP437", "Win1252", "VSCII", "CP620"};

class FuzzSession : public TermSession {
public:
    // The title holds a control byte and a byte above 0x7F, so title reports carry bytes outside
    // printable ASCII.
    const char* GetTitleText(bool) override { return "ti\x01tle\x9b"; }
    void* PrintJobStart(const char*) override { return this; }
    void WriteClipboard(const unsigned short* text, int count, bool) override
    {
        // Touches each of the count units, so the whole copied range is read.
        for (int i = 0; i < count; ++i)
            sum += text[i];
    }
    unsigned sum = 0;
};

void Configure(SessionConfig& cfg, const uint8_t* p)
{
    // Zeroing first makes every field not set below the same for each input.
    std::memset(&cfg, 0, sizeof cfg);
    cfg.Protocol = 1;
    cfg.AutoWrapMode = p[3] & 1;
    cfg.DECOriginMode = (p[3] >> 1) & 1;
    cfg.BCE = (p[3] >> 2) & 1;
    cfg.LFImpliesCR = (p[3] >> 3) & 1;
    cfg.NoRemoteCharset = (p[3] >> 4) & 1;
    cfg.NoAltScreen = (p[3] >> 5) & 1;
    cfg.EraseToScrollback = (p[3] >> 6) & 1;
    cfg.NoRemoteQTitle = (p[3] >> 7) & 1;
    // For example, p[4] = 0x4B (75) gives mode 75 % 5 = 0 and code page index (75 >> 3) % 8 = 1,
    // with bit 0x40 set and no printer.
    cfg.FontVTMode = p[4] % 5;
    std::snprintf(cfg.LineCodePage, sizeof cfg.LineCodePage, "%s", kLineCodePages[(p[4] >> 3) % 8]);
    std::snprintf(cfg.Answerback, sizeof cfg.Answerback, "Hollix^M");
    std::snprintf(cfg.Printer, sizeof cfg.Printer, "%s", (p[4] & 0x80) ? "lp" : "");
    cfg.BellOverload = 1;
    cfg.BellOverloadN = 5;
    cfg.BellOverloadT = 2000;
    cfg.BellOverloadS = 5000;
    cfg.ScrollbackLines = 1000;
    for (int i = 0; i < 256; ++i)
        cfg.Wordness[i] = static_cast<short>(i < 128 && std::isalnum(i) ? 2 : 1);
}

} // namespace

std::string TermFuzzOne(const uint8_t* data, size_t size)
{
    // Fewer than five bytes can't fill the settings and size bytes, so such inputs pass unchecked.
    if (size < 5)
        return std::string();
    SessionConfig cfg;
    Configure(cfg, data);
    FuzzSession session;
    const TermCodePagesWith sys(data[4] & 0x40 ? 949 : 1252, 437);
    CTelnetTerminal term(&session);
    term.Init(cfg, sys);
    // With the Korean system, a double-byte screen font as a Korean session has.
    CharacterTables font;
    if (data[4] & 0x40) {
        font.fontCodePage = 949;
        font.doubleByteFont = 1;
        build_character_tables(term.State()->cfg, font, sys);
        term.SetCharacterTables(&font);
    }
    // For example, bytes 0x41, 0xA0, 0x0B give 65 % 64 + 1 = 2 rows, 160 % 160 + 1 = 1 column and
    // 11 % 8 * 25 = 75 scrollback lines.
    term.Resize(1 + data[0] % 64, 1 + data[1] % 160, (data[2] % 8) * 25);
    size_t pos = 5;
    while (pos < size) {
        // A chunk runs to the next 0xFF 0x00 pair, so inputs can also carry resizes.
        size_t end = pos;
        // A lone 0xFF as the last byte stays in the chunk, as no 0x00 can follow it.
        while (end < size && !(data[end] == 0xFF && end + 1 < size && data[end + 1] == 0))
            ++end;
        term.Data(reinterpret_cast<const char*>(data + pos), static_cast<int>(end - pos));
        std::string why = term.CheckInvariants();
        if (!why.empty())
            return why;
        // Bytes end and end + 1 are the pair; both bytes after it must exist before they steer the
        // resize and the selection.
        if (end + 3 < size) {
            term.Resize(1 + data[end + 2] % 64, 1 + data[end + 3] % 160, data[end + 2] % 4 * 50);
            TermPos a, b;
            // y runs from 0 down to -19 and x up to 99 or 199, so the ends can lie outside the
            // screen's rows and columns.
            a.y = -(data[end + 3] % 20);
            a.x = data[end + 2] % 100;
            b.y = a.y + data[end + 2] % 30;
            b.x = data[end + 3] % 200;
            term.SelectRange(a, b, data[end + 2] & 1, data[end + 3] % 3);
            term.CopySelection(term.State()->selStart, term.State()->selEnd, term.State()->selRect, false);
            // data[end + 2] % 3 - 1 gives -1, 0 or 1; data[end + 3] - 128 gives a signed amount
            // from -128 to 127.
            term.ScrollView(data[end + 2] % 3 - 1, data[end + 3] - 128);
            why = term.CheckInvariants();
            if (!why.empty())
                return why;
        }
        // Skips the pair and its two bytes; when no pair was found, pos lands past size and the
        // loop ends.
        pos = end + 4;
    }
    return std::string();
}
