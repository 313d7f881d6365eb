/*
 * A rich edit control that shows log text in the ANSI code page. LoadFile streams a file in chunks
 * that never end on half a character or a lone CR. Keywords are stored as copies; ColorLine
 * formats one line and RecolorAll the whole text, each laying the default format first and then
 * each keyword's format over its occurrences. CharsIn turns byte columns of CString text into the
 * control's character offsets, which the search, select, format and delete helpers all rely on.
 */
#include "manager/common/LogRichEditCtrl.h"

#include <cstring>
#include <new>

namespace {

// Room for a day's log: the control's own limit would cut a large file short.
const long kTextLimit = 0x7FFFFFF0;

// Bytes at the end of a chunk that must wait for the next one: half of a two-byte character, or a
// CR whose LF may follow (the control would see two line breaks in a CR LF cut in two).
LONG HeldBack(const BYTE* buffer, LONG count)
{
    // Walks whole characters; ending past count means the last byte is a lead byte whose trail
    // byte did not fit. Example: 4 single bytes then... or a lead byte at 3 ends the walk at 5.
    LONG i = 0;
    while (i < count)
        i += AfxIsLeadByte(static_cast<char>(buffer[i])) ? 2 : 1;
    if (i > count)
        return 1;   // the last character's second byte is in the next chunk
    return (count > 0 && buffer[count - 1] == '\r') ? 1 : 0;
}

DWORD CALLBACK StreamFromFile(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* got)
{
    DWORD read = 0;
    HANDLE file = reinterpret_cast<HANDLE>(cookie);
    if (!::ReadFile(file, buffer, static_cast<DWORD>(wanted), &read, nullptr))
        read = 0;
    LONG count = static_cast<LONG>(read);
    // Only a full chunk can have more behind it; a chunk is never given back whole.
    if (count == wanted && count > 1) {
        LONG back = HeldBack(buffer, count);
        // The held bytes go back to the file by moving its pointer, so the next read starts with
        // them; if the move fails the chunk is sent whole.
        if (back > 0 && ::SetFilePointer(file, -back, nullptr, FILE_CURRENT) != INVALID_SET_FILE_POINTER)
            count -= back;
    }
    *got = count;
    // Handing over zero bytes ends the stream, which is how end of file and read errors finish
    // loading.
    return 0;
}

// Finds text in source at or after a byte column, only where a character starts.
int FindAtCharacter(const CString& source, const CString& text, int from)
{
    const int length = source.GetLength();
    const int wanted = text.GetLength();
    if (wanted == 0)
        return -1;
    LPCSTR s = source;
    // Stepping by whole characters keeps a match from starting on a trail byte; from is a byte
    // column. A lead byte at the very end steps one byte.
    for (int i = 0; i + wanted <= length;) {
        if (i >= from && std::memcmp(s + i, static_cast<LPCSTR>(text), wanted) == 0)
            return i;
        i += (AfxIsLeadByte(s[i]) && i + 1 < length) ? 2 : 1;
    }
    return -1;
}

} // namespace

BEGIN_MESSAGE_MAP(CLogRichEditCtrl, CRichEditCtrl)
    ON_WM_CREATE()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CLogRichEditCtrl::CLogRichEditCtrl()
{
    std::memset(&m_cfDefault, 0, sizeof m_cfDefault);
    m_cfDefault.cbSize = sizeof m_cfDefault;
    m_cfDefault.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE;
    m_cfDefault.dwEffects = 0;
    m_cfDefault.yHeight = 160;
    m_cfDefault.crTextColor = 0;
    SetFormatFace(m_cfDefault, "Courier New");
}

CLogRichEditCtrl::~CLogRichEditCtrl()
{
    RemoveAllKeywords();
}

// Run from both PreSubclassWindow and OnCreate, so a control on a dialog and one created in code
// get the same change notifications, text limit and default format.
void CLogRichEditCtrl::SetUp()
{
    SetEventMask(GetEventMask() | ENM_CHANGE);
    LimitText(kTextLimit);
    SetDefaultCharFormat(m_cfDefault);
}

