#pragma once
// The terminal emulator of one session: screen, scrollback and alternate screen, the escape-sequence
// interpreter, selection and paste. It reaches its window only through TermSession, the backend only
// through the line discipline, and the system's code pages only through TermCodePages.

#include "manager/telnet/core/BackendOps.h"
#include "manager/telnet/core/ByteChain.h"
#include "manager/telnet/core/LineDiscipline.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/core/TermCharTables.h"

#include <memory>
#include <string>
#include <vector>

class LineStore;
struct LogContext;
class TermSession;

// Cell words.
enum : unsigned {
    TCELL_CHAR = 0x0000FFFFu,
    TCELL_FG = 0x001F0000u,
    TCELL_BG = 0x03E00000u,
    TCELL_COLOURS = 0x03FF0000u,
    TCELL_BOLD = 0x04000000u,
    TCELL_UNDER = 0x08000000u,
    TCELL_REVERSE = 0x10000000u,
    TCELL_BLINK = 0x20000000u,
    TCELL_FG_SHIFT = 16,
    TCELL_BG_SHIFT = 21,
    TATTR_DEFAULT = 0x01280000u,
    TCELL_BLANK = 0x0128D820u,
    TCELL_INVALID = 0x03FF0000u,
    TCHAR_PLAIN = 0xD800u,          // + byte of the line code page
    TCHAR_LINEDRW = 0xD900u,        // + byte of the line-drawing set
    TCHAR_SCOACS = 0xDA00u,         // + byte of the SCO set
    TCHAR_DBCS_TRAIL = 0xDB00u,     // + trail byte of a double-byte character of the line code page
    TCHAR_WIDE_RIGHT = 0xDFFFu,     // right half of a double-width character
    TLATTR_MODE = 0x03000000u,      // normal / wide / top / bottom
    TLATTR_WIDE = 0x01000000u,
    TLATTR_TOP = 0x02000000u,
    TLATTR_BOT = 0x03000000u,
    TLATTR_WRAPPED = 0x10000000u,
    TLATTR_WRAPPED2 = 0x20000000u,
};

// The right half of a two-cell character: a wide character's, or the trail byte of a double-byte one.
inline bool term_is_right_half(unsigned cell)
{
    const unsigned c = cell & TCELL_CHAR;
    return c == TCHAR_WIDE_RIGHT || (c & 0xFF00) == TCHAR_DBCS_TRAIL;
}

// Mouse buttons, their roles and actions.
enum {
    TMOUSE_LEFT = 1, TMOUSE_MIDDLE = 2, TMOUSE_RIGHT = 3, TMOUSE_WHEEL_UP = 7, TMOUSE_WHEEL_DOWN = 8,
    TMOUSE_NONE = 0, TMOUSE_SELECT = 4, TMOUSE_EXTEND = 5, TMOUSE_PASTE = 6,
    TMOUSE_CLICK = 1, TMOUSE_DOUBLE = 2, TMOUSE_TRIPLE = 3, TMOUSE_DRAG = 4, TMOUSE_RELEASE = 5,
};

// Compatibility bits.
enum {
    TCOMPAT_ANSWERBACK = 1,
    TCOMPAT_VT100 = 2,
    TCOMPAT_VT100AVO = 4,
    TCOMPAT_VT220 = 16,
    TCOMPAT_SCOANSI = 0x1000,
    TCOMPAT_XTERM = 0x4000,
    TCOMPAT_ALL = 65535
};

constexpr int TERM_MAX_ARGS = 32;
constexpr int TERM_OSC_MAX = 2048;
constexpr int TERM_ARG_MAX = 65535;    // numbers in sequences saturate here

struct TermPos {
    int y = 0;      // rows count negative into the scrollback
    int x = 0;
};

inline bool operator<(const TermPos& a, const TermPos& b) { return a.y < b.y || (a.y == b.y && a.x < b.x); }
inline bool operator==(const TermPos& a, const TermPos& b) { return a.y == b.y && a.x == b.x; }

