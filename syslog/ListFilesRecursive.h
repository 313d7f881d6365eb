#pragma once
// Every file below a folder that matches a wildcard pattern, with its full path.

#include "framework/Framework.h"

// Appends to paths; descends into sub-folders when recursive. "." and ".." are skipped.
void ListFilesRecursive(const CString& folder, const CString& pattern, CStringArray& paths, BOOL recursive);
