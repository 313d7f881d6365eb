/*
 * Converts between code pages and Unicode for the terminal. A fixed list of named rows describes
 * each code page either by a Windows code page number or by its own table for the top bytes.
 * cp_byte_table builds byte-to-Unicode tables from those rows or from the system converter.
 * cp_wide_to_mb goes the other way, using a reverse table when one is given. term_char_width gives
 * column widths, using a binary search of a sorted zero-width range table.
 */
#include "manager/telnet/core/TermCodePage.h"

#include "manager/telnet/core/TermCodePageData.h"

#include <cstdio>
#include <cstring>

using namespace termcp;

namespace {

// Each row holds name, Windows code page, table size and table. A table covers only the top
// tableSize bytes, and lower bytes map to themselves. cp_name assumes the font-encoding row is the
// last one.
const CodePageRow kRows[CP_TERM_LIST_ROWS] = {
    {"ISO-8859-1:1998 (Latin-1, West Europe)", 0, 96, kIso8859_1},
    {"ISO-8859-2:1999 (Latin-2, East Europe)", 0, 96, kIso8859_2},
    {"ISO-8859-3:1999 (Latin-3, South Europe)", 0, 96, kIso8859_3},
    {"ISO-8859-4:1998 (Latin-4, North Europe)", 0, 96, kIso8859_4},
    {"ISO-8859-5:1999 (Latin/Cyrillic)", 0, 96, kIso8859_5},
    {"ISO-8859-6:1999 (Latin/Arabic)", 0, 96, kIso8859_6},
    {"ISO-8859-7:1987 (Latin/Greek)", 0, 96, kIso8859_7},
    {"ISO-8859-8:1999 (Latin/Hebrew)", 0, 96, kIso8859_8},
    {"ISO-8859-9:1999 (Latin-5, Turkish)", 0, 96, kIso8859_9},
    {"ISO-8859-10:1998 (Latin-6, Nordic)", 0, 96, kIso8859_10},
    {"ISO-8859-11:2001 (Latin/Thai)", 0, 96, kIso8859_11},
    {"ISO-8859-13:1998 (Latin-7, Baltic)", 0, 96, kIso8859_13},
    {"ISO-8859-14:1998 (Latin-8, Celtic)", 0, 96, kIso8859_14},
    {"ISO-8859-15:1999 (Latin-9, \"euro\")", 0, 96, kIso8859_15},
    {"ISO-8859-16:2001 (Latin-10, Balkan)", 0, 96, kIso8859_16},
    {"UTF-8", CP_TERM_UTF8, 0, nullptr},
    {"KOI8-U", 0, 128, kKoi8U},
    {"KOI8-R", 20866, 0, nullptr},
    {"HP-ROMAN8", 0, 96, kHpRoman8},
    {"VSCII", 0, 256, kVscii},
    {"DEC-MCS", 0, 96, kDecMcs},
    {"Win1250 (Central European)", 1250, 0, nullptr},
    {"Win1251 (Cyrillic)", 1251, 0, nullptr},
    {"Win1252 (Western)", 1252, 0, nullptr},
    {"Win1253 (Greek)", 1253, 0, nullptr},
    {"Win1254 (Turkish)", 1254, 0, nullptr},
    {"Win1255 (Hebrew)", 1255, 0, nullptr},
    {"Win1256 (Arabic)", 1256, 0, nullptr},
    {"Win1257 (Baltic)", 1257, 0, nullptr},
    {"Win1258 (Vietnamese)", 1258, 0, nullptr},
    {"CP437", 437, 0, nullptr},
    {"CP620 (Mazovia)", 0, 128, kMazovia},
    {"CP819", 28591, 0, nullptr},
    {"CP878", 20866, 0, nullptr},
    {"Use font encoding", CP_TERM_FONT, 0, nullptr},
};

// kZeroWidth must be sorted and free of overlaps for the bound check and the binary search to
// hold.
bool InZeroWidthTable(unsigned int c)
{
    if (c < kZeroWidth[0].first || c > kZeroWidth[kZeroWidthCount - 1].last)
        return false;
    int lo = 0;
    int hi = kZeroWidthCount - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (c > kZeroWidth[mid].last)
            lo = mid + 1;
        else if (c < kZeroWidth[mid].first)
            hi = mid - 1;
        else
            return true;
    }
    return false;
}

} // namespace

const CodePageRow* cp_list_row(int i)
{
    if (i < 0 || i >= CP_TERM_LIST_ROWS)
        return nullptr;
    return &kRows[i];
}

const char* cp_list_entry(int i)
{
    const CodePageRow* row = cp_list_row(i);
    return row ? row->name : nullptr;
}