// The modes kept per screen: the one shown is live, the other is stored here.
struct TermScreenModes {
    int curX = 0, curY = 0;
    int marginT = 0, marginB = 0;
    bool origin = false, wrap = true, wrapnext = false, insert = false;
    int scoMode = 0;
};

struct TermState {
    SessionConfig cfg{};
    TermSession* session = nullptr;
    LineDiscipline* ldisc = nullptr;
    LogContext* log = nullptr;
    const CharacterTables* tables = nullptr;   // the session's, or ownTables
    CharacterTables ownTables;
    const TermCodePages* sys = nullptr;
    void (*backendResize)(void* handle, int width, int height) = nullptr;
    void* backendHandle = nullptr;
    unsigned long (*tick)() = nullptr;         // milliseconds, for the bell

    int compat = TCOMPAT_ALL;
    char idReply[32] = "\033[?6c";

    LineStore* screen = nullptr;
    LineStore* scrollback = nullptr;
    LineStore* alt = nullptr;
    int rows = 0, cols = 0, savelines = 0;
    int pushed = 0;             // scrollback lines pushed off the screen since the last resize
    int altNonBlank = 0;
    int dispOffset = 0;

    int curX = 0, curY = 0;
    bool wrapnext = false;
    int marginT = 0, marginB = 0;
    int altShown = 0;
    TermScreenModes other;      // modes of the screen not shown

    unsigned curAttr = TATTR_DEFAULT, defAttr = TATTR_DEFAULT, eraseChar = TCELL_BLANK;

    int cset = 0;               // active G set
    int csetAttr[2] = {0, 0};   // 0 plain, 1 line drawing, 2 SCO, 3 UK
    bool utf8 = false;
    int utfState = 0;
    unsigned utfChar = 0;
    int utfSize = 0;
    unsigned char dbcsLead = 0; // a lead byte waiting for its trail byte
    unsigned repeatChar = 0;    // the last printed character for REP (0 none), and the trail byte
    unsigned repeatTrail = 0;   // of a double-byte one
    int scoMode = 0;

    bool wrap = true, origin = false, insert = false;
    bool appCursor = false, appKeypad = false, rvideo = false, cursorOn = true, blinkCursor = false;
    bool vt52 = false, vt52Bold = false;
    bool lfImpliesCr = false, newlineMode = false;
    bool bce = true, blinkText = false, bigCursor = false, repeatOff = false;
    bool echoAsked = false, editAsked = false;
    int mouseMode = 0;
    bool mouseSgr = false;      // reports in the SGR form (mode 1006)
    int mouseButtonDown = 0;    // raw button of the last reported click

    std::vector<unsigned char> tabs;
    std::vector<unsigned> disptext;
    std::vector<unsigned> blankCells;   // a row of the erase character, copied into each scrolled line

    struct Saved {
        int x = 0, y = 0;
        unsigned attr = TATTR_DEFAULT;
        int cset = 0;
        int csetAttr = 0;
        bool utf8 = false;
        bool wrapnext = false;
        int scoMode = 0;
    } saved, altSaved;

    // Selection.
    int selState = 0;           // 0 none, 1 about to select, 2 dragging, 3 selected
    bool selRect = false;
    int selMode = 0;            // 0 character, 1 word, 2 line
    TermPos selStart, selEnd, selAnchor;
    short wordness[256] = {};
    std::vector<termwchar> paste;
    size_t pastePos = 0;

    // Printer pass-through.
    bool printing = false;
    ByteChain printerBuf{};
    void* printJob = nullptr;
    int printMatch = 0;

    // Bell.
    std::vector<unsigned long> bellTimes;
    bool bellOverloaded = false;
    unsigned long lastBell = 0;
    bool visualBell = false;

    // Interpreter.
    int state = 0;
    int args[TERM_MAX_ARGS] = {};
    int nargs = 0;
    int query = 0;
    int inter = 0;
    int markers = 0;
    int oscNumber = 0;
    bool oscW = false;
    char oscString[TERM_OSC_MAX + 1] = {};
    int oscLength = 0;
    int vt52Row = 0;
    ByteChain inbuf{};
    bool inInterp = false;

