#pragma once
// The line file under every data file: lines of key "=" value (or bare tags), each ended by CR LF and
// optionally passed whole through the line cipher. Every call opens and closes the file; every change
// writes the new content beside the file and moves it into place only when it is complete. The calls
// of the whole process are serialised, so a reader never sees a half-written file.

#include "framework/Framework.h"

#include <string>
#include <vector>

class CHMFile : public CObject {
public:
    typedef std::vector<std::string> Lines;

    CHMFile() = default;
    ~CHMFile() override = default;

    BOOL CreateIfMissing(CString path);
    BOOL CanOpen(CString path);
    BOOL SetFileAttribute(CString path, DWORD attributes, BOOL set);
    void RecreateEmpty(CString path);
    int GetFileLength(CString path);
    int CountLines(CString path);

    BOOL ReadLine(CString path, int line, CString* text, BOOL decipher);
    BOOL ReadKeyValue(CString path, int line, CString* key, CString* value, BOOL decipher);
    BOOL ReadLines(CString path, CString* text, int fromLine, int toLine, BOOL decipher);
    int FindLineByKey(CString path, CString key, int startLine, BOOL decipher);
    int FindLineByValue(CString path, CString value, int startLine, BOOL decipher);
    void GetValue(CString path, CString key, CString* value, BOOL decipher);

    BOOL InsertLine(CString path, CString text, int line, BOOL encipher);
    BOOL InsertKeyValue(CString path, CString key, CString value, int line, BOOL encipher);
    BOOL SetValue(CString path, CString key, CString value, BOOL encipher);
    BOOL ReplaceLine(CString path, int line, CString text, BOOL encipher);
    BOOL ReplaceLineKeyValue(CString path, int line, CString key, CString value, BOOL encipher);
    BOOL DeleteLine(CString path, int line);
    BOOL DeleteKey(CString path, CString key, BOOL decipher);
    BOOL CopyLines(CString destination, CString source, BOOL encipher);

    // The stored lines as they are (no cipher), line ends removed; a missing file is created empty.
    // FALSE when the file cannot be opened or read.
    static BOOL ReadStoredLines(const CString& path, Lines* lines);
    // Replaces the file by exactly these stored lines, each ended by CR LF: written to a new file in
    // the same folder, then moved over the old one (its read-only attribute cleared first). On any
    // failure the old file stays as it was and the result is FALSE.
    static BOOL ReplaceWithLines(const CString& path, const Lines& lines);
    // Reads a file written with CR LF or LF ends: the lines without their ends.
    static void SplitLines(const std::string& bytes, Lines* lines);

    static std::string Encode(const std::string& line, BOOL encipher);
    static std::string Decode(const std::string& line, BOOL decipher);
    static std::string KeyOf(const std::string& line);
    static std::string ValueOf(const std::string& line);

    // Holds the process-wide lock of the data files for its lifetime (it may be taken again by the
    // same thread).
    class Lock {
    public:
        Lock();
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
    };
};
