// The escape-sequence interpreter: each received byte moves the state machine one step; the
// actions change the screen model, send replies and ask the session for window changes.
#include "manager/telnet/core/TelnetTerminal.h"

#include "manager/telnet/core/SessionLog.h"
#include "manager/telnet/core/TermSession.h"
#include "manager/telnet/core/TermString.h"
#include "manager/telnet/core/Tree234.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Byte hands C0 controls to Control only in the states below 5 (top, ESC, CSI and the first two
// OSC states); no state has the value 5.
enum {
    ST_TOP = 0,
    ST_ESC = 1,
    ST_CSI = 2,
    ST_OSC = 3,
    ST_OSC_W = 4,
    ST_OSC_P = 6,
    ST_OSC_STRING = 7,
    ST_OSC_MAYBE_ST = 8,
    ST_VT52_ESC = 9,
    ST_VT52_Y1 = 10,
    ST_VT52_Y2 = 11,
    ST_VT52_FG = 12,
    ST_VT52_BG = 13,
    ST_STRING = 14,         // DCS, SOS, PM or APC: swallowed up to its terminator
    ST_STRING_ESC = 15
};

// CAN and SUB abandon whatever sequence or string is in progress.
bool IsCancel(int c) { return c == 0x18 || c == 0x1A; }

const unsigned kReplacementMark = TCHAR_LINEDRW + 0x61;   // shown as a checkerboard

// A line's array holds its width in element 0 and its cells at 1 to width, and the line attributes
// sit just after the last cell.
unsigned& LineAttr(unsigned* line) { return line[line[0] + 1]; }

// ASCII value of a decoded character in a sequence: bytes of a character set count as the byte.
int SeqChar(unsigned ch)
{
    // Covers the plain, line-drawing, SCO and trail-byte ranges: '[' decoded as TCHAR_PLAIN | 0x5B
    // gives 0x5B, so a byte in a character set still ends a sequence.
    if (ch >= 0xD800 && ch < 0xDC00)
        return static_cast<int>(ch & 0xFF);
    return static_cast<int>(ch);
}

// Three bytes at most, enough for the characters Decode yields, which stay below 0x10000; 0xE9
// gives 0xC3 0xA9.
int Utf8Encode(unsigned c, char* out)
{
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
}

} // namespace

int CTelnetTerminal::Data(const char* data, int length)
{
    // Bytes are queued first, so a nested call made while Interpret runs (an echo coming back
    // through the line discipline, for example) only adds to the queue that the running loop
    // drains.
    if (length > 0)
        bytechain_add(&m_st->inbuf, data, length);
    if (!m_st->inInterp)
        Interpret();
    // Always 0: the queue is never reported as a backlog.
    return 0;
}

void CTelnetTerminal::EchoFromLineDiscipline(const char* data, int length)
{
    Data(data, length);
}

bool CTelnetTerminal::TerminalAsks(int option)
{
    // Any option other than LD_ECHO is read as the local-edit one.
    return option == LD_ECHO ? m_st->echoAsked : m_st->editAsked;
}

bool CTelnetTerminal::Utf8Mode()
{
    return IsUtf8();
}

void CTelnetTerminal::Interpret()
{
    TermState& st = *m_st;
    if (st.rows <= 0 || st.cols <= 0)
        return;     // kept until the first resize gives the screen a size
    st.inInterp = true;
    while (bytechain_size(&st.inbuf) > 0) {
        void* data;
        int length;
        // Each chunk is copied out and consumed before its bytes are handled, since handling them
        // can add to the same chain through a nested Data call.
        bytechain_prefix(&st.inbuf, &data, &length);
        unsigned char chunk[BYTECHAIN_BLOCK_SIZE];
        length = std::min(length, static_cast<int>(sizeof chunk));
        std::memcpy(chunk, data, static_cast<size_t>(length));
        bytechain_consume(&st.inbuf, length);
        for (int i = 0; i < length; ++i)
            Byte(chunk[i]);
    }
    st.inInterp = false;
    // Each finished batch flushes the log and lets the next batch retry a failed open.
    if (st.log)
        log_flush(*st.log);
}

int CTelnetTerminal::Arg(int i, int def) const
{
    // A zero argument and a missing one both read as the default: CSI 0 A moves up one row, just
    // as CSI A does.
    if (i >= m_st->nargs || m_st->args[i] == 0)
        return def;
    return m_st->args[i];
}

void CTelnetTerminal::Reply(const char* text, int length)
{
    // Replies are dropped when no line discipline is attached.
    if (m_st->ldisc && length > 0)
        ldisc_send_direct(*m_st->ldisc, text, length);
}

void CTelnetTerminal::LogChar(unsigned ch)
{
    TermState& st = *m_st;
    if (!st.log || st.log->logType != LOG_ASCII)
        return;
    char bytes[4];
    int n;
    // Characters of the internal sets (0xD800-0xDFFF) are logged as their low byte, the byte that
    // arrived; all others are logged as UTF-8.
    if (ch >= 0xD800 && ch < 0xE000) {
        bytes[0] = static_cast<char>(ch & 0xFF);
        n = 1;
    } else {
        n = Utf8Encode(ch, bytes);
    }
    log_traffic_bytes(*st.log, bytes, n, LOG_ASCII);
}

// Turns a byte into a character (true) or keeps collecting a UTF-8 sequence (false).
bool CTelnetTerminal::Decode(unsigned char c, unsigned* ch)
{
    TermState& st = *m_st;
    if (IsUtf8()) {
        if (st.utfState > 0) {
            if ((c & 0xC0) == 0x80) {
                // Each continuation byte adds six bits, and the character is complete when
                // utfState reaches 0.
                st.utfChar = (st.utfChar << 6) | (c & 0x3F);
                if (--st.utfState > 0)
                    return false;
                unsigned v = st.utfChar;
                // kMin, indexed by the sequence length, is the smallest value that needs that
                // length. An overlong form such as C0 80 decodes to 0, which is below kMin[2] =
                // 0x80, so it shows the mark.
                static const unsigned kMin[7] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
                // Surrogates, values past 0x10FFFF and FFFE/FFFF show the mark. Line and paragraph
                // separators become 0x85, which Byte then runs as the 8-bit control ESC E. The C1
                // range, which can arrive here only in a multi-byte form, shows U+FFFD. The
                // byte-order mark and the tag characters vanish, and anything past 0xFFFF shows
                // U+FFFD.
                if (v < kMin[st.utfSize] || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF || v == 0xFFFE || v == 0xFFFF)
                    v = kReplacementMark;
                else if (v == 0x2028 || v == 0x2029)
                    v = 0x85;
                else if (v < 0xA0)
                    v = 0xFFFD;
                else if (v == 0xFEFF || (v >= 0xE0000 && v <= 0xE007F))
                    return false;
                else if (v >= 0x10000)
                    v = 0xFFFD;
                *ch = v;
                return true;
            }
            // The broken sequence shows the mark; the byte that broke it is taken anew.
            st.utfState = 0;
            PrintChar(kReplacementMark);
        }
        if (c < 0x80) {
            *ch = c;
            return true;
        }
        // The lead byte gives the number of continuation bytes: 110xxxxx one, 1110xxxx two, on up
        // to 1111110x five. A stray continuation byte, 0xFE or 0xFF shows a lone mark.
        int more = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3
                 : (c & 0xFC) == 0xF8 ? 4 : (c & 0xFE) == 0xFC ? 5 : 0;
        if (more == 0) {
            *ch = kReplacementMark;
            return true;
        }
        st.utfState = more;
        st.utfSize = more + 1;
        // The lead byte keeps only its payload bits: for 0xE2, 0x7F >> 3 = 0x0F leaves 0x2.
        st.utfChar = c & (0x7Fu >> (more + 1));
        return false;
    }
    // In SCO mode (SGR 11 or 12) every byte except ESC, LF, CR and BS is a glyph of the SCO set,
    // and mode 2 lifts it into the upper half: 0x41 becomes glyph 0xC1.
    if (st.scoMode && c != 27 && c != '\n' && c != '\r' && c != '\b') {
        if (st.scoMode == 2)
            c |= 0x80;
        *ch = TCHAR_SCOACS | c;
        return true;
    }
    // controlTable holds 255 for the bytes that are not controls in the line code page.
    const unsigned char control = st.tables->controlTable[c];
    // Set 1 keeps controls and sends every other byte, ASCII letters included, to the line-drawing
    // set. Set 2 sends every byte from space up to the SCO set. Set 3 differs from plain only in
    // '#', which takes a cell of the line-drawing set.
    switch (st.csetAttr[st.cset]) {
    case 1:
        *ch = control != 255 ? c : (TCHAR_LINEDRW | c);
        break;
    case 2:
        *ch = c >= 32 ? (TCHAR_SCOACS | c) : c;
        break;
    case 3:
        *ch = c == '#' ? (TCHAR_LINEDRW | 0x7D) : control != 255 ? c : (TCHAR_PLAIN | c);
        break;
    default:
        *ch = control != 255 ? c : (TCHAR_PLAIN | c);
        break;
    }
    return true;
}