// Own-table codes resolve to the first row sharing the same table. Windows numbers resolve to the
// first row with that number, so 20866 gives "KOI8-R", not "CP878". Any other code in 1-65535 is
// formatted, for example 850 as "CP850" and 65 as "CP065", and anything else yields an empty
// string.
std::string cp_name(const TermCodePages& sys, int codePage)
{
    (void)sys;
    if (codePage == CP_TERM_FONT)
        return kRows[CP_TERM_LIST_ROWS - 1].name;
    if (codePage >= CP_TERM_OWN_TABLE) {
        const CodePageRow* own = cp_list_row(codePage - CP_TERM_OWN_TABLE);
        if (own && own->table) {
            for (const CodePageRow& row : kRows)
                if (row.table == own->table)
                    return row.name;
        }
    } else {
        for (const CodePageRow& row : kRows)
            if (row.windowsCodePage > 0 && row.windowsCodePage == codePage)
                return row.name;
    }
    if (codePage < 1 || codePage > 65535)
        return std::string();
    char text[16];
    std::snprintf(text, sizeof text, "CP%03d", codePage);
    return text;
}

// Fills out with 128 entries when range is 2, otherwise 256. UTF-8 maps each byte to itself, and 0
// and 1 stand for the system ANSI and OEM pages.
void cp_byte_table(const TermCodePages& sys, int codePage, bool glyphs, int range, termwchar* out)
{
    const int count = range == 2 ? 128 : 256;
    if (codePage == CP_TERM_UTF8) {
        for (int i = 0; i < count; ++i)
            out[i] = static_cast<termwchar>(i);
        return;
    }
    if (codePage == 0)
        codePage = sys.AnsiCodePage();
    else if (codePage == 1)
        codePage = sys.OemCodePage();
    if (codePage >= CP_TERM_OWN_TABLE) {
        const CodePageRow* row = cp_list_row(codePage - CP_TERM_OWN_TABLE);
        // With a table of 96 entries, bytes 0-159 map to themselves and byte 160 reads table[0].
        const int first = row && row->table ? 256 - row->tableSize : 256;
        for (int i = 0; i < count; ++i)
            out[i] = i < first ? static_cast<termwchar>(i) : row->table[i - first];
        return;
    }
    for (int i = 0; i < count; ++i) {
        char byte = static_cast<char>(i);
        termwchar unit = 0;
        // Each byte is converted alone. A byte that does not yield exactly one unit becomes
        // 0xFFFD.
        if (sys.MultiByteToWide(codePage, true, glyphs, &byte, 1, &unit, 1) != 1)
            unit = 0xFFFD;
        out[i] = unit;
    }
}

// With a reverse table, each unit is looked up by its high and low byte, where 0 means there is no
// mapping. Unmapped ASCII passes through unchanged. Other unmapped units become defaultText, or
// are dropped when it is null. Output stops at the first unit that no longer fits whole, and the
// byte count written is returned.
int cp_wide_to_mb(const TermCodePages& sys, int codePage, const termwchar* text, int count, char* out,
                  int outSize, const char* defaultText, unsigned char* const* reverse)
{
    if (!reverse)
        return sys.WideToMultiByte(codePage, text, count, out, outSize, defaultText);
    int n = 0;
    for (int i = 0; i < count; ++i) {
        termwchar c = text[i];
        const unsigned char* page = reverse[c >> 8];
        if (page && page[c & 0xFF]) {
            if (n >= outSize)
                break;
            out[n++] = static_cast<char>(page[c & 0xFF]);
        } else if (c < 0x80) {
            if (n >= outSize)
                break;
            out[n++] = static_cast<char>(c);
        } else if (defaultText) {
            size_t len = std::strlen(defaultText);
            if (n + static_cast<int>(len) > outSize)
                break;
            std::memcpy(out + n, defaultText, len);
            n += static_cast<int>(len);
        }
    }
    return n;
}

// Returns 0 for NUL and zero-width characters, -1 for C0 controls, DEL and 127-159, and 2 for the
// listed wide ranges; everything else is 1.
int term_char_width(unsigned int c)
{
    if (c == 0)
        return 0;
    if (c < 32 || (c >= 127 && c < 160))
        return -1;
    if (InZeroWidthTable(c))
        return 0;
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFF5F) || (c >= 0xFFE0 && c <= 0xFFE6))
        return 2;
    if (c >= 0x2E80 && c <= 0xA4CF && c != 0x300A && c != 0x300B && c != 0x301A && c != 0x301B &&
        c != 0x303F)
        return 2;
    return 1;
}

// Sums widths up to count units or the first zero. Any control character makes the whole result
// -1.
int term_text_width(const termwchar* text, int count)
{
    int total = 0;
    for (int i = 0; i < count && text[i]; ++i) {
        int w = term_char_width(text[i]);
        if (w < 0)
            return -1;
        total += w;
    }
    return total;
}
