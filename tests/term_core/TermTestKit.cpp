/*
 * Builds test doubles for the terminal core. RecordingSession logs each front-end request as a
 * formatted text line, counts beeps and print jobs, and keeps clipboard and printed bytes.
 * RecordingBackend, reached through the kOps table of plain functions, collects sent bytes and
 * special codes and answers line-option queries. TermFixture loads default settings on
 * construction. Start, which must precede Feed, Cell, Text and UseFont, creates and sizes the
 * terminal and attaches a line discipline. Row and Text read a line's cells back as strings for
 * assertions.
 */
#include "tests/term_core/TermTestKit.h"

#include <cstdio>

namespace termtest {

namespace {

// Formats up to four ints into a 128-byte buffer; arguments the format doesn't use are ignored, so
// every caller shares one helper, and longer results are cut at 127 characters.
std::string Format(const char* fmt, int a, int b = 0, int c = 0, int d = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, fmt, a, b, c, d);
    return text;
}

// Each callback treats its handle as the RecordingBackend that Start hands to ldisc_create.
RecordingBackend* Rec(void* handle) { return static_cast<RecordingBackend*>(handle); }

int Send(void* h, const char* data, int length)
{
    Rec(h)->sent.append(data, static_cast<size_t>(length));
    return 0;
}
void SendSpecial(void* h, int code) { Rec(h)->specials.push_back(code); }
// Reports echo for LD_ECHO and the edit flag for any other option.
int Query(void* h, int option) { return option == LD_ECHO ? Rec(h)->echo : Rec(h)->edit; }
void SetLd(void*, void*) {}

} // namespace

// A positional initialiser: Send, SendSpecial, Query and SetLd sit in the slots the BackendOps
// declaration gives them, and the rest are null.
const BackendOps RecordingBackend::kOps = {
    nullptr, nullptr, nullptr, Send, nullptr, nullptr, SendSpecial, nullptr,
    nullptr, nullptr, nullptr, Query, SetLd, nullptr, nullptr,
};

void RecordingSession::Beep(int mode)
{
    ++beeps;
    calls.push_back(Format("Beep %d", mode));
}
void RecordingSession::SetPaletteEntry(int i, int r, int g, int b) { calls.push_back(Format("Palette %d %d %d %d", i, r, g, b)); }
void RecordingSession::SetIconic(bool on) { calls.push_back(Format("SetIconic %d", on)); }
void RecordingSession::SetZoomed(bool on) { calls.push_back(Format("SetZoomed %d", on)); }
void RecordingSession::SetZOrder(bool top) { calls.push_back(Format("SetZOrder %d", top)); }
void RecordingSession::MoveWindow(int x, int y) { calls.push_back(Format("MoveWindow %d %d", x, y)); }
void RecordingSession::RequestResize(int cols, int rows) { calls.push_back(Format("RequestResize %d %d", cols, rows)); }
void RecordingSession::SetRawMouse(bool on) { calls.push_back(Format("SetRawMouse %d", on)); }

void RecordingSession::WriteClipboard(const unsigned short* text, int count, bool mustDeselect)
{
    (void)mustDeselect;
    // mustDeselect is ignored; the copy keeps exactly count units.
    clipboard.assign(text, text + count);
}

// Hands out a pointer into clipboardIn that stays valid until a test changes that vector; it
// reports success even when the vector is empty and count is 0.
bool RecordingSession::GetClipboardText(const unsigned short** text, int* count)
{
    *text = clipboardIn.data();
    *count = static_cast<int>(clipboardIn.size());
    return true;
}

void* RecordingSession::PrintJobStart(const char* printer)
{
    ++printJobs;
    calls.push_back(std::string("PrintJobStart ") + printer);
    // The call is logged and counted even when printerFails makes it return no job.
    return printerFails ? nullptr : this;
}
void RecordingSession::PrintJobWrite(void*, const void* data, int length)
{
    printed.append(static_cast<const char*>(data), static_cast<size_t>(length));
}
void RecordingSession::PrintJobEnd(void*) { calls.push_back("PrintJobEnd"); }