void CTelnetTerminal::Byte(unsigned char c)
{
    TermState& st = *m_st;
    // Between sequences, with nothing to log raw: plain text of the line code page and the C0
    // controls (line ends above all) need no decoding.
    if (st.state == ST_TOP && !st.printing && !st.scoMode && (!st.log || st.log->logType != LOG_RAW)) {
        const bool control = st.tables->controlTable[c] != 255;
        if (!control && st.csetAttr[st.cset] == 0 && !IsUtf8()) {
            PlainByte(c);
            return;
        }
        // A C0 control skips decoding only when no UTF-8 sequence is half read, because Decode
        // must see it to break that sequence and show the mark; in a single-byte code page it must
        // also be a control in the table.
        if (c < 32 && st.utfState == 0 && (control || IsUtf8())) {
            Control(c);
            return;
        }
    }
    // Every byte that leaves the fast path is logged raw, including pass-through bytes and the
    // contents of strings.
    if (st.log)
        log_traffic(*st.log, c, LOG_RAW);
    // While printing, every byte goes to the printer buffer undecoded, until Printer finds the end
    // sequence.
    if (st.printing) {
        Printer(c);
        return;
    }
    // A string takes its bytes undecoded; only an abandoning ESC hands the next byte on.
    if (InString() && StringByte(c))
        return;
    unsigned ch = c;
    if (!Decode(c, &ch))
        return;
    const bool plainByte = st.state == ST_TOP && (ch & 0xFF00) == TCHAR_PLAIN;
    // A lead byte still waiting for its trail is shown alone once anything other than a top-level
    // plain byte arrives.
    if (st.dbcsLead && !plainByte)
        FlushLead();
    // CAN or SUB ends a sequence silently; at top level they fall through to Control, which
    // ignores them.
    if (st.state != ST_TOP && IsCancel(SeqChar(ch))) {
        st.state = ST_TOP;
        return;
    }
    // A palette setting cut short: the byte that cut it is taken as if none had started.
    if (st.state == ST_OSC_P && hex_digit_value(SeqChar(ch)) < 0)
        st.state = ST_TOP;
    // An OSC that never reached its text still ends at BEL, quietly.
    if ((st.state == ST_OSC || st.state == ST_OSC_W) && ch == 7) {
        st.state = ST_TOP;
        return;
    }
    // 8-bit controls only where decoding left a control in their place.
    if ((st.compat & TCOMPAT_VT220) && !st.vt52 && ch >= 0x80 && ch <= 0x9F) {
        // The C1 byte becomes ESC followed by its 7-bit form: 0x9B acts as ESC [ and 0x85 as ESC
        // E.
        unsigned follow = ch - 0x40;
        Control(27);
        st.state = ST_ESC;
        EscFinal(static_cast<int>(follow));
        return;
    }
    // With xterm compatibility, DEL moves the cursor back one cell (unless a wrap is pending) and,
    // unless NoDBackspace is set, erases the cell there and the next one; it is never printed.
    if (ch == 127 && (st.compat & TCOMPAT_XTERM)) {
        st.repeatChar = 0;
        if (st.curX > 0 && !st.wrapnext)
            --st.curX;
        if (!st.cfg.NoDBackspace) {
            unsigned* line = Line(st.curY);
            TermPos from{}, to{};
            from.y = to.y = st.curY;
            from.x = st.curX;
            to.x = std::min(st.curX + 2, st.cols);
            CheckSelection(from, to);
            CheckBoundary(st.curX, st.curY);
            CheckBoundary(to.x, st.curY);
            for (int x = st.curX; line && x < to.x; ++x)
                line[x + 1] = st.eraseChar;
        }
        return;
    }
    // In the states below 5, controls still act inside a sequence: a CR in the middle of ESC [ 1 0
    // H returns the cursor and collecting goes on, while an ESC starts the sequence over.
    if (st.state < 5 && (ch < 32 || ch == 127)) {
        Control(ch);
        return;
    }
    switch (st.state) {
    case ST_TOP:
        // Plain bytes go through PlainByte so that double-byte pairs can join; C1 values that
        // decoding left as characters are not printed.
        if (plainByte)
            PlainByte(static_cast<unsigned char>(ch & 0xFF));
        else if (ch >= 32 && ch != 127 && !(ch >= 0x80 && ch <= 0x9F))
            PrintChar(ch);
        return;
    case ST_ESC:
        EscFinal(SeqChar(ch));
        return;
    case ST_CSI: {
        int k = SeqChar(ch);
        if (k >= '0' && k <= '9') {
            if (st.nargs == 0)
                st.nargs = 1;
            // Digits past the 32nd argument are dropped, and each number stops at TERM_ARG_MAX:
            // 99999 is kept as 65535.
            if (st.nargs <= TERM_MAX_ARGS) {
                int& a = st.args[st.nargs - 1];
                a = std::min(a * 10 + (k - '0'), TERM_ARG_MAX);
            }
        } else if (k == ';') {
            if (st.nargs == 0)
                st.nargs = 1;
            // nargs can reach TERM_MAX_ARGS + 1 here, which leaves later digits nowhere to go; it
            // is clipped back before CsiFinal.
            if (st.nargs <= TERM_MAX_ARGS)
                ++st.nargs;
            if (st.nargs <= TERM_MAX_ARGS)
                st.args[st.nargs - 1] = 0;
        } else if (k < 64) {
            // A marker byte below '@': a first '?' sets query, any other first one becomes inter,
            // and a second marker of any kind spoils the sequence (inter -1), which CsiFinal then
            // ignores.
            if (st.markers++ > 0)
                st.inter = -1;
            else if (k == '?')
                st.query = 1;
            else
                st.inter = k;
        } else {
            // Any byte from '@' up is the final byte, and the state returns to top before the
            // action runs, so an action can start a new state of its own.
            st.state = ST_TOP;
            st.nargs = std::min(st.nargs, TERM_MAX_ARGS);
            CsiFinal(k);
        }
        return;
    }
    case ST_OSC:
    case ST_OSC_W:
    case ST_OSC_P:
        OscChar(SeqChar(ch));
        return;
    default:
        // The VT52 states take every byte, controls included, as the character they wait for.
        Vt52(SeqChar(ch));
        return;
    }
}

