// What the terminal asks of its window: clipboard, bell and caption flashing, titles, window
// state, scroll bar and caret. Session thread only.
#include "manager/telnet/session/CTelnetWrap.h"

#include "manager/telnet/core/OsVersion.h"

#include <imm.h>
#include <winspool.h>
#include <mmsystem.h>

#include <atomic>
#include <cstring>
#include <string>

namespace {

// Least gap between two re-flashes of the caption while BeepInd is 1. FlashWindow compares it with
// the time since m_lastFlash.
const unsigned long kFlashPeriodMs = 450;
// Bells of mode 1 or 4 that come sooner than this after the last one that sounded are dropped. A
// burst of bells therefore sounds at most once per gap.
const unsigned long kBeepGapMs = 50;

// The default clock: milliseconds since the system started. It wraps around, and the unsigned
// subtractions in Beep and FlashWindow still give the right gap across the wrap.
unsigned long SystemTick()
{
    return GetTickCount();
}

void PlainSound()
{
    MessageBeep(MB_OK);
}

// On the NT platform the speaker API plays a short tone. On other platforms MessageBeep is called
// instead.
void ToneSound()
{
    if (os_version().dwPlatformId == VER_PLATFORM_WIN32_NT)
        ::Beep(800, 100);
    else
        MessageBeep(0xFFFFFFFF);
}

// SND_ASYNC returns at once, so true only means the sound began. False makes Beep report the file
// and fall back to the plain sound.
bool PlayFileSound(const char* path)
{
    return PlaySoundA(path, nullptr, SND_ASYNC | SND_FILENAME) != FALSE;
}

// Brace initialisation fills BellSounds in member order. Beep reaches the three functions through
// m_sounds->plain, tone and playFile.
const CTelnetWrap::BellSounds kSystemSounds = {PlainSound, ToneSound, PlayFileSound};
// Process-wide and atomic, so SetClock and InstalledClock may run on different threads. A null
// clock passed to SetClock puts SystemTick back, so this is never null.
std::atomic<CTelnetWrap::Clock> g_clock{SystemTick};
// As with g_clock, SetBellSounds turns null into &kSystemSounds, so readers can call through this
// pointer without a check.
std::atomic<const CTelnetWrap::BellSounds*> g_sounds{&kSystemSounds};

// A movable global block holding the bytes; null when it cannot be made.
HGLOBAL GlobalCopy(const void* data, size_t size)
{
    // The clipboard takes only movable blocks. The caller owns the block until SetClipboardData
    // accepts it, and must GlobalFree it otherwise.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    if (!block)
        return nullptr;
    // A block that cannot be locked is freed here, so a null return never leaks memory.
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    memcpy(p, data, size);
    GlobalUnlock(block);
    return block;
}

// RTF's three special characters get a backslash. CR and LF each become a paragraph break,
// printable ASCII passes unchanged, and any other byte becomes a hex escape. For example, 0xE9
// gives \'e9 and '{' gives \{.
void AppendRtfByte(std::string& rtf, unsigned char b)
{
    // The longest escape, a backslash, quote and two hex digits, takes five bytes with the
    // terminator.
    char hex[8];
    if (b == '\\' || b == '{' || b == '}') {
        rtf += '\\';
        rtf += static_cast<char>(b);
    } else if (b == '\r' || b == '\n') {
        rtf += "\\par\r\n";
    } else if (b >= 32 && b <= 126) {
        rtf += static_cast<char>(b);
    } else {
        snprintf(hex, sizeof hex, "\\'%02x", b);
        rtf += hex;
    }
}

} // namespace

