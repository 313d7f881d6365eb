#pragma once
// Free helpers shared by both programs: the program folder, the line cipher wrappers, the split of a
// key line, folder listings and file existence.

#include "framework/Framework.h"

// Bounds of the GetProgramPath buffers, the terminating zero included.
enum {
    HM_PATH_DRIVE_SIZE = 3,
    HM_PATH_DIR_SIZE = 256,
    HM_PATH_NAME_SIZE = 256,
    HM_PATH_EXT_SIZE = 256,
    HM_PATH_FOLDER_SIZE = MAX_PATH
};

// Each buffer may be null. The folder (drive and directory) ends in "\".
void GetProgramPath(char* drive, char* dir, char* name, char* ext, char* folder);

// Whole lines of any length.
CString EncryptString(CString text);
CString DecryptString(CString text);

// Before gets the text left of the first separator, after the text behind it; without a separator
// before is empty and after is the whole text.
void SplitAtFirst(CString text, CString separator, CString* before, CString* after);

// Names (no folder) matching folder\pattern, in file-system order. FALSE when nothing matches,
// leaving names as they were.
BOOL ListFiles(CString folder, CString pattern, CStringArray& names);

// Empties and removes the folder, depth first; failures are not reported. An empty text or a
// drive's root is refused.
void DeleteFolder(CString folder);

// Appends the names of the sub-folders (not "." and "..").
void ListSubfolders(CString folder, CStringArray& names);

// TRUE when the path names an existing file or folder.
BOOL FileExists(LPCSTR path);

// One argument of a command line as a started program's start-up code splits it again: unchanged
// unless it is empty or holds a blank, a tab or a double quote; then in double quotes, each quote
// escaped with a backslash and the backslashes before a quote (or the closing one) doubled.
CString QuoteCommandArgument(CString argument);

// A name as a message shows it: a name longer than HM_MESSAGE_NAME_LENGTH characters is cut to
// that many and "..." follows, so that the message box fits the screen and its reason shows. A
// double-byte character is never split.
const int HM_MESSAGE_NAME_LENGTH = 40;
CString NameForMessage(const CString& name);
