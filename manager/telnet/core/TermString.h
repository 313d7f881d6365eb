#pragma once
// Text helpers of the terminal code. Every text they return is a new heap text (checked
// allocation) that the caller frees with mem_free.

#include <cstdarg>

char* str_dup(const char* text);
// Joins the texts up to the first null argument.
char* str_concat(const char* first, ...);
char* str_printf(const char* format, ...)
#ifdef __GNUC__
    __attribute__((format(gnu_printf, 1, 2)))
#endif
    ;
char* str_vprintf(const char* format, va_list args);

// The value of a hexadecimal digit of either case, or -1 for any other character.
int hex_digit_value(int c);

// Encodes 1 to 3 bytes as 4 characters of the standard Base64 alphabet, padding with "=".
void base64_encode_group(const unsigned char* in, int length, char* out);