    // The screen line last looked up: printing asks for the same row again and again.
    int cacheRow = -1;
    unsigned* cacheLine = nullptr;
    bool seenOutput = false;

    // Drawing: the display copy's cursor, focus and the blink phases.
    int dispCursor = -1;                 // index into disptext, -1 none
    int dispCursorKind = 0;
    unsigned attrMask = 0xFFFFFFFFu;
    bool hasFocus = false;
    bool cursorBlinkPhase = true;
    unsigned long lastCursorBlink = 0;
    bool textBlinkPhase = false;
    unsigned long lastTextBlink = 0;
    unsigned long caretBlinkTime = 500;  // the system's caret blink time, ms
    bool visualBellTimed = false;
    unsigned long visualBellStart = 0;
    // The scrolls of the live screen since the last update, while they all moved one region the
    // same way: the update moves the drawn pixels alike and draws only the rows that came in.
    int drawnScrollTop = 0, drawnScrollBottom = 0, drawnScrollLines = 0;
    bool drawnScrollMixed = false;
};

// Cursor kinds and the drawing bits of a drawn-cell word.
enum : unsigned {
    TCURSOR_WRAPNEXT = 1,
    TCURSOR_PASSIVE = 2,
    TCURSOR_ACTIVE = 4,
    TDRAW_WIDE = 0x40000000u,
    TDRAW_NARROW = 0x80000000u,
};

class CTelnetTerminal : public LdiscTerminal {
public:
    explicit CTelnetTerminal(TermSession* session);
    virtual ~CTelnetTerminal();
    CTelnetTerminal(const CTelnetTerminal&) = delete;
    CTelnetTerminal& operator=(const CTelnetTerminal&) = delete;

    // The store of the screen, scrollback and alternate-screen lines, for the next Init (a ring of
    // line pointers when none is given; tests compare it with other stores).
    void SetLineStoreFactory(LineStore* (*make)()) { m_makeLineStore = make; }

    // The state: made from the settings, not yet sized. sys must outlive the terminal.
    void Init(const SessionConfig& cfg, const TermCodePages& sys = term_system_codepages());
    TermState* State() { return m_st.get(); }
    const TermState* State() const { return m_st.get(); }

    void SetCharacterTables(const CharacterTables* tables);
    void SetLineDiscipline(LineDiscipline* ld);
    void SetLogContext(LogContext* log);
    // The backend's Resize; called at once when the terminal already has a size.
    void SetBackendResize(void (*resize)(void*, int, int), void* handle);
    void SetTickSource(unsigned long (*tick)());

    // Screen model.
    void PowerOn(bool clear);
    void Resize(int rows, int cols, int savelines);
    // Line y: screen for y >= 0, scrollback for y < 0 (-1 the newest); null outside.
    unsigned* Line(int y);
    int ScrollbackLength() const;
    void ScrollView(int mode, int lines);
    void ClearScrollback();
    void Reconfigure(const SessionConfig& cfg);

    // Drawing through the session's drawing context: only the cells that changed since the last paint.
    void Update();
    void Paint(void* dc);
    void PaintRect(void* dc, int left, int top, int right, int bottom, bool now);
    void InvalidateAll();
    // Blink step: data true when output just arrived (shows the cursor at once).
    void Blink(bool data);
    void SetFocus(bool focus) { m_st->hasFocus = focus; }
    bool HasFocus() const { return m_st && m_st->hasFocus; }
    // Drops the selection and redraws (the lines under it may be gone).
    void DeselectAndUpdate();

    // Received bytes: queued and interpreted; the backlog (always 0).
    int Data(const char* data, int length);

    // Mouse: raw button (TMOUSE_LEFT...), its role (TMOUSE_SELECT...), the action (TMOUSE_CLICK...),
    // the window cell (may lie outside while dragging) and the modifiers.
    void Mouse(int raw, int cooked, int action, int x, int y, bool shift, bool control, bool alt);

