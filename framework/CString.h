/*
 * Wraps one std::string, m_s, behind a CString interface. Lengths and indices are int byte counts,
 * and the text turns into a zero-terminated LPCSTR wherever one is expected. Every comparison
 * operator except CString == CString and != is built on Compare. Editing members return the object
 * or a count, so calls can be chained or checked. The growable buffer calls let C-style code write
 * straight into m_s, bounded by the length it asked for.
 */
#pragma once
// Counted narrow string (ANSI code page) with value semantics. Searches step over two-byte
// characters so that a trail byte is never taken for an ASCII character.

#include "framework/AfxDefs.h"

#include <cstdarg>
#include <string>

class CString {
public:
    CString() = default;
    CString(const CString& other) = default;
    CString(CString&& other) noexcept = default;
    CString(LPCSTR text);
    CString(LPCSTR text, int length);
    CString(char ch, int repeat = 1);
    // Bytes are taken as they are, with no conversion, and then handled by the LPCSTR constructor.
    CString(const unsigned char* text) : CString(reinterpret_cast<LPCSTR>(text)) {}
    // Copies the whole std::string, so embedded zero bytes are kept in the length.
    CString(const std::string& text) : m_s(text) {}
    CString(LPCWSTR text);

    CString& operator=(const CString& other) = default;
    CString& operator=(CString&& other) noexcept = default;
    CString& operator=(LPCSTR text);
    CString& operator=(char ch);
    CString& operator=(const unsigned char* text) { return *this = reinterpret_cast<LPCSTR>(text); }

    // A count of bytes, not characters: a two-byte character adds 2.
    int GetLength() const { return static_cast<int>(m_s.size()); }
    BOOL IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    char GetAt(int index) const;
    void SetAt(int index, char ch);
    char operator[](int index) const { return GetAt(index); }
    // The pointer is valid only until m_s is next changed or the object is destroyed, as
    // std::string::c_str rules.
    operator LPCSTR() const { return m_s.c_str(); }
    LPCSTR GetString() const { return m_s.c_str(); }
    // Gives read-only access to the stored bytes without a copy; the == operators below use it to
    // compare exactly.
    const std::string& str() const { return m_s; }

    CString& operator+=(const CString& text) { m_s += text.m_s; return *this; }
    CString& operator+=(LPCSTR text);
    // Adds one byte; a zero byte becomes part of the length rather than ending the text.
    CString& operator+=(char ch) { m_s += ch; return *this; }
    void Append(LPCSTR text, int length);
    void AppendChar(char ch) { m_s += ch; }

    int Compare(LPCSTR text) const;
    int CompareNoCase(LPCSTR text) const;
    int Collate(LPCSTR text) const;
    int CollateNoCase(LPCSTR text) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(LPCSTR charSet) const;
    CString SpanExcluding(LPCSTR charSet) const;

    int Find(char ch, int start = 0) const;
    int Find(LPCSTR sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR charSet) const;

    int Replace(char oldCh, char newCh);
    int Replace(LPCSTR oldText, LPCSTR newText);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, LPCSTR text);
    int Delete(int index, int count = 1);

    CString& TrimLeft();
    CString& TrimLeft(char target);
    CString& TrimLeft(LPCSTR targets);
    CString& TrimRight();
    CString& TrimRight(char target);
    CString& TrimRight(LPCSTR targets);
    // Trims the right end first, then the left. Each call returns the same object, so
    // s.Trim().MakeUpper() acts on s.
    CString& Trim() { TrimRight(); return TrimLeft(); }
    CString& Trim(char target) { TrimRight(target); return TrimLeft(target); }
    CString& Trim(LPCSTR targets) { TrimRight(targets); return TrimLeft(targets); }

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // A CString argument must be passed as (LPCSTR)s or s.GetString(): an object passed through
    // "..." is not its text, and the compiler says so.
    void AFX_CDECL Format(LPCSTR format, ...) __attribute__((format(gnu_printf, 2, 3)));
    void AFX_CDECL Format(UINT formatId, ...);
    void FormatV(LPCSTR format, va_list args);
    void AFX_CDECL AppendFormat(LPCSTR format, ...) __attribute__((format(gnu_printf, 2, 3)));

    // A writable buffer of at least minLength characters plus the terminator; ReleaseBuffer
    // takes the new length (-1: up to the first zero byte).
    LPSTR GetBuffer(int minLength = 0);
    LPSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    // std::string::shrink_to_fit is only a request, so the capacity may stay as it is.
    void FreeExtra() { m_s.shrink_to_fit(); }
    // Same as GetBuffer(0): a pointer to the current text with no minimum size asked for.
    LPSTR LockBuffer() { return GetBuffer(0); }
    // Does nothing, so LockBuffer needs no matching call.
    void UnlockBuffer() {}

    BOOL LoadString(UINT id);

private:
    // The only state. Copy, move and assignment are the defaulted ones, so each CString owns its
    // own bytes.
    std::string m_s;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCSTR b);
CString operator+(LPCSTR a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

// Compares the std::string contents directly, bytes and length, rather than going through Compare.
inline bool operator==(const CString& a, const CString& b) { return a.str() == b.str(); }
inline bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }
inline bool operator!=(LPCSTR a, const CString& b) { return !(a == b); }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
// The operands are swapped: a < b holds when b.Compare(a) is greater than 0. The >, <= and >=
// forms with LPCSTR on the left follow the same rule.
inline bool operator<(LPCSTR a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, LPCSTR b) { return a.Compare(b) > 0; }
inline bool operator>(LPCSTR a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, LPCSTR b) { return a.Compare(b) <= 0; }
inline bool operator<=(LPCSTR a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, LPCSTR b) { return a.Compare(b) >= 0; }
inline bool operator>=(LPCSTR a, const CString& b) { return b.Compare(a) <= 0; }
