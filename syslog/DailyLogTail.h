#pragma once
// The last lines of a daily file, read backwards from where they end: a detection shows the end of
// a day's file that may hold hundreds of thousands of lines, and reading all of them to keep a
// hundred would hold up the user interface for as long.

#include "framework/Framework.h"

// The most bytes read for one tail; lines longer than the files hold stay cut at its start.
const LONGLONG HS_TAIL_MAX_BYTES = 256 * 1024;

// The last `lines` lines of the file up to byte `end` (-1 or beyond the file: its end), each with
// its line break. FALSE when the file cannot be opened or read; it is shared with the writer.
BOOL ReadDailyLogTail(const CString& path, int lines, LONGLONG end, CString& text);