void CLogRichEditCtrl::PreSubclassWindow()
{
    CRichEditCtrl::PreSubclassWindow();
    SetUp();
}

int CLogRichEditCtrl::OnCreate(LPCREATESTRUCT create)
{
    if (CRichEditCtrl::OnCreate(create) == -1)
        return -1;
    SetUp();
    return 0;
}

UINT CLogRichEditCtrl::OnGetDlgCode()
{
    // Keeps every key, Enter and Tab included, in the control instead of the dialog.
    return DLGC_WANTALLKEYS;
}

void CLogRichEditCtrl::SetDefaultFont(int points, COLORREF colour, CString face, BOOL redraw)
{
    m_cfDefault.yHeight = points * 20;
    m_cfDefault.crTextColor = colour;
    SetFormatFace(m_cfDefault, face);
    // Before the window exists only the record changes; SetUp applies it later.
    if (m_hWnd)
        SetDefaultCharFormat(m_cfDefault);
    if (redraw)
        RecolorAll();
}

void CLogRichEditCtrl::SetDefaultFormat(CHARFORMATA format, BOOL redraw)
{
    m_cfDefault = format;
    // cbSize is set again in case the caller's record left it unset.
    m_cfDefault.cbSize = sizeof m_cfDefault;
    if (m_hWnd)
        SetDefaultCharFormat(m_cfDefault);
    if (redraw)
        RecolorAll();
}

void CLogRichEditCtrl::LoadFile(CString path)
{
    if (path.IsEmpty())
        return;
    // Shared access: the receiver keeps today's file open for writing.
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that cannot be opened empties the control rather than leaving the previous log shown.
    if (file == INVALID_HANDLE_VALUE) {
        ::SetWindowTextA(m_hWnd, "");
        return;
    }
    EDITSTREAM stream = {};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(file);
    stream.pfnCallback = StreamFromFile;
    // SF_TEXT replaces the whole content with the file's bytes.
    StreamIn(SF_TEXT, stream);
    ::CloseHandle(file);
}

void CLogRichEditCtrl::ClearAll()
{
    if (GetLineCount() < 1)
        return;
    SetSel(0, -1);
    Clear();
}

CString CLogRichEditCtrl::GetLineText(int line) const
{
    int chars = LineLength(LineIndex(line));
    // Two bytes a character cover the code page's double-byte characters, plus the end mark.
    int size = (chars + 2) * 2 + 2;
    std::vector<char> buffer(size + 1, '\0');
    int got = GetLine(line, buffer.data(), size);
    if (got < 0)
        got = 0;
    if (got > size)
        got = size;
    // Trailing CR and LF are dropped, so callers see only the line's own characters.
    while (got > 0 && (buffer[got - 1] == '\r' || buffer[got - 1] == '\n'))
        --got;
    return CString(buffer.data(), got);
}

// Turns a byte count of text into a character count. Example: a two-byte character followed by
// "ab" gives 2 characters for 3 bytes.
int CLogRichEditCtrl::CharsIn(const CString& text, int bytes)
{
    LPCSTR s = text;
    int chars = 0;
    for (int i = 0; i < bytes && i < text.GetLength(); ++chars)
        i += (AfxIsLeadByte(s[i]) && i + 1 < text.GetLength()) ? 2 : 1;
    return chars;
}

int CLogRichEditCtrl::CaretLine() const
{
    long start = 0, end = 0;
    GetSel(start, end);
    // The selection's end decides, so with a selection the line holding its end is used.
    return LineFromChar(end);
}

// Moves the selection; callers that must keep the user's selection note it first and restore it.
void CLogRichEditCtrl::FormatChars(long first, long last, CHARFORMATA& format)
{
    SetSel(first, last);
    SetSelectionCharFormat(format);
}