bool CTelnetTerminal::InString() const
{
    const int s = m_st->state;
    // True while OSC text is being collected or DCS, SOS, PM or APC is being swallowed, and after
    // an ESC inside either.
    return s == ST_OSC_STRING || s == ST_OSC_MAYBE_ST || s == ST_STRING || s == ST_STRING_ESC;
}

// The one-byte ST ends a string only where the line code page leaves 0x9C a control: in UTF-8 it is a
// continuation byte and in the Korean code page a trail byte, both inside a title's characters.
bool CTelnetTerminal::IsEightBitSt(unsigned char c) const
{
    const TermState& st = *m_st;
    return c == 0x9C && (st.compat & TCOMPAT_VT220) && !IsUtf8() && st.tables->controlTable[c] == c;
}

// One byte of an OSC or other control string. False when ESC and a byte other than a backslash abandoned the
// string: the state is then that after ESC and the caller takes the byte as its follower.
bool CTelnetTerminal::StringByte(unsigned char c)
{
    TermState& st = *m_st;
    const bool osc = st.state == ST_OSC_STRING || st.state == ST_OSC_MAYBE_ST;
    // After an ESC inside a string, a backslash completes ST. Any other byte abandons the string:
    // Control(27) enters the ESC state and the byte is handed back, so ESC [ inside a title starts
    // a CSI.
    if (st.state == ST_OSC_MAYBE_ST || st.state == ST_STRING_ESC) {
        if (c == '\\') {
            if (osc)
                CompleteOsc();
            st.state = ST_TOP;
            return true;
        }
        Control(27);
        return false;
    }
    if (IsCancel(c)) {
        st.state = ST_TOP;
        return true;
    }
    if (c == 27) {
        st.state = osc ? ST_OSC_MAYBE_ST : ST_STRING_ESC;
        return true;
    }
    // BEL ends only an OSC, while the one-byte ST ends both kinds.
    if ((osc && c == 7) || IsEightBitSt(c)) {
        if (osc)
            CompleteOsc();
        st.state = ST_TOP;
        return true;
    }
    // Line ends are no part of a title; everything else is kept up to the buffer's end.
    if (osc && c != '\n' && c != '\r' && st.oscLength < TERM_OSC_MAX)
        st.oscString[st.oscLength++] = static_cast<char>(c);
    return true;
}

void CTelnetTerminal::Control(unsigned ch)
{
    TermState& st = *m_st;
    // A pending lead byte is printed alone before the control acts, so it lands where the cursor
    // was.
    FlushLead();
    // Any control ends what REP repeats; a sequence's ESC keeps it until the sequence is known.
    if (ch != 27)
        st.repeatChar = 0;
    switch (ch) {
    case 5:
        // ENQ sends the answerback, where "^" and a character stand for a control: ^M gives 13 and
        // ^? gives DEL, while a "^" at the end is sent as it is.
        if (st.compat & TCOMPAT_ANSWERBACK) {
            std::string text;
            for (const char* p = st.cfg.Answerback; *p; ++p) {
                if (*p == '^' && p[1]) {
                    ++p;
                    text += static_cast<char>(*p == '?' ? 127 : (*p & 0x1F));
                } else {
                    text += *p;
                }
            }
            Reply(text);
        }
        return;
    case 7:
        Bell();
        return;
    case 8:
        // A pending wrap is cancelled without moving. At column 0 with wrap on, the cursor goes to
        // the end of the line above, and in row 0 it stays put.
        if (st.wrapnext)
            st.wrapnext = false;
        else if (st.curX == 0 && st.curY > 0 && st.wrap) {
            st.curX = st.cols - 1;
            --st.curY;
        } else if (st.curX > 0)
            --st.curX;
        return;
    case 9: {
        TermPos from{};
        from.y = st.curY;
        from.x = st.curX;
        unsigned* line = Line(st.curY);
        // A tab never goes past the last column, or past cols/2 - 1 on a double-width or
        // double-height line: with 80 columns such a line stops at 39.
        int limit = st.cols - 1;
        if (line && (LineAttr(line) & TLATTR_MODE) != 0)
            limit = st.cols / 2 - 1;
        limit = std::max(limit, 0);
        // The loop steps at least once, so a tab at a stop moves on to the next stop.
        do {
            ++st.curX;
        } while (st.curX < limit && !st.tabs[static_cast<size_t>(st.curX)]);
        st.curX = std::min(st.curX, limit);
        TermPos to{};
        to.y = st.curY;
        to.x = st.curX;
        CheckSelection(from, to);
        return;
    }
    case 10:
    case 11:
        Linefeed();
        // LF and VT also return to column 0 when LFImpliesCR is set or newline mode (mode 20) is
        // on.
        if (st.lfImpliesCr || st.newlineMode)
            st.curX = 0;
        st.wrapnext = false;
        LogChar('\n');
        return;
    case 12:
        // With SCO ANSI compatibility, FF homes the cursor and clears the screen; otherwise it
        // acts as a line feed.
        if (st.compat & TCOMPAT_SCOANSI) {
            MoveCursor(0, 0, 0);
            EraseLots(false, true, true);
            return;
        }
        Control(10);
        return;
    case 13:
        st.curX = 0;
        st.wrapnext = false;
        LogChar('\r');
        return;
    case 14:
        st.cset = 1;
        return;
    case 15:
        st.cset = 0;
        return;
    case 27:
        // ESC starts a new sequence whatever came before it and resets the intermediate and the
        // OSC length.
        st.state = st.vt52 ? ST_VT52_ESC : ST_ESC;
        st.inter = 0;
        st.oscLength = 0;
        return;
    default:
        return;
    }
}

void CTelnetTerminal::Linefeed()
{
    TermState& st = *m_st;
    // At the bottom margin the region scrolls up one line instead of the cursor moving; below the
    // region the cursor moves down until the last row and no further.
    if (st.curY == st.marginB)
        Scroll(st.marginT, st.marginB, 1, true);
    else if (st.curY < st.rows - 1)
        ++st.curY;
    st.wrapnext = false;
    st.seenOutput = true;
}

void CTelnetTerminal::ReverseIndex()
{
    TermState& st = *m_st;
    // The mirror of Linefeed: at the top margin the region scrolls down one line.
    if (st.curY == st.marginT)
        Scroll(st.marginT, st.marginB, -1, true);
    else if (st.curY > 0)
        --st.curY;
    st.wrapnext = false;
}

void CTelnetTerminal::PrintChar(unsigned ch)
{
    int width = 1;
    // Characters of the internal sets (0xD800-0xDFFF) take one cell; others take the width
    // term_char_width gives, and an unknown width (negative) counts as one.
    if (ch < 0xD800 || ch >= 0xE000) {
        width = term_char_width(ch);
        if (width == 0)
            return;     // combining marks are not placed
        if (width < 0)
            width = 1;
    }
    // Kept for REP, with no trail byte.
    m_st->repeatChar = ch;
    m_st->repeatTrail = 0;
    PrintCells(ch, TCHAR_WIDE_RIGHT, width);
}

// A byte of the line code page in the plain set. A lead byte of a double-byte character waits for
// its trail byte, so that the two take two cells together, as a wide character does.
void CTelnetTerminal::PlainByte(unsigned char c)
{
    TermState& st = *m_st;
    if (st.dbcsLead) {
        const unsigned char lead = st.dbcsLead;
        st.dbcsLead = 0;
        // A byte from 0x40 up completes the pair. A lower byte cannot be a trail byte, so the lead
        // is printed alone and the byte is taken afresh. On a one-column screen the pair takes a
        // single cell.
        if (c >= 0x40) {
            st.repeatChar = TCHAR_PLAIN | lead;
            st.repeatTrail = TCHAR_DBCS_TRAIL | c;
            PrintCells(TCHAR_PLAIN | lead, TCHAR_DBCS_TRAIL | c, st.cols < 2 ? 1 : 2);
            return;
        }
        PrintChar(TCHAR_PLAIN | lead);
    }
    // A lead byte prints nothing until the next byte arrives.
    if (st.tables->leadByte[c]) {
        st.dbcsLead = c;
        return;
    }
    PrintChar(TCHAR_PLAIN | c);
}

