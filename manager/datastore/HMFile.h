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
    static const DWORD kLargestChunk = 65536;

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
    // The stored bytes, or lines, of a file that exists, in one open; never creates the file. FALSE
    // when it cannot be opened or read; opened (when given) tells the two apart.
    static BOOL ReadExistingBytes(const CString& path, std::string* bytes, bool* opened = nullptr);
    static BOOL ReadExistingStoredLines(const CString& path, Lines* lines, bool* opened = nullptr);
    // FALSE only when no line of the stored bytes can read as this line (after the cipher when
    // asked), so that a file without it need not be split and deciphered.
    static bool MayHoldLine(const std::string& bytes, const std::string& line, BOOL decipher);
    // ReadLines over lines already read: the lines fromLine to toLine (-1: the last), each followed
    // by CR LF, appended to the text; FALSE when the file has fewer lines than either number.
    static BOOL AppendLineRange(const Lines& lines, CString* text, int fromLine, int toLine, BOOL decipher);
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

    // New content for a file, written beside it and moved into place by Commit. Until then the old
    // file is untouched; an uncommitted new file is removed with the object.
    class Replacement {
    public:
        explicit Replacement(const CString& path);
        ~Replacement();
        Replacement(const Replacement&) = delete;
        Replacement& operator=(const Replacement&) = delete;

        BOOL IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }
        // The line and CR LF; FALSE once any write has failed.
        BOOL WriteLine(const std::string& line);
        // Closes the new file and moves it over the target (clearing a read-only target first).
        BOOL Commit();
        // Closes the new file and leaves it where it is; TempPath names it. FALSE on a failed write.
        BOOL Close();
        CString TempPath() const { return m_temp; }
        // Keeps the new file when the object goes (it has been moved elsewhere).
        void Release() { m_temp.Empty(); }

    private:
        BOOL Flush();

        CString m_path;
        CString m_temp;
        HANDLE m_file = INVALID_HANDLE_VALUE;
        std::string m_buffer;
        bool m_failed = false;
    };

    // Reads an existing file line by line (never creates it). The first read takes firstChunk bytes
    // and each further one twice as many, up to 64 KiB, so a reader that stops early reads little.
    class LineReader {
    public:
        explicit LineReader(const CString& path, DWORD firstChunk = kLargestChunk);
        ~LineReader();
        LineReader(const LineReader&) = delete;
        LineReader& operator=(const LineReader&) = delete;

        BOOL IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }
        // The next line without its end; FALSE at the end of the file or on a read error.
        BOOL Next(std::string* line);
        BOOL Failed() const { return m_failed; }

    private:
        HANDLE m_file = INVALID_HANDLE_VALUE;
        DWORD m_chunk;
        std::string m_buffer;
        size_t m_start = 0;
        bool m_eof = false;
        bool m_failed = false;
    };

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