void CLogRichEditCtrl::ColorLine(int line)
{
    // -1 means the caret's line. The line returns to the default format before keywords are laid
    // over it, so the colours of keywords since removed disappear.
    if (line == -1)
        line = CaretLine();
    if (line < 0 || line >= GetLineCount())
        return;
    CString text = GetLineText(line);
    if (text.IsEmpty())
        return;
    int lineStart = LineIndex(line);

    CHARRANGE noted = {};
    GetSel(noted);
    FormatChars(lineStart, lineStart + CharsIn(text, text.GetLength()), m_cfDefault);
    for (auto& keyword : m_keywords)
        ColorKeyword(text, lineStart, *keyword);
    // FormatChars moved the selection, so the noted one is put back.
    SetSel(noted);
}

void CLogRichEditCtrl::ColorKeyword(const CString& text, int lineStart, LogKeyword& keyword)
{
    const int length = keyword.m_strKeyword.GetLength();
    for (int at = FindAtCharacter(text, keyword.m_strKeyword, 0); at >= 0;
         at = FindAtCharacter(text, keyword.m_strKeyword, at + length + 1)) {
        // Both ends of a match are turned from byte columns into character offsets from the line's
        // start.
        FormatChars(lineStart + CharsIn(text, at), lineStart + CharsIn(text, at + length), keyword.m_cf);
    }
}

CString CLogRichEditCtrl::AllText() const
{
    // GTL_NUMBYTES with CP_ACP gives the ANSI length in bytes, which is what the buffer must hold;
    // one more byte leaves room for the terminator.
    GETTEXTLENGTHEX measure = {GTL_NUMBYTES | GTL_PRECISE, CP_ACP};
    LRESULT bytes = ::SendMessageA(m_hWnd, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&measure), 0);
    if (bytes <= 0)
        return CString();
    std::vector<char> buffer(static_cast<size_t>(bytes) + 1, '\0');
    GETTEXTEX get = {};
    get.cb = static_cast<DWORD>(buffer.size());
    get.flags = GT_DEFAULT;
    get.codepage = CP_ACP;
    LRESULT got = ::SendMessageA(m_hWnd, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                                 reinterpret_cast<LPARAM>(buffer.data()));
    if (got < 0)
        got = 0;
    // Clamped to the measured length, so the string is built only from the bytes measured.
    if (got > bytes)
        got = bytes;
    return CString(buffer.data(), static_cast<int>(got));
}

