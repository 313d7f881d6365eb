/*
 * Declares the generated byte-to-Unicode tables that a code-page row can carry as its own table,
 * each covering as many upper byte values as its length (96, 128 or 256). It also declares a list
 * of character ranges whose length comes only from kZeroWidthCount.
 */
#pragma once
// Generated tables of the terminal's code pages (tools/gen-term-codepages.py).

namespace termcp {

// One range of UTF-16 values, first through last; unsigned short keeps both within the 16-bit
// range.
struct ZeroWidthRange {
    unsigned short first;
    unsigned short last;
};

extern const unsigned short kIso8859_1[96];
extern const unsigned short kIso8859_2[96];
extern const unsigned short kIso8859_3[96];
extern const unsigned short kIso8859_4[96];
extern const unsigned short kIso8859_5[96];
extern const unsigned short kIso8859_6[96];
extern const unsigned short kIso8859_7[96];
extern const unsigned short kIso8859_8[96];
extern const unsigned short kIso8859_9[96];
extern const unsigned short kIso8859_10[96];
extern const unsigned short kIso8859_11[96];
extern const unsigned short kIso8859_13[96];
extern const unsigned short kIso8859_14[96];
extern const unsigned short kIso8859_15[96];
extern const unsigned short kIso8859_16[96];
extern const unsigned short kKoi8U[128];
extern const unsigned short kHpRoman8[96];
extern const unsigned short kVscii[256];
extern const unsigned short kDecMcs[96];
extern const unsigned short kMazovia[128];

// Declared without a size, so other files learn its length only from kZeroWidthCount.
extern const ZeroWidthRange kZeroWidth[];
extern const int kZeroWidthCount;

} // namespace termcp