// A lead byte that no trail byte followed is shown alone.
void CTelnetTerminal::FlushLead()
{
    TermState& st = *m_st;
    if (!st.dbcsLead)
        return;
    const unsigned char lead = st.dbcsLead;
    st.dbcsLead = 0;
    PrintChar(TCHAR_PLAIN | lead);
}

// REP: the last printed character again, within what is left of the line.
void CTelnetTerminal::Repeat(int count)
{
    TermState& st = *m_st;
    const unsigned ch = st.repeatChar;
    const unsigned trail = st.repeatTrail;
    if (!ch)
        return;
    // A pair with a trail byte, or a wide character, takes two cells. The count is cut to the
    // whole characters that fit before the line's end: with 10 columns left a wide character
    // repeats at most 5 times, and with a wrap pending nothing is repeated.
    const int width = trail || ((ch < 0xD800 || ch >= 0xE000) && term_char_width(ch) == 2) ? 2 : 1;
    const int room = st.wrapnext ? 0 : st.cols - st.curX;
    count = std::min(count, room / width);
    for (int i = 0; i < count; ++i) {
        if (trail)
            PrintCells(ch, trail, width);
        else
            PrintChar(ch);
    }
}

// Places a character of one or two cells at the cursor: first is the left cell, second the right
// half of a two-cell one.
void CTelnetTerminal::PrintCells(unsigned first, unsigned second, int width)
{
    TermState& st = *m_st;
    // A two-cell character shrinks to one cell on a one-column screen.
    if (width == 2 && st.cols < 2)
        width = 1;
    // A pending wrap is carried out only now that a character has arrived: the line is marked as
    // wrapped and the cursor goes to the start of the next line.
    if (st.wrapnext && st.wrap) {
        unsigned* line = Line(st.curY);
        if (line)
            LineAttr(line) |= TLATTR_WRAPPED;
        Linefeed();
        st.curX = 0;
    }
    st.wrapnext = false;
    // A two-cell character cannot start in the last column. With wrap on, that cell is blanked,
    // the line is marked WRAPPED and WRAPPED2, and the character goes to the next line; with wrap
    // off it moves back to cols - 2.
    if (width == 2 && st.curX == st.cols - 1) {
        if (st.wrap) {
            unsigned* line = Line(st.curY);
            CheckBoundary(st.curX, st.curY);
            if (line) {
                line[st.curX + 1] = st.eraseChar;
                LineAttr(line) |= TLATTR_WRAPPED | TLATTR_WRAPPED2;
            }
            Linefeed();
            st.curX = 0;
        } else {
            st.curX = st.cols - 2;
        }
    }
    if (st.insert)
        InsertChars(width);
    if (st.selState) {
        TermPos from{}, to{};
        from.y = to.y = st.curY;
        from.x = st.curX;
        to.x = st.curX + width;
        CheckSelection(from, to);
    }
    unsigned* line = Line(st.curY);
    if (!line)
        return;
    CheckBoundaryIn(line, st.curX);
    CheckBoundaryIn(line, st.curX + width);
    // The cell takes the current attributes. A trail byte is logged as a byte of its own, but the
    // wide right-half marker is not logged.
    line[st.curX + 1] = (first & TCELL_CHAR) | st.curAttr;
    LogChar(first);
    if (width == 2) {
        ++st.curX;
        line[st.curX + 1] = (second & TCELL_CHAR) | st.curAttr;
        if (second != TCHAR_WIDE_RIGHT)
            LogChar(second);
    }
    st.seenOutput = true;
    // In the last column the cursor stays put and wrapnext records (only with wrap on) that the
    // next character wraps: with 80 columns, printing at x 79 leaves curX at 79.
    if (st.curX == st.cols - 1)
        st.wrapnext = st.wrap;
    else
        ++st.curX;
}

void CTelnetTerminal::FullReset()
{
    TermState& st = *m_st;
    // PowerOn restores the modes. The empty ldisc_send follows the echo and edit change, as
    // SetMode does, and a 132-column window asks to go back to 80; the compatibility level and the
    // DA reply return to their defaults.
    PowerOn(true);
    if (st.ldisc)
        ldisc_send(*st.ldisc, nullptr, 0, false);
    if (st.cols == 132 && st.session)
        st.session->RequestResize(80, st.rows);
    st.compat = TCOMPAT_ALL;
    std::snprintf(st.idReply, sizeof st.idReply, "\033[?6c");
    st.curX = st.curY = 0;
    st.wrapnext = false;
    Deselect();
}

// DECSTR, which tput init and reset send: the modes a program may have left behind go back to their
// settings, without touching the screen or the cursor's place.
void CTelnetTerminal::SoftReset()
{
    TermState& st = *m_st;
    st.cursorOn = true;
    st.insert = false;
    st.origin = false;
    st.wrap = st.cfg.AutoWrapMode != 0;
    st.wrapnext = false;
    st.appCursor = st.cfg.ApplicationCursorKeys != 0;
    st.appKeypad = st.cfg.ApplicationKeypad != 0;
    st.marginT = 0;
    st.marginB = st.rows - 1;
    st.cset = 0;
    st.csetAttr[0] = st.csetAttr[1] = 0;
    st.curAttr = st.defAttr;
    SetEraseChar();
    // Only the saved cursor of the screen being shown is reset.
    TermState::Saved& saved = st.altShown ? st.altSaved : st.saved;
    saved = TermState::Saved();
}

