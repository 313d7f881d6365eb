// The code-page services of the system the terminal runs on.
#include "manager/telnet/core/TermCodePage.h"

#ifdef _WIN32
#include <windows.h>

namespace {

class SystemCodePages : public TermCodePages {
public:
    int AnsiCodePage() const override { return static_cast<int>(GetACP()); }
    int OemCodePage() const override { return static_cast<int>(GetOEMCP()); }
    // The range check keeps the value within what a Windows code-page number can be before the
    // system is asked.
    bool IsKnown(int cp) const override { return cp > 0 && cp <= 65535 && IsValidCodePage(cp); }
    int MaxCharSize(int cp) const override
    {
        CPINFO info;
        if (cp <= 0 || cp > 65535 || !GetCPInfo(cp, &info))
            return 0;
        return static_cast<int>(info.MaxCharSize);
    }
    int MultiByteToWide(int cp, bool strict, bool glyphs, const char* src, int length, termwchar* out,
                        int outSize) const override
    {
        DWORD flags = (strict ? MB_ERR_INVALID_CHARS : 0) | (glyphs ? MB_USEGLYPHCHARS : 0);
        if (cp == CP_UTF8)
            flags &= MB_ERR_INVALID_CHARS;   // the only flag the UTF-8 conversion takes
        int n = MultiByteToWideChar(cp, flags, src, length, reinterpret_cast<LPWSTR>(out), outSize);
        // The system returns 0 on failure; clamping keeps the interface's contract that the result
        // is never negative.
        return n > 0 ? n : 0;
    }
    int WideToMultiByte(int cp, const termwchar* src, int length, char* out, int outSize,
                        const char* defaultChar) const override
    {
        // The system's UTF-8 conversion does not accept a default character, so none is passed for
        // UTF-8.
        if (cp == CP_UTF8)
            defaultChar = nullptr;
        int n = WideCharToMultiByte(cp, 0, reinterpret_cast<LPCWSTR>(src), length, out, outSize, defaultChar,
                                    nullptr);
        return n > 0 ? n : 0;
    }
    bool IsLeadByte(int cp, unsigned char byte) const override
    {
        return cp > 0 && cp <= 65535 && IsDBCSLeadByteEx(cp, byte);
    }
};

} // namespace

#else

namespace {

// Portable stand-in for builds without the system's tables: ANSI 1252 treated as Latin-1, OEM 437
// as ASCII, 949 as a double-byte code page of unknown characters, and UTF-8.
class SystemCodePages : public TermCodePages {
public:
    int AnsiCodePage() const override { return 1252; }
    int OemCodePage() const override { return 437; }
    bool IsKnown(int cp) const override { return cp == 1252 || cp == 437 || cp == 949 || cp == 65001 || cp == 28591; }
    int MaxCharSize(int cp) const override
    {
        if (!IsKnown(cp))
            return 0;
        // Only 949 and UTF-8 are treated as multi-byte here, with at most 2 and 4 bytes per
        // character.
        return cp == 949 ? 2 : cp == 65001 ? 4 : 1;
    }
    int MultiByteToWide(int cp, bool strict, bool, const char* src, int length, termwchar* out,
                        int outSize) const override
    {
        // Bytes below 0x80, and every byte of 1252 and 28591, map to the same value, so 1252 is
        // read as Latin-1. Any other byte fails in strict mode or else becomes U+FFFD, and the
        // glyphs option is ignored. A 949 lead byte with a byte after it takes both, so 0xB0 0xA1
        // gives one U+FFFD. Each UTF-8 byte at 0x80 or above gives its own U+FFFD. Once outSize
        // units are written, the loop stops and returns the count so far.
        int n = 0;
        for (int i = 0; i < length && n < outSize; ++i) {
            unsigned char b = static_cast<unsigned char>(src[i]);
            if (b < 0x80 || cp == 1252 || cp == 28591) {
                out[n++] = b;
                continue;
            }
            if (strict)
                return 0;
            if (cp == 949 && IsLeadByte(cp, b) && i + 1 < length)
                ++i;
            out[n++] = 0xFFFD;
        }
        return n;
    }
    int WideToMultiByte(int cp, const termwchar* src, int length, char* out, int outSize,
                        const char* defaultChar) const override
    {
        int n = 0;
        // Exactly one byte is written per unit. A unit with no byte in this code page takes
        // defaultChar's first byte, or "?" when defaultChar is null; UTF-8 output is therefore
        // never longer than one byte per character.
        for (int i = 0; i < length && n < outSize; ++i) {
            termwchar c = src[i];
            if (c < 0x80 || (c < 0x100 && (cp == 1252 || cp == 28591)))
                out[n++] = static_cast<char>(c);
            else
                out[n++] = defaultChar ? defaultChar[0] : '?';
        }
        return n;
    }
    // Only 949 has lead bytes, 0x81 through 0xFE.
    bool IsLeadByte(int cp, unsigned char byte) const override { return cp == 949 && byte >= 0x81 && byte <= 0xFE; }
};

} // namespace

#endif

const TermCodePages& term_system_codepages()
{
    // The function-local static is built on the first call, and C++ makes that construction
    // thread-safe; every caller shares the one instance.
    static const SystemCodePages instance;
    return instance;
}