    // Selection and paste.
    void Deselect();
    void CheckSelection(TermPos from, TermPos to);
    void SelectRange(TermPos start, TermPos end, bool rect, int mode);   // sets and spreads
    int WordClass(unsigned cell);
    std::vector<termwchar> SelectionText(TermPos start, TermPos end, bool rect);
    void CopySelection(TermPos start, TermPos end, bool rect, bool deselect);
    void CopyAll();
    void Paste();               // reads the clipboard
    void PasteStep();           // sends the next line of a long paste
    void DropPaste();

    // Self-check of the model: empty when sound, else what is wrong.
    std::string CheckInvariants() const;

    // LdiscTerminal.
    void EchoFromLineDiscipline(const char* data, int length) override;
    bool TerminalAsks(int option) override;
    bool Utf8Mode() override;

private:
    // Screen model (TelnetTerminalScreen.cpp).
    void FreeState();
    unsigned* NewLine(int cols, unsigned fill) const;
    unsigned* ResizeLineAt(LineStore* tree, int index, unsigned* line);
    void Scroll(int top, int bottom, int lines, bool toScrollback);
    unsigned* PushToScrollback(unsigned* line);
    unsigned* BlankLine(unsigned* line);
    void SwapScreen(int which, bool reset, bool keepCursor);
    void MoveCursor(int x, int y, int marginMode);
    void SaveCursor(bool save);
    void EraseLots(bool lineOnly, bool fromBegin, bool toEnd);
    void InsertChars(int n);
    void CheckBoundary(int x, int y);
    void CheckBoundaryIn(unsigned* line, int x);
    void SetEraseChar();
    int LastNonBlank(LineStore* tree) const;
    void InvalidateDisplay();
    void SetLineMode(unsigned mode);
    void ResetTabs(int from);
    void SelectionScrolled(int top, int bottom, int lines);

    // Interpreter (TelnetTerminalInterp.cpp).
    bool IsUtf8() const { return m_st->utf8 || m_st->tables->lineCodePage == CP_TERM_UTF8; }
    void Interpret();
    void Byte(unsigned char c);
    bool Decode(unsigned char c, unsigned* ch);
    void Control(unsigned ch);
    void PrintChar(unsigned ch);
    void PrintCells(unsigned first, unsigned second, int width);
    void PlainByte(unsigned char c);
    void FlushLead();
    void Repeat(int count);
    void EscFinal(int c);
    void CsiFinal(int c);
    void SetModes(bool query, bool on);
    void SetMode(int mode, bool query, bool on);
    int ExtendedColourLength(int kindAt) const;
    void Sgr();
    void WindowOp();
    bool InString() const;
    bool IsEightBitSt(unsigned char c) const;
    bool StringByte(unsigned char c);
    void OscChar(int c);
    void CompleteOsc();
    void Vt52(int c);
    void Printer(unsigned char c);
    void StartPrinting();
    void StopPrinting();
    void Bell();
    void Reply(const char* text, int length);
    void Reply(const std::string& text) { Reply(text.data(), static_cast<int>(text.size())); }
    void Linefeed();
    void ReverseIndex();
    void FullReset();
    void SoftReset();
    void LogChar(unsigned ch);
    int Arg(int i, int def) const;

    // Mouse (TelnetTerminalMouse.cpp).
    void MouseReport(int raw, int action, int x, int y, bool shift, bool control);
    void SgrMouseReport(int code, int modifiers, bool release, int x, int y);

    // Drawing (TelnetTerminalPaint.cpp).
    void PaintRow(void* dc, int row, int cursorCol, int cursorRow, int cursorKind, bool screenReverse);
    void NoteScroll(int top, int bottom, int lines);
    void ForgetScroll();
    void MoveDrawnRows(void* dc);
    bool CellSelected(int y, int x) const;
    unsigned long Now() const;

    // Selection (TelnetTerminalSelect.cpp).
    TermPos Spread(TermPos p, int dir);
    termwchar CellToUnicode(unsigned cell, const TermState& st);

    LineStore* MakeLineStore() const;

    TermSession* m_session;
    std::unique_ptr<TermState> m_st;
    LineStore* (*m_makeLineStore)() = nullptr;
};