void CTelnetTerminal::EscFinal(int c)
{
    TermState& st = *m_st;
    // Every escape except the CSI opener ends what REP repeats.
    if (c != '[')
        st.repeatChar = 0;
    // Intermediate bytes 0x20-0x2F are collected; a second one spoils the sequence (inter -1), and
    // the final byte then ends it with no effect.
    if (c >= 32 && c <= 47) {
        st.inter = st.inter == 0 ? c : -1;
        return;
    }
    st.state = ST_TOP;
    const int inter = st.inter;
    st.inter = 0;
    if (inter == -1)
        return;
    if (inter == 0) {
        switch (c) {
        case '[':
            st.state = ST_CSI;
            st.nargs = 0;
            st.query = 0;
            st.inter = 0;
            st.markers = 0;
            st.args[0] = 0;     // later arguments are zeroed as ";" opens them
            return;
        case ']':
            st.state = ST_OSC;
            st.oscNumber = 0;
            st.oscW = false;
            st.oscLength = 0;
            return;
        case 'P':   // DCS
        case 'X':   // SOS
        case '^':   // PM
        case '_':   // APC
            // The body is swallowed by StringByte up to ST; unlike an OSC, BEL does not end it.
            st.state = ST_STRING;
            return;
        case '7': SaveCursor(true); return;
        case '8': SaveCursor(false); return;
        case '=': st.appKeypad = true; return;
        case '>': st.appKeypad = false; return;
        case 'D': Linefeed(); return;
        case 'E': Linefeed(); st.curX = 0; return;
        case 'H': st.tabs[static_cast<size_t>(st.curX)] = 1; return;
        case 'M': ReverseIndex(); return;
        // ESC Z is answered with the same idReply as CSI c.
        case 'Z': Reply(st.idReply, static_cast<int>(std::strlen(st.idReply))); return;
        case 'c': FullReset(); return;
        default: return;
        }
    }
    if (inter == '#') {
        switch (c) {
        // ESC # 8 fills the screen with E in the default attributes, clears the line attributes
        // and the margins, and homes the cursor.
        case '8':
            for (int y = 0; y < st.rows; ++y) {
                unsigned* line = Line(y);
                for (int x = 0; line && x < st.cols; ++x)
                    line[x + 1] = TATTR_DEFAULT | TCHAR_PLAIN | 'E';
                if (line)
                    LineAttr(line) = 0;
            }
            st.marginT = 0;
            st.marginB = st.rows - 1;
            MoveCursor(0, 0, 0);
            InvalidateDisplay();
            return;
        case '3': SetLineMode(TLATTR_TOP); return;
        case '4': SetLineMode(TLATTR_BOT); return;
        case '5': SetLineMode(0); return;
        case '6': SetLineMode(TLATTR_WIDE); return;
        default: return;
        }
    }
    // ESC ( and ESC ) choose the sets of G0 and G1. 0, A and B need VT100 compatibility while U
    // (SCO) does not, and NoRemoteCharset ignores them all.
    if (inter == '(' || inter == ')') {
        if (st.cfg.NoRemoteCharset)
            return;
        const int g = inter == '(' ? 0 : 1;
        switch (c) {
        case '0': if (st.compat & TCOMPAT_VT100) st.csetAttr[g] = 1; return;
        case 'A': if (st.compat & TCOMPAT_VT100) st.csetAttr[g] = 3; return;
        case 'B': if (st.compat & TCOMPAT_VT100) st.csetAttr[g] = 0; return;
        case 'U': st.csetAttr[g] = 2; return;
        default: return;
        }
    }
    if (inter == '%' && !st.cfg.NoRemoteCharset) {
        // ESC % G or ESC % 8 turns UTF-8 on and drops any half-read sequence; ESC % @ turns it
        // off, but only with xterm compatibility.
        if (c == 'G' || c == '8') {
            st.utf8 = true;
            st.utfState = 0;
        } else if (c == '@' && (st.compat & TCOMPAT_XTERM)) {
            st.utf8 = false;
        }
    }
}

void CTelnetTerminal::CsiFinal(int c)
{
    TermState& st = *m_st;
    const int inter = st.inter;
    // REP needs the character printed before this sequence, so it is set aside before being
    // cleared.
    const unsigned repeat = st.repeatChar;
    st.repeatChar = 0;
    if (inter == -1)
        return;
    if (st.query) {
        // Behind "?" only the DEC private modes mean anything; the rest is ignored whole.
        if (c == 'h' || c == 'l')
            SetModes(true, c == 'h');
        return;
    }
    const int n1 = Arg(0, 1);
    // With any intermediate, the final byte skips the switch and goes to the checks after it.
    switch (inter == 0 ? c : -1) {
    case '@':
        InsertChars(std::min(n1, st.cols));
        return;
    case 'A':
        // Counts are capped at the screen's size before the arithmetic: CSI 65535 A becomes a move
        // of rows lines.
        MoveCursor(st.curX, st.curY - std::min(n1, st.rows), 1);
        return;
    case 'B':
    case 'e':
        MoveCursor(st.curX, st.curY + std::min(n1, st.rows), 1);
        return;
    case 'C':
    case 'a':
        MoveCursor(st.curX + std::min(n1, st.cols), st.curY, 1);
        return;
    case 'D':
        MoveCursor(st.curX - std::min(n1, st.cols), st.curY, 1);
        return;
    case 'E':
        MoveCursor(0, st.curY + std::min(n1, st.rows), 1);
        return;
    case 'F':
        MoveCursor(0, st.curY - std::min(n1, st.rows), 1);
        return;
    case 'G':
    case '`':
        // Columns count from 1, and a 0 reads as 1 through Arg.
        MoveCursor(std::min(n1, st.cols) - 1, st.curY, 0);
        return;
    case 'd':
        MoveCursor(st.curX, (st.origin ? st.marginT : 0) + std::min(n1, st.rows) - 1, st.origin ? 2 : 0);
        return;
    case 'H':
    case 'f':
        // ESC [ 5 ; 10 H gives x 9 and y 4, plus marginT in origin mode.
        MoveCursor(std::min(Arg(1, 1), st.cols) - 1, (st.origin ? st.marginT : 0) + std::min(n1, st.rows) - 1,
                   st.origin ? 2 : 0);
        return;
    case 'J': {
        int i = Arg(0, 0);
        if (i == 3)
            ClearScrollback();  // what clear(1) asks for after clearing the screen
        if (i > 2)
            return;
        // i 0 erases from the cursor to the end, 1 from the start to the cursor, and 2 everything:
        // fromBegin is i != 0 and toEnd is i != 1.
        EraseLots(false, i != 0, i != 1);
        return;
    }
    case 'K': {
        int i = Arg(0, 0);
        if (i > 2)
            return;
        EraseLots(true, i != 0, i != 1);
        return;
    }
    case 'L':
    case 'M':
        // Lines are inserted or deleted only with the cursor inside the scroll region, from the
        // cursor row to the bottom margin, without feeding the scrollback.
        if (st.curY >= st.marginT && st.curY <= st.marginB)
            Scroll(st.curY, st.marginB, c == 'L' ? -std::min(n1, st.rows) : std::min(n1, st.rows), false);
        return;
    case 'P':
        // A negative count makes InsertChars delete characters at the cursor.
        InsertChars(-std::min(n1, st.cols));
        return;
    case 'S':
        Scroll(st.marginT, st.marginB, std::min(n1, st.rows), true);
        return;
    case 'T':
        Scroll(st.marginT, st.marginB, -std::min(n1, st.rows), true);
        return;
    case 'X': {
        // The erase stops at the line's end: n is at most cols - curX.
        const int n = std::min(n1, st.cols - st.curX);
        TermPos from{}, to{};
        from.y = to.y = st.curY;
        from.x = st.curX;
        to.x = st.curX + n;
        CheckSelection(from, to);
        CheckBoundary(st.curX, st.curY);
        CheckBoundary(st.curX + n, st.curY);
        unsigned* line = Line(st.curY);
        for (int x = st.curX; line && x < st.curX + n; ++x)
            line[x + 1] = st.eraseChar;
        return;
    }
    case 'Z': {
        int n = std::min(n1, st.cols);
        // Back tab: each count steps left to the previous stop, and column 0 stops it early.
        while (n-- > 0 && st.curX > 0) {
            do {
                --st.curX;
            } while (st.curX > 0 && !st.tabs[static_cast<size_t>(st.curX)]);
        }
        st.wrapnext = false;
        return;
    }
    case 'b':
        st.repeatChar = repeat;
        Repeat(std::min(n1, st.cols));
        st.repeatChar = 0;
        return;
    case 'c':
        Reply(st.idReply, static_cast<int>(std::strlen(st.idReply)));
        return;
    case 'g':
        if (Arg(0, 0) == 0)
            st.tabs[static_cast<size_t>(st.curX)] = 0;
        else if (Arg(0, 0) == 3)
            std::fill(st.tabs.begin(), st.tabs.end(), 0);
        return;
    case 'h':
    case 'l':
        SetModes(false, c == 'h');
        return;
    case 'i':
        // CSI 5 i starts pass-through only when a printer is named in the settings. A CSI 4 i seen
        // here finds no pass-through running, since during one Printer takes every byte.
        if (Arg(0, 0) == 5 && st.cfg.Printer[0])
            StartPrinting();
        else if (Arg(0, 0) == 4)
            StopPrinting();
        return;
    case 'm':
        Sgr();
        return;
    case 'n':
        if (Arg(0, 0) == 6) {
            char text[32];
            // Positions are reported from 1: curY 3 and curX 1 give ESC [ 4 ; 2 R.
            int n = std::snprintf(text, sizeof text, "\033[%d;%dR", st.curY + 1, st.curX + 1);
            Reply(text, n);
        } else if (Arg(0, 0) == 5) {
            Reply("\033[0n", 4);
        }
        return;
    case 'r': {
        // Missing arguments take the whole screen and the bottom is capped at the last row: CSI
        // 2;10 r gives margins 1 and 9.
        int top = Arg(0, 1) - 1;
        int bottom = std::min(Arg(1, st.rows), st.rows) - 1;
        if (top >= bottom)
            return;     // an empty or reversed region would scroll outside the screen
        st.marginT = top;
        st.marginB = bottom;
        // The cursor goes home, to the region's top in origin mode.
        MoveCursor(0, st.origin ? top : 0, 0);
        return;
    }
    case 's':
        SaveCursor(true);
        return;
    case 'u':
        SaveCursor(false);
        return;
    case 't':
        WindowOp();
        return;
    case 'x':
        // Argument 0 is answered with 2 and argument 1 with 3, in an otherwise fixed report;
        // larger arguments get no answer.
        if (Arg(0, 0) <= 1) {
            char text[40];
            int n = std::snprintf(text, sizeof text, "\033[%c;1;1;112;112;1;0x", Arg(0, 0) == 1 ? '3' : '2');
            Reply(text, n);
        }
        return;
    default:
        break;
    }
    if (inter == '>' && c == 'c' && (st.compat & TCOMPAT_XTERM)) {
        Reply("\033[>0;136;0c", 11);
        return;
    }
    if (inter == '!' && c == 'p') {
        SoftReset();
        return;
    }
    // Levels 61-65 set the compatibility. 61 removes the VT220 bit (8-bit controls among its uses)
    // and answers DA with ESC [ ? 6 c; the others name the level, so 64 gives ESC [ ? 64;1;2;6c.
    if (inter == '"' && c == 'p') {
        int level = Arg(0, 0);
        if (level < 61 || level > 65)
            return;
        st.compat = level == 61 ? (TCOMPAT_ALL & ~TCOMPAT_VT220) : TCOMPAT_ALL;
        if (level == 61)
            std::snprintf(st.idReply, sizeof st.idReply, "\033[?6c");
        else
            std::snprintf(st.idReply, sizeof st.idReply, "\033[?%d;1;2;6c", level);
    }
}