// The rich-text form of a copy: the code-page bytes, with each unit that has no faithful single
// byte announced in Unicode first. A character's bytes are taken only within the text.
std::string RichTextOf(const unsigned short* text, int units, const std::string& ansi, const char* face)
{
    // The header names the system ANSI code page and one modern font. The face name is cut to 64
    // characters so the header stays within its 160-byte buffer.
    const UINT cp = GetACP();
    char head[160];
    snprintf(head, sizeof head, "{\\rtf1\\ansi%u{\\fonttbl\\f0\\fmodern %.64s;}\\f0", cp, face);
    std::string rtf = head;
    // t walks the bytes of ansi and u walks the UTF-16 units of text. The loop keeps them in step,
    // one character at a time, and stops at the end of either or at a NUL in either.
    const size_t length = ansi.size();
    size_t t = 0;
    int u = 0;
    while (t < length && u < units && ansi[t] != 0 && text[u] != 0) {
        // For a CR LF pair both indexes step past the CR, and the LF that follows is written as
        // the one \par. Without this skip, each byte would give its own paragraph break.
        if (ansi[t] == '\r' && t + 1 < length && ansi[t + 1] == '\n') {
            ++t;
            ++u;
            continue;
        }
        // The byte is decoded back alone. If it gives exactly the unit at u, it is a faithful
        // single-byte form and is written with no Unicode announcement.
        wchar_t single = 0;
        const int got = MultiByteToWideChar(cp, 0, &ansi[t], 1, &single, 1);
        size_t m = 1;
        std::string prefix, suffix;
        // Otherwise the code page is asked how many bytes the unit takes. A unit it cannot measure
        // counts as one byte.
        if (got != 1 || single != static_cast<wchar_t>(text[u])) {
            const int bytes = WideCharToMultiByte(cp, 0, reinterpret_cast<const wchar_t*>(&text[u]), 1, nullptr, 0,
                                                  nullptr, nullptr);
            m = bytes > 0 ? static_cast<size_t>(bytes) : 1;
            char group[48];
            if (m == 1) {
                snprintf(group, sizeof group, "\\u%u", static_cast<unsigned>(text[u]));
                prefix = group;
            } else {
                snprintf(group, sizeof group, "{\\uc%u\\u%u", static_cast<unsigned>(m), static_cast<unsigned>(text[u]));
                prefix = group;
                suffix = "}";
            }
        }
        if (t + m > length)
            break;   // the unit's bytes would run past the text
        // The Unicode prefix comes first, then the m code-page bytes for readers without Unicode,
        // then the group's closing brace if one was opened.
        rtf += prefix;
        for (size_t k = 0; k < m; ++k)
            AppendRtfByte(rtf, static_cast<unsigned char>(ansi[t + k]));
        rtf += suffix;
        t += m;
        ++u;
    }
    // Closes the group opened by the header, also when the loop stopped early on a character cut
    // off at the end.
    rtf += "}";
    return rtf;
}

// Any thread may install a clock. Passing null puts the system tick back.
void CTelnetWrap::SetClock(Clock clock)
{
    g_clock = clock ? clock : SystemTick;
}

// Passing null puts the system sounds back, so the installed set is never null.
void CTelnetWrap::SetBellSounds(const BellSounds* sounds)
{
    g_sounds = sounds ? sounds : &kSystemSounds;
}

CTelnetWrap::Clock CTelnetWrap::InstalledClock()
{
    return g_clock.load();
}

const CTelnetWrap::BellSounds* CTelnetWrap::InstalledBellSounds()
{
    return g_sounds.load();
}

// Mode 1 plays the plain sound and mode 4 the tone, both limited by kBeepGapMs. Mode 3 plays the
// configured wave file. Any other mode sounds nothing here, but still flashes an unfocused window
// like the others.
void CTelnetWrap::Beep(int mode)
{
    const unsigned long now = Now();
    if (mode == 1 || mode == 4) {
        // Unsigned: a clock that went back shows as a long gap and sounds.
        if (now - m_lastBeep < kBeepGapMs)
            return;
        if (mode == 1)
            m_sounds->plain();
        else
            m_sounds->tone();
        // The time is kept only when a sound plays. With bells every 30 ms, those at 0, 60 and 120
        // ms sound, and those at 30 and 90 ms are dropped.
        m_lastBeep = now;
    } else if (mode == 3) {
        const char* file = m_cfg.BellWaveFile.path;
        // After a failed file the user is told once. The caption's title is cut to 70 characters
        // so it fits its 100-byte buffer.
        if (!m_sounds->playFile(file)) {
            char text[600];
            snprintf(text, sizeof text, "Unable to play sound file\n%s\nUsing default sound instead", file);
            char caption[100];
            snprintf(caption, sizeof caption, "%.70s Sound Error", m_title.c_str());
            MessageBoxA(m_hWnd, text, caption, MB_OK | MB_ICONEXCLAMATION);
            // Both the session's settings and the terminal's copy switch to the plain bell, so
            // later bells neither try the file again nor show the box again.
            m_cfg.Beep = 1;
            m_term->State()->cfg.Beep = 1;
        }
    }
    // Mode 2 starts flashing only if the caption is not flashing already.
    if (!m_term->HasFocus())
        FlashWindow(2);
}

