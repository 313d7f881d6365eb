/*
 * CString keeps its text as ANSI bytes in the std::string m_s. Methods that scan characters step
 * with CharLength, so the trail byte of a two-byte character is never matched or changed on its
 * own. A pointer whose value fits in 16 bits is taken as a string resource id and loaded by the
 * constructor and by assignment, while += appends nothing for one. Index and count arguments are
 * clamped instead of failing. Case changes touch ASCII letters only.
 */
#include "framework/CString.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool IsResourceId(LPCSTR text)
{
    // A pointer with all bits above the low 16 clear is a resource id; null is excluded.
    return text != nullptr && (reinterpret_cast<ULONG_PTR>(text) >> 16) == 0;
}

// Length in bytes of the character that starts at index (2 for a complete two-byte character).
int CharLength(const std::string& s, size_t index)
{
    // A lead byte in the last position counts as 1, so a cut-off pair never steps past the end.
    if (AfxIsLeadByte(s[index]) && index + 1 < s.size())
        return 2;
    return 1;
}

bool InSet(LPCSTR set, char ch)
{
    // strchr would match '\0' against the set's terminator, so '\0' is excluded explicitly.
    return ch != '\0' && std::strchr(set, ch) != nullptr;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

CString::CString(LPCSTR text)
{
    if (IsResourceId(text)) {
        LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)));
        return;
    }
    if (text)
        m_s = text;
}

CString::CString(LPCSTR text, int length)
{
    if (text && length > 0)
        m_s.assign(text, static_cast<size_t>(length));
}

CString::CString(char ch, int repeat)
{
    if (repeat > 0)
        m_s.assign(static_cast<size_t>(repeat), ch);
}

CString::CString(LPCWSTR text)
{
    if (!text || !*text)
        return;
    // The first call asks for the size including the terminator, and n <= 1 means nothing to
    // convert; the second call fills the buffer, and the terminator is then cut off.
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return;
    m_s.resize(static_cast<size_t>(n));
    WideCharToMultiByte(CP_ACP, 0, text, -1, &m_s[0], n, nullptr, nullptr);
    m_s.resize(static_cast<size_t>(n - 1));
}

CString& CString::operator=(LPCSTR text)
{
    if (IsResourceId(text)) {
        LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)));
        return *this;
    }
    if (!text)
        m_s.clear();
    else
        m_s = text;   // std::string copes with a text that points into itself
    return *this;
}

CString& CString::operator=(char ch)
{
    m_s.assign(1, ch);
    return *this;
}

