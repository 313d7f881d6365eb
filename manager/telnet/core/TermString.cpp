/*
 * Builds new text on the heap through mem_alloc and mem_realloc: copies, joins and printf
 * formatting, which grows its buffer until the result fits. It also has two small encoders, for
 * hex digit values and for one Base64 group.
 */
#include "manager/telnet/core/TermString.h"

#include "manager/telnet/core/MemAlloc.h"

#include <cstdio>
#include <cstring>

char* str_dup(const char* text)
{
    if (!text)
        return nullptr;
    // The length counts the closing 0, so a single memcpy also copies the terminator.
    size_t n = strlen(text) + 1;
    char* copy = static_cast<char*>(mem_alloc(n, 1));
    memcpy(copy, text, n);
    return copy;
}

char* str_concat(const char* first, ...)
{
    // The first pass sums the lengths, starting at 1 for the closing 0; the second pass copies.
    // The argument list is read twice, so it is started and ended twice.
    size_t total = 1;
    va_list args;
    va_start(args, first);
    for (const char* p = first; p; p = va_arg(args, const char*))
        total += strlen(p);
    va_end(args);

    char* out = static_cast<char*>(mem_alloc(total, 1));
    char* w = out;
    va_start(args, first);
    for (const char* p = first; p; p = va_arg(args, const char*)) {
        size_t n = strlen(p);
        memcpy(w, p, n);
        w += n;
    }
    va_end(args);
    *w = '\0';
    return out;
}

char* str_vprintf(const char* format, va_list args)
{
    int size = 512;
    char* buf = static_cast<char*>(mem_alloc(size, 1));
    for (;;) {
        va_list copy;
        // Each attempt formats from its own copy, because a va_list that vsnprintf has consumed
        // cannot be read again. For example, a 700-character result returns 700 from the 512-byte
        // buffer; the buffer grows to 701 and the second attempt fits.
        va_copy(copy, args);
        int n = vsnprintf(buf, size, format, copy);
        va_end(copy);
        if (n >= 0 && n < size)
            return buf;
        // Some formatters only report truncation; others tell the size they need.
        size = n < 0 ? size + 512 : n + 1;
        buf = static_cast<char*>(mem_realloc(buf, size, 1));
    }
}

char* str_printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char* text = str_vprintf(format, args);
    va_end(args);
    return text;
}

int hex_digit_value(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void base64_encode_group(const unsigned char* in, int length, char* out)
{
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Packs up to three bytes, big-endian, into 24 bits, with zero for each missing byte; each
    // output character takes the next 6 bits from the top.
    unsigned long word = 0;
    for (int i = 0; i < 3; i++)
        word = (word << 8) | (i < length ? in[i] : 0);
    for (int i = 0; i < 4; i++) {
        // Output i becomes "=" once it lies past the input bytes. For example, length 1 with byte
        // 0x4D gives word 0x4D0000, indices 19 and 16, and so "TQ==".
        if (i > length)
            out[i] = '=';
        else
            out[i] = alphabet[(word >> (18 - 6 * i)) & 0x3F];
    }
}