void CTelnetWrap::FlashWindow(int mode)
{
    // Mode 0, or BeepInd 0, stops the flashing. The caption is flipped back only if a flash is
    // showing, so a window that never flashed is left untouched.
    if (mode == 0 || m_cfg.BeepInd == 0) {
        if (m_flashing) {
            m_flashing = false;
            ::FlashWindow(m_hWnd, FALSE);
        }
        return;
    }
    const unsigned long now = Now();
    // Mode 2 makes the first flip and notes its time. With any BeepInd other than 1, that single
    // flip stays until mode 0 clears it.
    if (mode == 2) {
        if (m_flashing)
            return;
        m_lastFlash = now;
        m_flashing = true;
        ::FlashWindow(m_hWnd, TRUE);
        return;
    }
    // Later calls re-flip only for BeepInd 1, and only once kFlashPeriodMs has passed. For
    // example, after a start at 1000 ms, a call at 1300 does nothing and a call at 1500 flips and
    // sets 1500.
    if (m_cfg.BeepInd == 1 && m_flashing && now - m_lastFlash > kFlashPeriodMs) {
        m_lastFlash = now;
        ::FlashWindow(m_hWnd, TRUE);
    }
}

// The titles are kept at once (the host may ask for them back) and shown when the host's requests
// are served: a host that sets titles in a loop changes the caption once a pass.
void CTelnetWrap::SetWindowTitle(const char* text)
{
    // A null title is stored as empty, so GetTitleText always returns a string.
    m_windowTitle = text ? text : "";
    // OnHostRequests sees this flag on its next pass and calls ShowTitle once for however many
    // titles were set since.
    m_host.titles = true;
    PostHostRequests();
}

void CTelnetWrap::SetIconTitle(const char* text)
{
    m_iconTitle = text ? text : "";
    m_host.titles = true;
    PostHostRequests();
}

// The pointer stays valid until the next SetWindowTitle or SetIconTitle replaces the string.
const char* CTelnetWrap::GetTitleText(bool icon)
{
    return icon ? m_iconTitle.c_str() : m_windowTitle.c_str();
}

// The latest wish replaces any earlier one not yet served. OnHostRequests acts only on values of
// zero or more.
void CTelnetWrap::SetIconic(bool iconic)
{
    m_host.iconic = iconic ? 1 : 0;
    PostHostRequests();
}

// Also false before the window exists.
bool CTelnetWrap::WindowIsIconic()
{
    return m_hWnd && ::IsIconic(m_hWnd);
}

void CTelnetWrap::SetZoomed(bool zoomed)
{
    m_host.zoomed = zoomed ? 1 : 0;
    PostHostRequests();
}

void CTelnetWrap::SetZOrder(bool top)
{
    m_host.zorder = top ? 1 : 0;
    PostHostRequests();
}

