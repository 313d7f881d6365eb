#pragma once
// The character tables of one session: how a received byte (line code page, line-drawing set, SCO
// set) is shown with the session's screen font, how a Unicode character goes back to a byte of the
// line code page, the parsing of a typed code-page name, and the keyboard's compose pairs and
// Cyrillic layout.

#include "manager/telnet/core/TermCodePage.h"

struct SessionConfig;

enum {
    TERM_FONT_OEM_BASE = 0xF000,    // + byte: that byte of the OEM font
    TERM_FONT_BASE = 0xF100,        // + byte: that byte of the screen font
};

inline bool term_is_font_code(unsigned int c) { return c >= 0xF000 && c <= 0xF1FF; }

struct CharacterTables {
    CharacterTables() = default;
    ~CharacterTables();
    CharacterTables(const CharacterTables&) = delete;
    CharacterTables& operator=(const CharacterTables&) = delete;

    unsigned char** reverse = nullptr;  // [high byte][low byte] -> byte of the line code page; 0 absent
    int doubleByteFont = 0;             // set when the fonts are made
    int fontCodePage = 0;               // set when the fonts are made; 0 none
    int lineCodePage = 0;
    termwchar scoTable[256] = {};
    termwchar lineTable[256] = {};
    termwchar fontTable[256] = {};
    termwchar lineDrawTable[256] = {};
    termwchar oemTable[256] = {};
    unsigned char controlTable[256] = {};
    unsigned char leadByte[256] = {};   // 1: the byte and the next are one double-byte character
};

// Rebuilds every table from the settings and the font fields already set.
void build_character_tables(const SessionConfig& cfg, CharacterTables& tables,
                            const TermCodePages& sys = term_system_codepages());
// Frees the reverse table.
void free_reverse_table(CharacterTables& tables);

// A Windows code page, 65001, CP_TERM_OWN_TABLE + row, or CP_TERM_FONT / _UNKNOWN / _MULTIBYTE.
int codepage_from_name(const char* name, const TermCodePages& sys = term_system_codepages());

// The composed character of two typed characters, or -1.
int compose_pair(int first, int second);

// The Cyrillic character on the key of a US layout character.
termwchar cyrillic_key(int c);

// The 32 DEC line-drawing characters of bytes 0x60-0x7F.
extern const termwchar kDecLineDrawing[32];