// Prefix match: "Palette 1" also matches "Palette 12 ..."; a logged call shorter than the prefix
// never matches.
bool RecordingSession::Called(const std::string& prefix) const
{
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

TermFixture::TermFixture()
{
    session_config_defaults(&cfg);
    cfg.Protocol = 1;   // telnet, as every session sets it
}

TermFixture::~TermFixture()
{
    // The line discipline only exists after Start, so only then is it freed.
    if (started)
        ldisc_free(ld);
}

void TermFixture::Start(int rows, int cols, int savelines, const TermCodePages& sys)
{
    // Only the address of sys is kept, so the object passed must stay alive while the fixture is
    // used.
    this->sys = &sys;
    term.reset(new CTelnetTerminal(&session));
    term->Init(cfg, sys);
    term->Resize(rows, cols, savelines);
    // The line discipline gets the terminal's settings (State()->cfg), not the fixture's cfg.
    ldisc_create(ld, term.get(), &RecordingBackend::kOps, &backend, &term->State()->cfg, &session);
    // ld starts with the terminal's current tables; UseFont repoints both ld and the terminal, so
    // they keep using the same tables.
    ld.tables = term->State()->tables;
    ld.sys = &sys;
    term->SetLineDiscipline(&ld);
    started = true;
}

void TermFixture::UseFont(int codePage, bool doubleByte)
{
    // Needs Start first, since it dereferences sys and term.
    fontTables.fontCodePage = codePage;
    fontTables.doubleByteFont = doubleByte ? 1 : 0;
    build_character_tables(St().cfg, fontTables, *sys);
    term->SetCharacterTables(&fontTables);
    ld.tables = &fontTables;
}

namespace {

void AppendUtf8(std::string& out, unsigned c)
{
    // Encodes c as one to three UTF-8 bytes; for example, 0x263A gives 0xE2, 0x80 | 0x18 = 0x98
    // and 0x80 | 0x3A = 0xBA.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string TermFixture::Text(int y)
{
    std::string text;
    // Element 0 of the line holds its column count and the cells follow from element 1; a null
    // line gives an empty string.
    unsigned* line = term->Line(y);
    if (!line)
        return text;
    const CharacterTables& t = *St().tables;
    const int cols = static_cast<int>(line[0]);
    for (int x = 0; x < cols; ++x) {
        const unsigned c = line[x + 1] & TCELL_CHAR;
        // The right half of a wide character adds nothing, because its left half already produced
        // the text.
        if (term_is_right_half(c))
            continue;
        // The high byte picks the set: line-drawing and SCO cells give their raw byte, and other
        // non-plain sets are written as a code point.
        const unsigned set = c & 0xFF00;
        if (set == TCHAR_LINEDRW || set == TCHAR_SCOACS) {
            text += static_cast<char>(c & 0xFF);
            continue;
        }
        if (set != TCHAR_PLAIN) {
            AppendUtf8(text, c);
            continue;
        }
        char bytes[2] = {static_cast<char>(c & 0xFF), 0};
        int n = 1;
        // A plain lead byte followed by a DBCS trail cell is converted as one two-byte character.
        if (x + 1 < cols && ((line[x + 2] & 0xFF00) == TCHAR_DBCS_TRAIL)) {
            bytes[1] = static_cast<char>(line[x + 2] & 0xFF);
            n = 2;
        }
        // Conversion only happens with a double-byte font; otherwise cp stays 0 and every high
        // byte becomes '?'.
        const int cp = t.doubleByteFont ? t.fontCodePage : 0;
        termwchar units[4] = {};
        // ASCII passes through unchanged. A high byte with no code page, or one the conversion
        // rejects by returning 0, becomes '?'. Only the first converted unit is kept.
        if (static_cast<unsigned char>(bytes[0]) < 0x80 || cp == 0)
            units[0] = static_cast<unsigned char>(bytes[0]) < 0x80 ? static_cast<unsigned char>(bytes[0]) : '?';
        else if (sys->MultiByteToWide(cp, false, false, bytes, n, units, 4) == 0)
            units[0] = '?';
        AppendUtf8(text, units[0]);
    }
    // Trimming lets expected rows be written short, such as "ab#" for a line erased after the
    // cursor.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

void TermFixture::Feed(const std::string& bytes)
{
    term->Data(bytes.data(), static_cast<int>(bytes.size()));
}

unsigned TermFixture::Cell(int x, int y)
{
    unsigned* line = term->Line(y);
    // Gives the whole cell, character and attribute bits, or 0 for a missing line; x must lie
    // within the line's columns.
    return line ? line[x + 1] : 0;
}

unsigned TermFixture::LineAttr(int y)
{
    unsigned* line = term->Line(y);
    // The line's attribute word sits just after the last cell, at index cols + 1.
    return line ? line[line[0] + 1] : 0;
}

std::string TermFixture::Row(int y)
{
    std::string text;
    unsigned* line = term->Line(y);
    if (!line)
        return text;
    // Unlike Text, each cell gives exactly one byte: plain, DBCS trail and any code below 0x80
    // keep their low byte, and everything else is '?'.
    for (unsigned x = 1; x <= line[0]; ++x) {
        unsigned c = line[x] & TCELL_CHAR;
        if ((c & 0xFF00) == TCHAR_PLAIN || (c & 0xFF00) == TCHAR_DBCS_TRAIL || c < 0x80)
            text += static_cast<char>(c & 0xFF);
        else
            text += '?';
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace termtest