// Only the window is invalidated. Unlike RepaintAll, the terminal's own cells are not marked for
// redrawing.
void CTelnetWrap::Refresh()
{
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

// The outer frame in screen coordinates, so the caption and borders are included.
void CTelnetWrap::GetWindowPosition(int* x, int* y)
{
    RECT r = {};
    GetWindowRect(m_hWnd, &r);
    *x = r.left;
    *y = r.top;
}

// The outer size, including caption, borders and scroll bar, not the cell area.
void CTelnetWrap::GetWindowPixels(int* width, int* height)
{
    RECT r = {};
    GetWindowRect(m_hWnd, &r);
    *width = r.right - r.left;
    *height = r.bottom - r.top;
}

// total is the number of lines, start the first line shown, and page the lines visible. Nothing is
// set before the window exists or while the bar is turned off for the current windowed or
// full-screen mode.
void CTelnetWrap::SetScrollBar(int total, int start, int page)
{
    if (!m_hWnd)
        return;
    if (!(m_fullScreen ? m_cfg.ScrollBarFullScreen : m_cfg.ScrollBar))
        return;
    // Each setting redraws the bar: only a change is worth it, or a bar the window has just shown.
    const bool shown = (GetWindowLongA(m_hWnd, GWL_STYLE) & WS_VSCROLL) != 0;
    // RepaintAll sets m_scrollTotal to -1, which makes the next call set the bar again even when
    // the numbers are the same.
    if (shown == m_scrollShown && total == m_scrollTotal && start == m_scrollStart && page == m_scrollPage)
        return;
    m_scrollShown = shown;
    m_scrollTotal = total;
    m_scrollStart = start;
    m_scrollPage = page;
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    // SIF_DISABLENOSCROLL greys the bar when all lines fit, instead of hiding it and changing the
    // client width.
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    // The range is inclusive. For example, 1000 lines with a page of 24 and a start of 976 puts
    // the thumb at the bottom.
    si.nMax = total - 1;
    si.nPage = static_cast<UINT>(page);
    si.nPos = start;
    SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

// Raw mouse is never on while the settings turn mouse reporting off. While it is on, Click and
// OnMouseWheel send events to the host, and WM_SETCURSOR shows an arrow.
void CTelnetWrap::SetRawMouse(bool on)
{
    m_rawMouse = on && !m_cfg.NoMouseReporting;
}

// The cell is only turned into client pixels and recorded. UpdateCaret, or PlaceCaret when
// input-method composition starts, moves the system caret. Without focus there is no caret, since
// WM_KILLFOCUS destroys it.
void CTelnetWrap::SetCaretCell(int x, int y)
{
    if (!m_term->HasFocus())
        return;
    // For example, cell (3, 2) with 8x16 cells and offsets of 2 gives pixel (26, 34).
    POINT p = {x * m_fontWidth + m_offsetWidth, y * m_fontHeight + m_offsetHeight};
    // An unchanged position leaves m_caretMoved as it was.
    if (p.x == m_caret.x && p.y == m_caret.y)
        return;
    m_caret = p;
    m_caretMoved = true;
}

void CTelnetWrap::UpdateCaret()
{
    // Negative coordinates mean WM_SETFOCUS or RemakeCaret has reset the caret and no cell has
    // been set since.
    if (!m_term->HasFocus() || m_caret.x < 0 || m_caret.y < 0)
        return;
    SetCaretPos(m_caret.x, m_caret.y);
    // The input method's composition window is placed at the caret, so composed text appears at
    // the cursor. Without a context, only the caret moves.
    HIMC context = ImmGetContext(m_hWnd);
    if (!context)
        return;
    COMPOSITIONFORM form = {};
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos = m_caret;
    ImmSetCompositionWindow(context, &form);
    ImmReleaseContext(m_hWnd, context);
}

// Up to three formats are built from the UTF-16 text: Unicode, the system code page, and rich text
// if PasteRTF is set. Every block is made before the clipboard opens, so it stays open only
// briefly. Null or empty text changes nothing.
void CTelnetWrap::WriteClipboard(const unsigned short* text, int count, bool mustDeselect)
{
    if (!text || count <= 0)
        return;
    HGLOBAL wide = GlobalCopy(text, static_cast<size_t>(count) * sizeof(unsigned short));
    // The first call measures the bytes and the second converts. If the conversion gives nothing,
    // narrow stays null and only the Unicode form is offered.
    const int ansiLength = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text), count, nullptr, 0,
                                               nullptr, nullptr);
    std::string ansi(static_cast<size_t>(ansiLength > 0 ? ansiLength : 0), '\0');
    if (ansiLength > 0)
        WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text), count, &ansi[0], ansiLength, nullptr,
                            nullptr);
    HGLOBAL narrow = ansi.empty() ? nullptr : GlobalCopy(ansi.data(), ansi.size());
    HGLOBAL rich = nullptr;
    if (m_cfg.PasteRTF) {
        // RichTextOf walks the Unicode and code-page forms side by side. The terminator is stored
        // with the rich text.
        const std::string rtf = RichTextOf(text, count, ansi, m_cfg.Font.name);
        rich = GlobalCopy(rtf.c_str(), rtf.size() + 1);
    }
    // Emptying the clipboard sends WM_DESTROYCLIPBOARD to its previous owner, which may be this
    // window. While the flag is set, that message does not drop the terminal's selection.
    // SendMessage sets the flag before EmptyClipboard runs.
    if (!mustDeselect)
        SendMessageA(m_hWnd, WM_TERM_IGNORE_CLIPBOARD, 1, 0);
    // If the clipboard cannot be opened, the blocks are still this code's and are freed. Once
    // SetClipboardData accepts a block, the system owns it and it must not be freed.
    if (!OpenClipboard(m_hWnd)) {
        if (wide)
            GlobalFree(wide);
        if (narrow)
            GlobalFree(narrow);
        if (rich)
            GlobalFree(rich);
    } else {
        EmptyClipboard();
        if (wide)
            SetClipboardData(CF_UNICODETEXT, wide);
        if (narrow)
            SetClipboardData(CF_TEXT, narrow);
        if (rich)
            SetClipboardData(RegisterClipboardFormatA("Rich Text Format"), rich);
        // The clipboard is closed at once, so other programs can read it.
        CloseClipboard();
    }
    if (!mustDeselect)
        SendMessageA(m_hWnd, WM_TERM_IGNORE_CLIPBOARD, 0, 0);
}