void CTelnetTerminal::SetModes(bool query, bool on)
{
    TermState& st = *m_st;
    // With no arguments a single mode 0 is passed on, which matches no case.
    for (int i = 0; i < std::max(st.nargs, 1); ++i)
        SetMode(i < st.nargs ? st.args[i] : 0, query, on);
}

void CTelnetTerminal::SetMode(int mode, bool query, bool on)
{
    TermState& st = *m_st;
    if (!query) {
        switch (mode) {
        case 4: st.insert = on; return;
        case 12:
            // Setting mode 12 withdraws the echo request and resetting it asks for echo; the empty
            // ldisc_send follows the change.
            st.echoAsked = !on;
            if (st.ldisc)
                ldisc_send(*st.ldisc, nullptr, 0, false);
            return;
        case 20: st.newlineMode = on; return;
        case 34: st.bigCursor = on; return;
        default: return;
        }
    }
    // Private modes need VT100 compatibility.
    if (!(st.compat & TCOMPAT_VT100))
        return;
    switch (mode) {
    case 1: st.appCursor = on; return;
    case 2:
        // Resetting mode 2 enters VT52 mode, while setting it does nothing; ESC < leaves VT52
        // mode.
        if (!on) {
            st.vt52 = true;
            st.vt52Bold = false;
        }
        return;
    case 3:
        // Asks for 132 or 80 columns unless NoRemoteResize is set, and either way clears the
        // screen, resets the margins and homes the cursor.
        if (st.session && !st.cfg.NoRemoteResize)
            st.session->RequestResize(on ? 132 : 80, st.rows);
        EraseLots(false, true, true);
        st.marginT = 0;
        st.marginB = st.rows - 1;
        MoveCursor(0, 0, 0);
        return;
    case 5:
        if (st.rvideo != on)
            InvalidateDisplay();
        st.rvideo = on;
        return;
    case 6:
        st.origin = on;
        MoveCursor(0, on ? st.marginT : 0, 0);
        return;
    // Turning wrap off also cancels a pending wrap.
    case 7: st.wrap = on; st.wrapnext = st.wrapnext && on; return;
    case 8: st.repeatOff = !on; return;
    case 10:
        st.editAsked = on;
        if (st.ldisc)
            ldisc_send(*st.ldisc, nullptr, 0, false);
        return;
    case 25: st.cursorOn = on; return;
    case 47:
    case 1047:
        // Modes 47 and 1047 switch screens without clearing and without saving the cursor.
        if (!st.cfg.NoAltScreen)
            SwapScreen(on ? 1 : 0, false, false);
        return;
    case 1048:
        SaveCursor(on);
        return;
    case 1049:
        if (st.cfg.NoAltScreen)
            return;
        // On entry the cursor is saved before the switch; on exit it is restored after switching
        // back. The saved cursor follows the screen shown, so both steps use the main screen's
        // copy.
        if (on) {
            SaveCursor(true);
            SwapScreen(1, true, true);
            EraseLots(false, true, true);
        } else {
            EraseLots(false, true, true);
            SwapScreen(0, false, true);
            SaveCursor(false);
        }
        return;
    case 1006:
        st.mouseSgr = on;
        return;
    case 1000:
    case 1002:
        if (st.cfg.NoMouseReporting)
            return;
        // 1000 gives mouseMode 1 and 1002 mouseMode 2; turning either one off ends reporting and
        // the raw mouse.
        st.mouseMode = on ? (mode == 1000 ? 1 : 2) : 0;
        if (st.session)
            st.session->SetRawMouse(on);
        return;
    default:
        return;
    }
}

// The count of arguments after an extended colour's 38, 48 or 58: its kind and the kind's values.
int CTelnetTerminal::ExtendedColourLength(int kindAt) const
{
    if (kindAt >= m_st->nargs)
        return 0;
    switch (m_st->args[kindAt]) {
    case 2: return 4;   // r, g, b
    case 3: return 4;   // c, m, y
    case 4: return 5;   // c, m, y, k
    case 5: return 2;   // palette index
    // An unknown kind skips only itself, and a missing kind skips nothing. 38;5;196;1 skips 5 and
    // 196 and still applies bold.
    default: return 1;
    }
}