// The whole text takes the default format at once; then only the keywords' places are formatted,
// with neither drawing nor notifications while it runs. The text is read once: asking the control
// line by line costs a walk from its start each time, which freezes the window on a long log.
void CLogRichEditCtrl::RecolorAll()
{
    int firstVisible = GetFirstVisibleLine();
    ::SendMessageA(m_hWnd, WM_SETREDRAW, FALSE, 0);
    // An event mask of 0 stops change notifications during formatting; the old mask is put back
    // after.
    LRESULT events = ::SendMessageA(m_hWnd, EM_SETEVENTMASK, 0, 0);
    CHARRANGE noted = {};
    GetSel(noted);

    // 0 to -1 selects the whole text.
    FormatChars(0, -1, m_cfDefault);
    if (!m_keywords.empty())
        ColorKeywordsOf(AllText());

    SetSel(noted);
    ::SendMessageA(m_hWnd, EM_SETEVENTMASK, 0, events);
    LineScroll(-firstVisible);
    ::SendMessageA(m_hWnd, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Paragraphs end in one character (a carriage return); offsets into the control count characters.
void CLogRichEditCtrl::ColorKeywordsOf(const CString& all)
{
    LPCSTR s = all;
    const int length = all.GetLength();
    int lineStart = 0;
    int begin = 0;
    // The loop runs up to i == length so the last line, which has no break after it, is handled
    // too.
    for (int i = 0; i <= length; ++i) {
        if (i < length && s[i] != '\r' && s[i] != '\n')
            continue;
        CString line(s + begin, i - begin);
        if (!line.IsEmpty()) {
            for (auto& keyword : m_keywords)
                ColorKeyword(line, lineStart, *keyword);
        }
        // Example: "ab\rc" gives the line "ab" at 0, and the next line starts at 3, the +1
        // counting the break.
        lineStart += CharsIn(line, line.GetLength()) + 1;
        begin = i + 1;
    }
}

int CLogRichEditCtrl::FindInLine(CString text, int line, int column)
{
    if (line < 0 || line >= GetLineCount() || column < 0)
        return -1;
    CString lineText = GetLineText(line);
    // column is a byte column; one at or past the line's end finds nothing.
    if (column >= lineText.GetLength())
        return -1;
    return FindAtCharacter(lineText, text, column);
}

// first and last are inclusive byte columns. Example: for a two-byte character followed by x,
// first and last 2 select character offsets 1 to 2 from the line start, the x alone.
void CLogRichEditCtrl::SelectInLine(int line, int first, int last)
{
    if (line < 0 || line >= GetLineCount() || first < 0 || last < first)
        return;
    CString lineText = GetLineText(line);
    if (first >= lineText.GetLength() || last >= lineText.GetLength())
        return;
    int lineStart = LineIndex(line);
    SetSel(lineStart + CharsIn(lineText, first), lineStart + CharsIn(lineText, last + 1));
}

void CLogRichEditCtrl::FormatRange(int first, int last, int lineStart, CHARFORMATA& format)
{
    // lineStart is the line's first character offset; the line is found from it to read the text
    // that converts the byte columns.
    CString lineText = GetLineText(LineFromChar(lineStart));
    FormatChars(lineStart + CharsIn(lineText, first), lineStart + CharsIn(lineText, last + 1), format);
}

void CLogRichEditCtrl::DeleteLine(int line)
{
    if (line == -1)
        line = CaretLine();
    if (line < 0 || line >= GetLineCount())
        return;
    CString text = GetLineText(line);
    int lineStart = LineIndex(line);
    // The +1 takes the paragraph break with the line so no empty line is left.
    SetSel(lineStart, lineStart + CharsIn(text, text.GetLength()) + 1);
    Clear();
}

void CLogRichEditCtrl::DeleteLines(int first, int last)
{
    int lines = GetLineCount();
    if (first < 0 || first >= lines || last < first)
        return;
    // A last past the end is clamped to the last line.
    if (last >= lines)
        last = lines - 1;
    CString lastText = GetLineText(last);
    SetSel(LineIndex(first), LineIndex(last) + CharsIn(lastText, lastText.GetLength()) + 1);
    Clear();
}

int CLogRichEditCtrl::AddKeyword(const LogKeyword* entry)
{
    if (!entry)
        return -1;
    // The caller's record is copied, so later changes to it do not reach the control; a failed
    // allocation returns -1, otherwise the new index.
    LogKeyword* copy = new (std::nothrow) LogKeyword(*entry);
    if (!copy)
        return -1;
    m_keywords.emplace_back(copy);
    return static_cast<int>(m_keywords.size()) - 1;
}

BOOL CLogRichEditCtrl::GetKeyword(int index, LogKeyword* entry) const
{
    if (!entry || index < 0 || index >= static_cast<int>(m_keywords.size()))
        return FALSE;
    *entry = *m_keywords[index];
    return TRUE;
}

BOOL CLogRichEditCtrl::SetKeyword(int index, const LogKeyword* entry)
{
    // Overwrites the stored copy in place, so the keyword keeps its index.
    if (!entry || index < 0 || index >= static_cast<int>(m_keywords.size()))
        return FALSE;
    *m_keywords[index] = *entry;
    return TRUE;
}

BOOL CLogRichEditCtrl::RemoveKeyword(int index)
{
    if (m_keywords.empty())
        return FALSE;
    // -1 removes the last keyword.
    if (index == -1)
        index = static_cast<int>(m_keywords.size()) - 1;
    if (index < 0 || index >= static_cast<int>(m_keywords.size()))
        return FALSE;
    m_keywords.erase(m_keywords.begin() + index);
    return TRUE;
}

void CLogRichEditCtrl::RemoveAllKeywords()
{
    m_keywords.clear();
}

int CLogRichEditCtrl::GetKeywordCount() const
{
    return static_cast<int>(m_keywords.size());
}
