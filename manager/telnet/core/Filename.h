#pragma once
// The file-name record the terminal code passes around (session log, bell sound, key files):
// a Windows path held by value, always terminated.

enum { FILENAME_MAX_PATH = 260 };

struct Filename {
    char path[FILENAME_MAX_PATH];
};

// A record holding the text, cut to FILENAME_MAX_PATH - 1 characters; a null text gives "".
Filename filename_from_str(const char* text);

// The record's own text.
const char* filename_to_str(const Filename* fn);

// True when both paths are the same text; letter case counts.
bool filename_equal(const Filename* a, const Filename* b);