void CTelnetTerminal::Sgr()
{
    TermState& st = *m_st;
    // An SGR with no arguments acts as SGR 0.
    const int count = std::max(st.nargs, 1);
    for (int i = 0; i < count; ++i) {
        const int a = i < st.nargs ? st.args[i] : 0;
        if (a == 38 || a == 48 || a == 58) {
            // Indexed and direct colours are not shown: their numbers must not read as attributes.
            i += ExtendedColourLength(i + 1);
            continue;
        }
        unsigned& attr = st.curAttr;
        auto setFg = [&](unsigned c) { attr = (attr & ~TCELL_FG) | (c << TCELL_FG_SHIFT); };
        auto setBg = [&](unsigned c) { attr = (attr & ~TCELL_BG) | (c << TCELL_BG_SHIFT); };
        // An attribute that the compatibility level forbids ends the whole list, and no later
        // arguments are applied.
        bool allowed = true;
        switch (a) {
        case 0: attr = st.defAttr; break;
        case 1: if ((allowed = (st.compat & TCOMPAT_VT100AVO) != 0)) attr |= TCELL_BOLD; break;
        case 4: if ((allowed = (st.compat & TCOMPAT_VT100AVO) != 0)) attr |= TCELL_UNDER; break;
        case 5: if ((allowed = (st.compat & TCOMPAT_VT100AVO) != 0)) attr |= TCELL_BLINK; break;
        case 6: if ((allowed = (st.compat & TCOMPAT_SCOANSI) != 0)) attr |= TCELL_BLINK; break;
        case 7: attr |= TCELL_REVERSE; break;
        case 10: case 11: case 12:
            if ((allowed = (st.compat & TCOMPAT_SCOANSI) != 0) && !st.cfg.NoRemoteCharset)
                st.scoMode = a - 10;
            break;
        case 21: if ((allowed = (st.compat & TCOMPAT_XTERM) != 0)) attr |= TCELL_UNDER; break;
        // 0x4010 is TCOMPAT_XTERM | TCOMPAT_VT220.
        case 22: if ((allowed = (st.compat & 0x4010) != 0)) attr &= ~TCELL_BOLD; break;
        case 24: if ((allowed = (st.compat & 0x4010) != 0)) attr &= ~TCELL_UNDER; break;
        case 25: if ((allowed = (st.compat & 0x4010) != 0)) attr &= ~TCELL_BLINK; break;
        case 27: if ((allowed = (st.compat & 0x4010) != 0)) attr &= ~TCELL_REVERSE; break;
        // 39 and 49 choose colours 8 and 9, the foreground and background that TATTR_DEFAULT
        // holds.
        case 39: setFg(8); break;
        case 49: setBg(9); break;
        default:
            // 90-97 and 100-107 take colours 16-23.
            if (a >= 30 && a <= 37)
                setFg(static_cast<unsigned>(a - 30));
            else if (a >= 40 && a <= 47)
                setBg(static_cast<unsigned>(a - 40));
            else if (a >= 90 && a <= 97)
                setFg(static_cast<unsigned>(a - 90 + 16));
            else if (a >= 100 && a <= 107)
                setBg(static_cast<unsigned>(a - 100 + 16));
            break;
        }
        if (!allowed)
            break;
    }
    // The erase character follows the new attributes.
    SetEraseChar();
}

void CTelnetTerminal::WindowOp()
{
    TermState& st = *m_st;
    TermSession* s = st.session;
    // Ignored without a session, and after a '?' or an intermediate.
    if (!s || st.query || st.inter)
        return;
    char text[64];
    int n;
    switch (Arg(0, 0)) {
    case 1: s->SetIconic(false); return;
    case 2: s->SetIconic(true); return;
    case 3: s->MoveWindow(Arg(1, 0), Arg(2, 0)); return;
    case 5: s->SetZOrder(true); return;
    case 6: s->SetZOrder(false); return;
    case 7: s->Refresh(); return;
    case 8:
        if (!st.cfg.NoRemoteResize && st.nargs >= 3)
            s->RequestResize(Arg(2, st.cols), Arg(1, st.rows));
        return;
    case 9:
        if (st.nargs >= 2)
            s->SetZoomed(Arg(1, 0) != 0);
        return;
    case 11:
        Reply(s->IsIconic() ? "\033[2t" : "\033[1t", 4);
        return;
    case 13: {
        int x, y;
        s->GetWindowPosition(&x, &y);
        n = std::snprintf(text, sizeof text, "\033[3;%d;%dt", x, y);
        Reply(text, n);
        return;
    }
    case 14: {
        int w, h;
        s->GetWindowPixels(&w, &h);
        // The report gives the height before the width.
        n = std::snprintf(text, sizeof text, "\033[4;%d;%dt", h, w);
        Reply(text, n);
        return;
    }
    case 18:
        n = std::snprintf(text, sizeof text, "\033[8;%d;%dt", st.rows, st.cols);
        Reply(text, n);
        return;
    case 20:
    case 21: {
        if (st.cfg.NoRemoteQTitle)
            return;
        const bool icon = Arg(0, 0) == 20;
        // The title came from the host: a control byte in it would become typed input.
        std::string reply = icon ? "\033]L" : "\033]l";
        for (const char* p = s->GetTitleText(icon); p && *p; ++p) {
            unsigned char b = static_cast<unsigned char>(*p);
            // C0 bytes, DEL and the 0x80-0x9F bytes that the line code page treats as controls are
            // dropped.
            if (b >= 32 && b != 127 && !(b >= 0x80 && b <= 0x9F && st.tables->controlTable[b] == b))
                reply += *p;
        }
        reply += "\033\\";
        Reply(reply);
        return;
    }
    default:
        return;
    }
}

void CTelnetTerminal::OscChar(int c)
{
    TermState& st = *m_st;
    switch (st.state) {
    // In the first OSC state, P starts a palette setting, R resets the palette, W starts a
    // word-class setting and digits build the number; any other byte, such as the ';', is consumed
    // and starts the text.
    case ST_OSC:
        st.oscW = false;
        if (c == 'P') {
            st.state = ST_OSC_P;
            st.oscLength = 0;
        } else if (c == 'R') {
            if (st.session)
                st.session->ResetPalette();
            st.state = ST_TOP;
        } else if (c == 'W') {
            st.state = ST_OSC_W;
            st.oscW = true;
        } else if (c >= '0' && c <= '9') {
            st.oscNumber = std::min(st.oscNumber * 10 + (c - '0'), TERM_ARG_MAX);
        } else {
            st.state = ST_OSC_STRING;
            st.oscLength = 0;
        }
        return;
    case ST_OSC_W:
        if (c >= '0' && c <= '9') {
            st.oscNumber = std::min(st.oscNumber * 10 + (c - '0'), TERM_ARG_MAX);
        } else {
            st.state = ST_OSC_STRING;
            st.oscLength = 0;
        }
        return;
    // ESC ] P takes seven hex digits, the entry and then three bytes, kept as digit values: P 1 ff
    // 00 00 sets entry 1 to 255, 0, 0.
    case ST_OSC_P: {
        int v = hex_digit_value(c);
        if (v < 0) {
            st.state = ST_TOP;
            return;
        }
        st.oscString[st.oscLength++] = static_cast<char>(v);
        if (st.oscLength < 7)
            return;
        auto byteAt = [&](int i) { return st.oscString[i] * 16 + st.oscString[i + 1]; };
        if (st.session)
            st.session->SetPaletteEntry(st.oscString[0], byteAt(1), byteAt(3), byteAt(5));
        st.state = ST_TOP;
        return;
    }
    default:
        return;
    }
}

void CTelnetTerminal::CompleteOsc()
{
    TermState& st = *m_st;
    // The W form gives each character of its text the word class in oscNumber: ESC ] W 2 ; abc ST
    // puts a, b and c in class 2.
    if (st.oscW) {
        for (int i = st.oscLength - 1; i >= 0; --i)
            st.wordness[static_cast<unsigned char>(st.oscString[i])] = static_cast<short>(st.oscNumber & 0xFFFF);
        return;
    }
    st.oscString[std::min(st.oscLength, static_cast<int>(TERM_OSC_MAX))] = 0;
    if (!st.session || st.cfg.NoRemoteWinTitle)
        return;
    // 0 sets both titles, 1 the icon title, and 2 or 21 the window title; other numbers are
    // dropped.
    switch (st.oscNumber) {
    case 0:
        st.session->SetIconTitle(st.oscString);
        st.session->SetWindowTitle(st.oscString);
        return;
    case 1:
        st.session->SetIconTitle(st.oscString);
        return;
    case 2:
    case 21:
        st.session->SetWindowTitle(st.oscString);
        return;
    default:
        return;
    }
}