void CTelnetWrap::WriteClipboardText(const char* bytes, int length, bool mustDeselect)
{
    // A length of zero or less gives an empty text. The block still gets the terminator that
    // CF_TEXT needs.
    std::string text(bytes, static_cast<size_t>(length > 0 ? length : 0));
    HGLOBAL block = GlobalCopy(text.c_str(), text.size() + 1);
    if (!block)
        return;
    if (!mustDeselect)
        SendMessageA(m_hWnd, WM_TERM_IGNORE_CLIPBOARD, 1, 0);
    if (OpenClipboard(m_hWnd)) {
        EmptyClipboard();
        SetClipboardData(CF_TEXT, block);
        CloseClipboard();
    } else {
        GlobalFree(block);
    }
    if (!mustDeselect)
        SendMessageA(m_hWnd, WM_TERM_IGNORE_CLIPBOARD, 0, 0);
}

// Unicode text is preferred, and plain text is converted through the system code page. The count
// stops at the first NUL or at the block's size, whichever comes first, so an unterminated block
// is not read past its end.
bool CTelnetWrap::GetClipboardText(const unsigned short** text, int* count)
{
    // Copied while the clipboard is open, so the text stays valid for the paste that follows.
    m_clipboardCopy.clear();
    *text = nullptr;
    *count = 0;
    if (!OpenClipboard(m_hWnd))
        return false;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(data))) {
            // GlobalSize may be larger than the text, which is why the scan also stops at a NUL.
            const size_t limit = GlobalSize(data) / sizeof(wchar_t);
            size_t n = 0;
            while (n < limit && p[n])
                ++n;
            m_clipboardCopy.assign(reinterpret_cast<const unsigned short*>(p), n);
            GlobalUnlock(data);
        }
    } else if (HANDLE narrow = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(narrow))) {
            const size_t limit = GlobalSize(narrow);
            size_t n = 0;
            while (n < limit && p[n])
                ++n;
            int units = MultiByteToWideChar(CP_ACP, 0, p, static_cast<int>(n), nullptr, 0);
            if (units > 0) {
                m_clipboardCopy.assign(static_cast<size_t>(units), 0);
                MultiByteToWideChar(CP_ACP, 0, p, static_cast<int>(n), reinterpret_cast<wchar_t*>(&m_clipboardCopy[0]),
                                    units);
            }
            GlobalUnlock(narrow);
        }
    }
    CloseClipboard();
    // An empty or unreadable clipboard returns false with a null pointer and a count of 0.
    // Otherwise the pointer stays valid until the next call or ReleaseClipboardText.
    if (m_clipboardCopy.empty())
        return false;
    *text = m_clipboardCopy.data();
    *count = static_cast<int>(m_clipboardCopy.size());
    return true;
}

void CTelnetWrap::ReleaseClipboardText()
{
    // shrink_to_fit asks for the memory of a large paste to be given back, not just emptied.
    m_clipboardCopy.clear();
    m_clipboardCopy.shrink_to_fit();
}

// A raw job on a printer of the system; its handle is the job.
void* CTelnetWrap::PrintJobStart(const char* printer)
{
    HANDLE handle = nullptr;
    // A null or empty printer name gives no job.
    if (!printer || !*printer || !OpenPrinterA(const_cast<char*>(printer), &handle, nullptr))
        return nullptr;
    char name[] = "Hollix remote printer output";
    char type[] = "RAW";
    DOC_INFO_1A doc = {name, nullptr, type};
    // Each failing step undoes the steps before it in reverse, so a null return leaves no printer
    // open.
    if (!StartDocPrinterA(handle, 1, reinterpret_cast<LPBYTE>(&doc))) {
        ClosePrinter(handle);
        return nullptr;
    }
    if (!StartPagePrinter(handle)) {
        EndDocPrinter(handle);
        ClosePrinter(handle);
        return nullptr;
    }
    return handle;
}

void CTelnetWrap::PrintJobWrite(void* job, const void* data, int length)
{
    // Null jobs and lengths of zero or less write nothing.
    DWORD written = 0;
    if (job && length > 0)
        WritePrinter(static_cast<HANDLE>(job), const_cast<void*>(data), static_cast<DWORD>(length), &written);
}

// Page, document and printer are closed in the reverse order of PrintJobStart. Each job must end
// exactly once.
void CTelnetWrap::PrintJobEnd(void* job)
{
    if (!job)
        return;
    HANDLE handle = static_cast<HANDLE>(job);
    EndPagePrinter(handle);
    EndDocPrinter(handle);
    ClosePrinter(handle);
}

// The terminal's own paste path, the same one IDM_PASTE takes.
void CTelnetWrap::RequestPaste()
{
    m_term->Paste();
}
