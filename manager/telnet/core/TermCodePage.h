#pragma once
// Code pages of the terminal: the list a session can choose from, byte-to-Unicode tables, the
// conversions between a code page and UTF-16, and the display width of a character.
//
// Every call that needs the system's code-page services goes through TermCodePages, so that the
// core stays portable and tests can choose the ANSI and OEM code pages.

#include <string>

typedef unsigned short termwchar;   // one UTF-16 unit

enum {
    CP_TERM_UTF8 = 65001,
    CP_TERM_OWN_TABLE = 0x10000,    // + row of the list that carries its own table
    CP_TERM_FONT = -1,              // "Use font encoding"
    CP_TERM_UNKNOWN = -2,
    CP_TERM_MULTIBYTE = -3,
    CP_TERM_LIST_ROWS = 35
};

class TermCodePages {
public:
    virtual ~TermCodePages() = default;
    virtual int AnsiCodePage() const = 0;
    virtual int OemCodePage() const = 0;
    // True when the system can convert this Windows code page.
    virtual bool IsKnown(int codePage) const = 0;
    // Bytes per character at most (1 for single-byte code pages); 0 when unknown.
    virtual int MaxCharSize(int codePage) const = 0;
    // Units written, 0 on failure. strict: fail on invalid characters; glyphs: graphic characters
    // in place of the control range.
    virtual int MultiByteToWide(int codePage, bool strict, bool glyphs, const char* src, int length,
                                termwchar* out, int outSize) const = 0;
    // Bytes written, 0 on failure; defaultChar (or none) replaces what has no byte.
    virtual int WideToMultiByte(int codePage, const termwchar* src, int length, char* out, int outSize,
                                const char* defaultChar) const = 0;
    virtual bool IsLeadByte(int codePage, unsigned char byte) const = 0;
};

// The process's services: the system's on Windows, a small portable stand-in elsewhere.
const TermCodePages& term_system_codepages();

// Services of the system with the ANSI and OEM code pages chosen by the caller (tests, tools).
class TermCodePagesWith : public TermCodePages {
public:
    TermCodePagesWith(int ansi, int oem, const TermCodePages& base = term_system_codepages())
        : m_ansi(ansi), m_oem(oem), m_base(base) {}
    int AnsiCodePage() const override { return m_ansi; }
    int OemCodePage() const override { return m_oem; }
    bool IsKnown(int cp) const override { return m_base.IsKnown(cp); }
    int MaxCharSize(int cp) const override { return m_base.MaxCharSize(cp); }
    int MultiByteToWide(int cp, bool strict, bool glyphs, const char* src, int length, termwchar* out,
                        int outSize) const override
    {
        return m_base.MultiByteToWide(cp, strict, glyphs, src, length, out, outSize);
    }
    int WideToMultiByte(int cp, const termwchar* src, int length, char* out, int outSize,
                        const char* defaultChar) const override
    {
        return m_base.WideToMultiByte(cp, src, length, out, outSize, defaultChar);
    }
    bool IsLeadByte(int cp, unsigned char byte) const override { return m_base.IsLeadByte(cp, byte); }

private:
    int m_ansi;
    int m_oem;
    const TermCodePages& m_base;
};

struct CodePageRow {
    const char* name;
    int windowsCodePage;        // 0 for a row with its own table, -1 for "Use font encoding"
    int tableSize;              // upper byte values its own table covers (96, 128 or 256)
    const termwchar* table;     // own table, or null
};

// Row i of the list (null outside 0..CP_TERM_LIST_ROWS-1).
const CodePageRow* cp_list_row(int i);
// Display name of row i for the list box; null outside the list.
const char* cp_list_entry(int i);
// The name shown for a code-page number.
std::string cp_name(const TermCodePages& sys, int codePage);

// Fills 256 (or 128 when range is 2) Unicode values, one per byte of the code page.
void cp_byte_table(const TermCodePages& sys, int codePage, bool glyphs, int range, termwchar* out);

// Unicode to a code page through a reverse table (high byte, then low byte; 0 = absent), or the
// system's conversion when there is none. Returns the bytes written, never more than outSize.
int cp_wide_to_mb(const TermCodePages& sys, int codePage, const termwchar* text, int count, char* out,
                  int outSize, const char* defaultText, unsigned char* const* reverse);

// Display width in cells: 0, 1 or 2; -1 for a control character.
int term_char_width(unsigned int c);
// Sum of the widths up to count units or the first 0; -1 when any is a control character.
int term_text_width(const termwchar* text, int count);