void CTelnetTerminal::Vt52(int c)
{
    TermState& st = *m_st;
    st.repeatChar = 0;
    const int state = st.state;
    // The state is reset first, so each VT52 escape is one character long unless a case below sets
    // a follow-on state.
    st.state = ST_TOP;
    switch (state) {
    case ST_VT52_Y1:
        // ESC Y takes the row and then the column, each offset by 32: ESC Y ! " puts the cursor at
        // row 1, column 2.
        st.vt52Row = c - 32;
        st.state = ST_VT52_Y2;
        return;
    case ST_VT52_Y2:
        MoveCursor(c - 32, st.vt52Row, 0);
        return;
    case ST_VT52_FG:
    case ST_VT52_BG: {
        // Only the low four bits name a colour: 0-7 standard, 8-15 bright.
        unsigned colour = static_cast<unsigned>(c & 7) | ((c & 8) ? 16u : 0u);
        if (state == ST_VT52_FG)
            st.curAttr = (st.curAttr & ~TCELL_FG) | (colour << TCELL_FG_SHIFT);
        else
            st.curAttr = (st.curAttr & ~TCELL_BG) | (colour << TCELL_BG_SHIFT);
        SetEraseChar();
        return;
    }
    default:
        break;
    }
    switch (c) {
    case '<': st.vt52 = false; return;
    case '=': st.appKeypad = true; return;
    case '>': st.appKeypad = false; return;
    case 'A': MoveCursor(st.curX, st.curY - 1, 1); return;
    case 'B': MoveCursor(st.curX, st.curY + 1, 1); return;
    case 'C': MoveCursor(st.curX + 1, st.curY, 1); return;
    case 'D': MoveCursor(st.curX - 1, st.curY, 1); return;
    case 'E': MoveCursor(0, 0, 0); EraseLots(false, true, true); return;
    // F and G switch the current set to line drawing and back to plain.
    case 'F': st.csetAttr[st.cset] = 1; return;
    case 'G': st.csetAttr[st.cset] = 0; return;
    case 'H': MoveCursor(0, 0, 0); return;
    case 'I': ReverseIndex(); return;
    case 'J': EraseLots(false, false, true); return;
    case 'K': EraseLots(true, false, true); return;
    case 'L':
        if (st.curY >= st.marginT && st.curY <= st.marginB)
            Scroll(st.curY, st.marginB, -1, false);
        return;
    case 'M':
        if (st.curY >= st.marginT && st.curY <= st.marginB)
            Scroll(st.curY, st.marginB, 1, false);
        return;
    case 'Y': st.state = ST_VT52_Y1; return;
    case 'Z': Reply("\033/Z", 3); return;
    case 'b': st.state = ST_VT52_FG; return;
    case 'c': st.state = ST_VT52_BG; return;
    case 'd': EraseLots(false, true, false); return;
    case 'e': st.cursorOn = true; return;
    case 'f': st.cursorOn = false; return;
    case 'l': EraseLots(true, true, true); return;
    case 'o': EraseLots(true, true, false); return;
    case 'v': st.wrap = true; return;
    case 'w': st.wrap = false; st.wrapnext = false; return;
    default: return;
    }
}

void CTelnetTerminal::StartPrinting()
{
    TermState& st = *m_st;
    if (st.printing)
        return;
    bytechain_clear(&st.printerBuf);
    st.printMatch = 0;
    st.printJob = st.session ? st.session->PrintJobStart(st.cfg.Printer) : nullptr;
    // Without a job there is no pass-through: the output stays on the screen.
    st.printing = st.printJob != nullptr;
}

void CTelnetTerminal::StopPrinting()
{
    TermState& st = *m_st;
    // With no pass-through running, only the buffer is emptied.
    if (!st.printing && !st.printJob) {
        bytechain_clear(&st.printerBuf);
        return;
    }
    // Whatever is still held back goes to the job before it ends.
    while (bytechain_size(&st.printerBuf) > 0) {
        void* data;
        int length;
        bytechain_prefix(&st.printerBuf, &data, &length);
        if (st.printJob && st.session)
            st.session->PrintJobWrite(st.printJob, data, length);
        bytechain_consume(&st.printerBuf, length);
    }
    if (st.printJob && st.session)
        st.session->PrintJobEnd(st.printJob);
    st.printJob = nullptr;
    st.printing = false;
    st.printMatch = 0;
}

void CTelnetTerminal::Printer(unsigned char c)
{
    TermState& st = *m_st;
    bytechain_add(&st.printerBuf, &c, 1);
    // Watch for ESC [ 4 i or CSI 4 i, which end the pass-through.
    static const char kEnd7[] = "\033[4i";
    // A one-byte CSI counts as having matched both ESC and '['.
    if (c == 0x9B && (st.compat & TCOMPAT_VT220)) {
        st.printMatch = 2;
    } else if (c == 27) {
        st.printMatch = 1;
    } else if (st.printMatch > 0 && static_cast<char>(c) == kEnd7[st.printMatch]) {
        ++st.printMatch;
    } else {
        st.printMatch = 0;
    }
    if (st.printMatch == 4) {
        // Drop the terminating sequence (its 8-bit form is one byte shorter).
        ByteChain keep;
        bytechain_init(&keep);
        int size = bytechain_size(&st.printerBuf);
        int tail = 4;
        std::vector<char> all(static_cast<size_t>(size));
        bytechain_fetch(&st.printerBuf, all.data(), size);
        if (size >= 3 && static_cast<unsigned char>(all[static_cast<size_t>(size - 3)]) == 0x9B)
            tail = 3;
        bytechain_clear(&st.printerBuf);
        if (size > tail)
            bytechain_add(&st.printerBuf, all.data(), size - tail);
        StopPrinting();
        return;
    }
    // The last five bytes are held back, so a terminator split across calls is cut off before it
    // reaches the job.
    while (bytechain_size(&st.printerBuf) > 5) {
        void* data;
        int length;
        bytechain_prefix(&st.printerBuf, &data, &length);
        length = std::min(length, bytechain_size(&st.printerBuf) - 5);
        if (st.printJob && st.session)
            st.session->PrintJobWrite(st.printJob, data, length);
        bytechain_consume(&st.printerBuf, length);
    }
}

void CTelnetTerminal::Bell()
{
    TermState& st = *m_st;
    // Without a tick source every bell reads as time 0.
    const unsigned long now = st.tick ? st.tick() : 0;
    const unsigned long window = static_cast<unsigned long>(std::max(st.cfg.BellOverloadT, 0));
    // Times older than BellOverloadT ms are dropped from the front.
    while (!st.bellTimes.empty() && now - st.bellTimes.front() > window)
        st.bellTimes.erase(st.bellTimes.begin());
    // The overload ends once no bell has come for BellOverloadS ms; each bell, even a silenced
    // one, restarts that quiet period.
    if (st.bellOverloaded && now - st.lastBell >= static_cast<unsigned long>(std::max(st.cfg.BellOverloadS, 0))) {
        st.bellOverloaded = false;
        st.bellTimes.clear();
    }
    st.lastBell = now;
    if (st.bellOverloaded)
        return;
    // Only the last BellOverloadN times matter, so a flood keeps the list short.
    const size_t keep = static_cast<size_t>(std::min(std::max(st.cfg.BellOverloadN, 1), 1000));
    st.bellTimes.push_back(now);
    while (st.bellTimes.size() > keep)
        st.bellTimes.erase(st.bellTimes.begin());
    // With BellOverloadN 5 and BellOverloadT 2000, the fifth bell within 2 s is silenced and
    // starts the overload.
    if (st.cfg.BellOverload && static_cast<int>(st.bellTimes.size()) >= st.cfg.BellOverloadN) {
        st.bellOverloaded = true;
        return;
    }
    if (st.session)
        st.session->Beep(st.cfg.Beep);
    // Beep setting 2 also sets visualBell.
    if (st.cfg.Beep == 2)
        st.visualBell = true;
}
