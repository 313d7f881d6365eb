#pragma once
// Where a received line is filed and how it is written: one folder per device (and port), one file a
// day. HollixManager's syslog viewer reads the same layout.

#include "framework/Framework.h"

// Bound of every path of a daily file, terminating zero included.
const int HS_PATH_SIZE = 260;

// TRUE when a device or port name can be a folder below the syslog root, named exactly so, without
// leaving it or naming a device: no separators or wildcards, no control bytes, not only dots, no
// trailing dot or blank, no reserved name, and bytes that the ANSI code page decodes and gives back
// unchanged. An empty name is allowed: it adds no folder level.
BOOL IsSafeFolderName(const CString& name);

// root + "\" + source (+ "\" + port when a port is given). FALSE when the source is empty, a name
// is not safe or a daily file in that folder would not fit HS_PATH_SIZE.
BOOL BuildDailyFolder(const CString& root, const CString& source, const CString& port, CString& folder);

// TRUE when the path names an existing folder.
BOOL FolderExists(const CString& folder);

// Creates the folder and every missing folder above it; TRUE when it exists afterwards.
BOOL CreateFolderTree(const CString& folder);

// folder + "\" + name, with one separator whatever the folder ends in.
CString JoinPath(const CString& folder, const CString& name);

// "LOG_SYS_YYYYMMDD.log" of the day of the time.
CString DailyFileName(const CTime& time);

// "[hh:mm:ss]: " + message + CR LF, the bytes one line takes in a daily file.
CString DailyLineText(const CTime& time, const CString& message);