char CString::GetAt(int index) const
{
    // An out-of-range index yields '\0' rather than failing.
    if (index < 0 || index >= GetLength())
        return '\0';
    return m_s[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch)
{
    if (index < 0 || index >= GetLength())
        return;
    m_s[static_cast<size_t>(index)] = ch;
}

CString& CString::operator+=(LPCSTR text)
{
    if (text && !IsResourceId(text))
        m_s += text;
    return *this;
}

void CString::Append(LPCSTR text, int length)
{
    if (text && length > 0)
        m_s.append(text, static_cast<size_t>(length));
}

int CString::Compare(LPCSTR text) const
{
    int r = std::strcmp(m_s.c_str(), text ? text : "");
    // The strcmp result is reduced to -1, 0 or 1.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(LPCSTR text) const
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_s.c_str());
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
    bool trail = false;
    for (;; ++a, ++b) {
        unsigned char ca = *a, cb = *b;
        // Case is folded only on bytes that start a character; after a lead byte, the next byte in
        // both strings is compared exactly.
        if (!trail) {
            ca = static_cast<unsigned char>(AsciiLower(static_cast<char>(ca)));
            cb = static_cast<unsigned char>(AsciiLower(static_cast<char>(cb)));
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
        trail = !trail && AfxIsLeadByte(static_cast<char>(*a));
    }
}

int CString::Collate(LPCSTR text) const
{
    // CompareStringA returns 1, 2 or 3 for less, equal or greater, so r - 2 gives -1, 0 or 1; 0
    // means failure, and the byte comparison decides instead.
    int r = CompareStringA(LOCALE_USER_DEFAULT, 0, m_s.c_str(), -1, text ? text : "", -1);
    return r == 0 ? Compare(text) : r - 2;
}

int CString::CollateNoCase(LPCSTR text) const
{
    int r = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, m_s.c_str(), -1, text ? text : "", -1);
    return r == 0 ? CompareNoCase(text) : r - 2;
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    if (first < 0)
        first = 0;
    if (count < 0)
        count = 0;
    int length = GetLength();
    if (first >= length)
        return CString();
    // Example: "hello".Mid(3, 10) clamps the count to 2 and gives "lo"; Mid(7) gives empty text.
    if (count > length - first)
        count = length - first;
    return CString(m_s.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    if (count <= 0)
        return CString();
    int length = GetLength();
    if (count >= length)
        return *this;
    return Mid(length - count, count);
}

CString CString::SpanIncluding(LPCSTR charSet) const
{
    size_t n = 0;
    // Steps byte by byte, unlike SpanExcluding, which steps by character.
    while (n < m_s.size() && InSet(charSet, m_s[n]))
        ++n;
    return CString(m_s.substr(0, n));
}

CString CString::SpanExcluding(LPCSTR charSet) const
{
    size_t n = 0;
    while (n < m_s.size() && !InSet(charSet, m_s[n]))
        n += static_cast<size_t>(CharLength(m_s, n));
    if (n > m_s.size())
        n = m_s.size();
    return CString(m_s.substr(0, n));
}

int CString::Find(char ch, int start) const
{
    if (start < 0)
        start = 0;
    for (size_t i = 0; i < m_s.size(); i += static_cast<size_t>(CharLength(m_s, i))) {
        // Only character starts are compared with start, so a start inside a pair begins the
        // search at the next character.
        if (static_cast<int>(i) >= start && m_s[i] == ch)
            return static_cast<int>(i);
    }
    return -1;
}

int CString::Find(LPCSTR sub, int start) const
{
    if (!sub)
        return -1;
    if (start < 0)
        start = 0;
    size_t subLength = std::strlen(sub);
    if (static_cast<size_t>(start) > m_s.size())
        return -1;
    // i runs up to the length inclusive, so an empty sub is found at start; for example,
    // "abc".Find("", 3) returns 3.
    for (size_t i = 0; i <= m_s.size(); i += static_cast<size_t>(i < m_s.size() ? CharLength(m_s, i) : 1)) {
        if (static_cast<int>(i) < start)
            continue;
        if (m_s.size() - i < subLength)
            return -1;
        if (m_s.compare(i, subLength, sub) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int CString::ReverseFind(char ch) const
{
    int found = -1;
    // Scans forward and keeps the last match; trail bytes are skipped.
    for (size_t i = 0; i < m_s.size(); i += static_cast<size_t>(CharLength(m_s, i))) {
        if (m_s[i] == ch)
            found = static_cast<int>(i);
    }
    return found;
}

int CString::FindOneOf(LPCSTR charSet) const
{
    if (!charSet)
        return -1;
    for (size_t i = 0; i < m_s.size(); i += static_cast<size_t>(CharLength(m_s, i))) {
        if (InSet(charSet, m_s[i]))
            return static_cast<int>(i);
    }
    return -1;
}

int CString::Replace(char oldCh, char newCh)
{
    if (oldCh == newCh)
        return 0;
    int count = 0;
    for (size_t i = 0; i < m_s.size(); i += static_cast<size_t>(CharLength(m_s, i))) {
        if (m_s[i] == oldCh) {
            m_s[i] = newCh;
            ++count;
        }
    }
    return count;
}

int CString::Replace(LPCSTR oldText, LPCSTR newText)
{
    if (!oldText || !*oldText)
        return 0;
    std::string replacement = newText ? newText : "";
    size_t oldLength = std::strlen(oldText);
    std::string out;
    int count = 0;
    size_t i = 0;
    // Matches are taken left to right without overlap, and the replacement is never scanned again.
    // Example: "aaa" with "aa" replaced by "b" becomes "ba" with a count of 1.
    while (i < m_s.size()) {
        if (m_s.compare(i, oldLength, oldText) == 0) {
            out += replacement;
            i += oldLength;
            ++count;
            continue;
        }
        size_t n = static_cast<size_t>(CharLength(m_s, i));
        out.append(m_s, i, n);
        i += n;
    }
    // When nothing matched, m_s is left untouched.
    if (count)
        m_s.swap(out);
    return count;
}

int CString::Remove(char ch)
{
    std::string out;
    int count = 0;
    for (size_t i = 0; i < m_s.size();) {
        size_t n = static_cast<size_t>(CharLength(m_s, i));
        // Only a single-byte character can match, so a trail byte equal to ch is kept.
        if (n == 1 && m_s[i] == ch)
            ++count;
        else
            out.append(m_s, i, n);
        i += n;
    }
    m_s.swap(out);
    return count;
}

int CString::Insert(int index, char ch)
{
    if (index < 0)
        index = 0;
    if (index > GetLength())
        index = GetLength();
    // The index is clamped to 0..length, and the new length is returned.
    m_s.insert(static_cast<size_t>(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, LPCSTR text)
{
    if (index < 0)
        index = 0;
    if (index > GetLength())
        index = GetLength();
    if (text)
        m_s.insert(static_cast<size_t>(index), text);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0)
        index = 0;
    // erase stops at the end; for example, "hello".Delete(3, 10) leaves "hel" and returns 3.
    if (count > 0 && index < GetLength())
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString& CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_s.size() && IsSpace(m_s[n]))
        ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(char target)
{
    size_t n = 0;
    while (n < m_s.size() && m_s[n] == target)
        ++n;
    m_s.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(LPCSTR targets)
{
    if (!targets)
        return *this;
    size_t n = 0;
    while (n < m_s.size() && InSet(targets, m_s[n]))
        ++n;
    m_s.erase(0, n);
    return *this;
}

// The end of the text once trailing characters that match are cut; a trail byte of a
// two-byte character never matches.
template <class Match>
static size_t TrimmedEnd(const std::string& s, Match match)
{
    // end marks where the last character that does not match finishes; text that matches entirely
    // trims to empty. Example: "ab  " gives 2.
    size_t end = 0;
    for (size_t i = 0; i < s.size();) {
        size_t n = static_cast<size_t>(CharLength(s, i));
        if (n != 1 || !match(s[i]))
            end = i + n;
        i += n;
    }
    return end > s.size() ? s.size() : end;
}

CString& CString::TrimRight()
{
    m_s.resize(TrimmedEnd(m_s, IsSpace));
    return *this;
}

CString& CString::TrimRight(char target)
{
    m_s.resize(TrimmedEnd(m_s, [target](char c) { return c == target; }));
    return *this;
}

CString& CString::TrimRight(LPCSTR targets)
{
    if (!targets)
        return *this;
    m_s.resize(TrimmedEnd(m_s, [targets](char c) { return InSet(targets, c); }));
    return *this;
}

CString& CString::MakeUpper()
{
    // Only the first byte of each character is changed, and only when it is an ASCII letter.
    for (size_t i = 0; i < m_s.size(); i += static_cast<size_t>(CharLength(m_s, i)))
        m_s[i] = AsciiUpper(m_s[i]);
    return *this;
}

CString& CString::MakeLower()
{
    for (size_t i = 0; i < m_s.size(); i += static_cast<size_t>(CharLength(m_s, i)))
        m_s[i] = AsciiLower(m_s[i]);
    return *this;
}

CString& CString::MakeReverse()
{
    std::string out;
    out.reserve(m_s.size());
    for (size_t i = 0; i < m_s.size();) {
        size_t n = static_cast<size_t>(CharLength(m_s, i));
        // Inserting each character at the front reverses the character order while keeping the
        // bytes of a pair in order.
        out.insert(0, m_s, i, n);
        i += n;
    }
    m_s.swap(out);
    return *this;
}

void CString::FormatV(LPCSTR format, va_list args)
{
    if (!format) {
        m_s.clear();
        return;
    }
    std::vector<char> buffer(256);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        // Each try gets a fresh va_copy because vsnprintf consumes the list. A nonnegative n is
        // the full length, so a second try with n + 1 bytes fits; a negative n doubles the buffer
        // up to 16 MiB, then gives empty text.
        int n = vsnprintf(buffer.data(), buffer.size(), format, copy);
        va_end(copy);
        if (n < 0) {
            if (buffer.size() >= (1u << 24)) {
                m_s.clear();
                return;
            }
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (static_cast<size_t>(n) < buffer.size()) {
            m_s.assign(buffer.data(), static_cast<size_t>(n));
            return;
        }
        buffer.resize(static_cast<size_t>(n) + 1);
    }
}

void AFX_CDECL CString::Format(LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void AFX_CDECL CString::Format(UINT formatId, ...)
{
    CString format;
    // An id that cannot be loaded leaves the format empty, so the result is empty.
    format.LoadString(formatId);
    va_list args;
    va_start(args, formatId);
    FormatV(format, args);
    va_end(args);
}

void AFX_CDECL CString::AppendFormat(LPCSTR format, ...)
{
    CString more;
    va_list args;
    va_start(args, format);
    // The text is formatted into a separate string and only then appended to this one.
    more.FormatV(format, args);
    va_end(args);
    m_s += more.m_s;
}

LPSTR CString::GetBuffer(int minLength)
{
    if (minLength < 0)
        minLength = 0;
    // The buffer only grows, with the new bytes zeroed; the pointer stays valid until the string
    // next changes.
    if (static_cast<size_t>(minLength) > m_s.size())
        m_s.resize(static_cast<size_t>(minLength), '\0');
    return &m_s[0];
}

LPSTR CString::GetBufferSetLength(int length)
{
    if (length < 0)
        length = 0;
    m_s.resize(static_cast<size_t>(length), '\0');
    return &m_s[0];
}

void CString::ReleaseBuffer(int newLength)
{
    // A negative length means measure up to the first NUL; a length past the current size is
    // clamped to it.
    if (newLength < 0)
        newLength = static_cast<int>(std::strlen(m_s.c_str()));
    if (newLength > GetLength())
        newLength = GetLength();
    m_s.resize(static_cast<size_t>(newLength));
}

BOOL CString::LoadString(UINT id)
{
    // A string resource holds at most 65535 characters; grow until the text fits.
    std::vector<char> buffer(256);
    for (;;) {
        int n = ::LoadStringA(AfxGetResourceHandle(), id, buffer.data(), static_cast<int>(buffer.size()));
        if (n <= 0) {
            m_s.clear();
            return FALSE;
        }
        // n equal to the buffer size minus 1 may mean the text was cut, so the buffer grows
        // fourfold up to 131072 bytes. Example: 255 returned from 256 bytes leads to a retry with
        // 1024.
        if (static_cast<size_t>(n) < buffer.size() - 1 || buffer.size() >= 131072) {
            m_s.assign(buffer.data(), static_cast<size_t>(n));
            return TRUE;
        }
        buffer.resize(buffer.size() * 4);
    }
}

CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, LPCSTR b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(LPCSTR a, const CString& b)
{
    // A left operand whose pointer value fits in 16 bits is loaded as a resource id by this
    // constructor.
    CString r(a);
    r += b;
    return r;
}

CString operator+(const CString& a, char b)
{
    CString r(a);
    r += b;
    return r;
}

CString operator+(char a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
