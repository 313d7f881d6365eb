/*
 * Keeps line files whose lines may each be enciphered through one shared CHMEncrypt. Reads load
 * the whole file and split it at "\n", dropping a "\r" just before it. Every change rebuilds the
 * line list and hands it to Replacement, which fills a temporary file in the target's folder,
 * flushes it and moves it over the target, or copies it over when another program holds the
 * target. Lock enters one process-wide critical section that the same thread may re-enter, so
 * locked methods call each other, as InsertKeyValue does through CountLines and InsertLine;
 * LineReader streams a file line by line in growing chunks.
 */
#include "manager/datastore/HMFile.h"

#include "manager/common/HMEncrypt.h"

#include <algorithm>

namespace {

// A kernel file handle closed with its owner.
class FileHandle {
public:
    // Takes ownership of the handle. INVALID_HANDLE_VALUE, which CreateFileA returns on failure,
    // is the empty state.
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsValid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }
    // May be called more than once; only the first call reaches CloseHandle, and its result lets a
    // caller see a failed final close.
    bool Close()
    {
        if (m_handle == INVALID_HANDLE_VALUE)
            return true;
        BOOL ok = CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        return ok != FALSE;
    }

private:
    HANDLE m_handle;
};

// Files opened with this sharing do not lock out other readers, writers or a delete.
const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// OPEN_ALWAYS creates an empty file when none exists; OPEN_EXISTING fails instead.
HANDLE OpenForReading(const CString& path, DWORD disposition)
{
    return CreateFileA(path, GENERIC_READ, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

bool TargetHeldByOther(DWORD error)
{
    // These errors are taken to mean the target is open elsewhere; any other move failure is
    // final.
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Writes the finished content over the target itself, for a target that a reader holds open while
// letting others write (a log viewer, another program reading the log): the move cannot replace it
// then, and the line written meanwhile would be lost. The temporary file keeps the whole new
// content until the copy is complete, so a failure half-way loses nothing that was there.
bool CopyOverHeldTarget(const CString& temp, const CString& path)
{
    // The target is opened without truncation and shared with everyone, so the program holding it
    // keeps its handle.
    FileHandle target(CreateFileA(path, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    FileHandle source(OpenForReading(temp, OPEN_EXISTING));
    if (!target.IsValid() || !source.IsValid())
        return false;
    char buffer[64 * 1024];
    DWORD got = 0;
    while (ReadFile(source.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
        DWORD put = 0;
        if (!WriteFile(target.Get(), buffer, got, &put, nullptr) || put != got)
            return false;
    }
    // SetEndOfFile trims the old tail: a 100-byte target overwritten with 60 bytes would otherwise
    // keep 40 old ones. The flush and close must succeed before the temporary file is deleted.
    if (!SetEndOfFile(target.Get()) || !FlushFileBuffers(target.Get()) || !target.Close())
        return false;
    source.Close();
    // If DeleteFileA fails, the call fails even though the target already holds the new content.
    return DeleteFileA(temp) != FALSE;
}

bool MoveIntoPlace(const CString& temp, const CString& path)
{
    // The move replaces the target in one step and returns only once it is written through to
    // disk. The copy is tried only when the target is held open.
    if (MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    return TargetHeldByOther(GetLastError()) && CopyOverHeldTarget(temp, path);
}

CRITICAL_SECTION& FileLock()
{
    struct Section {
        Section() { InitializeCriticalSection(&cs); }
        ~Section() { DeleteCriticalSection(&cs); }
        CRITICAL_SECTION cs;
    };
    // A function-local static built on first use, so the section exists before any Lock enters it;
    // it is deleted at exit.
    static Section section;
    return section.cs;
}

const CHMEncrypt& Cipher()
{
    // One cipher object serves every encode and decode.
    static const CHMEncrypt cipher;
    return cipher;
}

std::string Std(const CString& text)
{
    return text.str();
}

// The folder that holds the path, as the temporary-file call takes it ("C:\" for a file at a
// drive's root).
CString FolderOf(const CString& path)
{
    // Examples: "C:\data\a.dat" gives "C:\data", "C:\a.dat" gives "C:\", and "a.dat" gives ".".
    int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
    if (slash < 0)
        return CString(".");
    if (slash == 0 || path[slash - 1] == ':')
        return path.Left(slash + 1);
    return path.Left(slash);
}

bool WriteAll(HANDLE file, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // Writes at most 0x100000 bytes (1 MiB) per call, so each size fits WriteFile's DWORD. A
        // call that writes 0 bytes counts as failure, so the loop cannot spin.
        DWORD chunk = static_cast<DWORD>(bytes.size() - done > 0x100000 ? 0x100000 : bytes.size() - done);
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

bool ReadToEnd(HANDLE file, std::string* bytes)
{
    // Appends to bytes without clearing it; a read of 0 bytes marks the end.
    char buffer[8192];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr))
            return false;
        if (got == 0)
            return true;
        bytes->append(buffer, got);
    }
}

// Whether every byte of the text comes from exactly one stored byte, its enciphered form.
bool HasOneStoredForm(const std::string& text)
{
    // Built once: count[p] is how many of the 256 stored bytes decipher to plain byte p. unique[p]
    // holds when that count is exactly one and p enciphers and deciphers back to itself.
    static const struct Forms {
        Forms()
        {
            for (int stored = 0; stored < 256; ++stored) {
                char in = static_cast<char>(stored);
                char out[2];
                Cipher().Decrypt(&in, out, 1);
                ++count[static_cast<unsigned char>(out[0])];
            }
            for (int plain = 0; plain < 256; ++plain) {
                char in = static_cast<char>(plain);
                char stored[2];
                char back[2];
                Cipher().Encrypt(&in, stored, 1);
                Cipher().Decrypt(stored, back, 1);
                unique[plain] = count[plain] == 1 && back[0] == in;
            }
        }
        int count[256] = {};
        bool unique[256] = {};
    } forms;
    // Empty text passes.
    for (char c : text) {
        if (!forms.unique[static_cast<unsigned char>(c)])
            return false;
    }
    return true;
}

// Line numbers are 1-based; 0 and negative numbers name no line.
bool NamesLine(int line, size_t count)
{
    // With 3 lines, 1 to 3 each name a line; 0 and 4 do not.
    return line >= 1 && static_cast<size_t>(line) <= count;
}

} // namespace

CHMFile::Lock::Lock()
{
    // A thread that already holds the section enters again without blocking, and each Lock leaves
    // once.
    EnterCriticalSection(&FileLock());
}

CHMFile::Lock::~Lock()
{
    LeaveCriticalSection(&FileLock());
}

std::string CHMFile::Encode(const std::string& line, BOOL encipher)
{
    // The whole line is passed at once; with encipher FALSE the line comes back unchanged.
    return encipher ? Cipher().EncryptText(line) : line;
}

std::string CHMFile::Decode(const std::string& line, BOOL decipher)
{
    return decipher ? Cipher().DecryptText(line) : line;
}

std::string CHMFile::KeyOf(const std::string& line)
{
    // "a=b=c" has key "a" and value "b=c"; a line without "=" has an empty key and is all value.
    size_t at = line.find('=');
    return at == std::string::npos ? std::string() : line.substr(0, at);
}

std::string CHMFile::ValueOf(const std::string& line)
{
    size_t at = line.find('=');
    return at == std::string::npos ? line : line.substr(at + 1);
}

void CHMFile::SplitLines(const std::string& bytes, Lines* lines)
{
    lines->clear();
    size_t start = 0;
    // "a\r\nb\n" gives "a" and "b": a final "\n" opens no empty line, and empty bytes give no
    // lines.
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (end == std::string::npos)
            end = bytes.size();
        size_t stop = end;
        // A "\r" is dropped only before a "\n"; a "\r" at the very end of unterminated bytes stays
        // in the last line.
        if (stop > start && bytes[stop - 1] == '\r' && end < bytes.size())
            --stop;
        lines->push_back(bytes.substr(start, stop - start));
        start = next;
    }
}

BOOL CHMFile::ReadStoredLines(const CString& path, Lines* lines)
{
    Lock lock;
    // Reading a missing file creates it empty and yields no lines. Lines keep their stored, still
    // enciphered form.
    FileHandle file(OpenForReading(path, OPEN_ALWAYS));
    std::string bytes;
    if (!file.IsValid() || !ReadToEnd(file.Get(), &bytes))
        return FALSE;
    SplitLines(bytes, lines);
    return TRUE;
}

BOOL CHMFile::ReadExistingBytes(const CString& path, std::string* bytes, bool* opened)
{
    Lock lock;
    FileHandle file(OpenForReading(path, OPEN_EXISTING));
    bytes->clear();
    // opened lets a caller tell a missing file (false) from a read that failed after opening
    // (true, with FALSE returned).
    if (opened)
        *opened = file.IsValid();
    if (!file.IsValid() || !ReadToEnd(file.Get(), bytes))
        return FALSE;
    return TRUE;
}

BOOL CHMFile::ReadExistingStoredLines(const CString& path, Lines* lines, bool* opened)
{
    std::string bytes;
    if (!ReadExistingBytes(path, &bytes, opened))
        return FALSE;
    SplitLines(bytes, lines);
    return TRUE;
}

bool CHMFile::MayHoldLine(const std::string& bytes, const std::string& line, BOOL decipher)
{
    // The line cipher works byte by byte, so a stored line that reads as this one starts with the
    // one stored form of each of its bytes, as long as each byte has only one; a byte with several
    // (the blank) leaves no form to look for.
    if (decipher && !HasOneStoredForm(line))
        return true;
    std::string stored = Encode(line, decipher);
    return bytes.find(stored) != std::string::npos;
}

BOOL CHMFile::ReplaceWithLines(const CString& path, const Lines& lines)
{
    Lock lock;
    Replacement replacement(path);
    // Each line is written in the form given, ending in "\r\n". A failed write is remembered and
    // makes Commit fail, leaving the target as it was.
    for (const std::string& line : lines)
        replacement.WriteLine(line);
    return replacement.Commit();
}

CHMFile::Replacement::Replacement(const CString& path)
    : m_path(path)
{
    char temp[MAX_PATH + 1] = {};
    // The temporary file sits in the target's folder, so the move stays on one volume. With 0,
    // GetTempFileNameA creates an empty file under a unique name, which the next line opens again
    // without sharing; on failure m_temp stays empty and no file is opened.
    if (!GetTempFileNameA(FolderOf(path), "hmf", 0, temp))
        return;
    m_temp = temp;
    m_file = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

CHMFile::Replacement::~Replacement()
{
    // Deletes the temporary file unless Commit emptied m_temp, so an abandoned or failed
    // replacement leaves none behind.
    if (m_file != INVALID_HANDLE_VALUE)
        CloseHandle(m_file);
    if (!m_temp.IsEmpty())
        DeleteFileA(m_temp);
}

BOOL CHMFile::Replacement::Flush()
{
    // Once a write has failed, every later flush and write fails too; the buffer is dropped either
    // way.
    if (m_failed || !IsOpen())
        return FALSE;
    if (!WriteAll(m_file, m_buffer))
        m_failed = true;
    m_buffer.clear();
    return m_failed ? FALSE : TRUE;
}

BOOL CHMFile::Replacement::WriteLine(const std::string& line)
{
    if (m_failed || !IsOpen())
        return FALSE;
    m_buffer += line;
    m_buffer += "\r\n";
    // Lines gather in memory and go out in pieces of at least 64 KiB; the rest goes out in Close.
    if (m_buffer.size() >= 65536)
        return Flush();
    return TRUE;
}

BOOL CHMFile::Replacement::Close()
{
    if (!IsOpen())
        return FALSE;
    // The handle is closed even when the flush failed, and either failure marks the replacement
    // failed.
    bool ok = Flush() && FlushFileBuffers(m_file);
    ok = CloseHandle(m_file) && ok;
    m_file = INVALID_HANDLE_VALUE;
    if (!ok)
        m_failed = true;
    return ok ? TRUE : FALSE;
}

BOOL CHMFile::Replacement::Commit()
{
    if (!Close())
        return FALSE;
    // A replaced file comes back with plain attributes, as a recreated one would.
    DWORD oldAttributes = GetFileAttributesA(m_path);
    if (oldAttributes != INVALID_FILE_ATTRIBUTES)
        SetFileAttributesA(m_path, FILE_ATTRIBUTE_NORMAL);
    // On failure the old attributes are restored, so a read-only target stays read-only.
    if (!MoveIntoPlace(m_temp, m_path)) {
        if (oldAttributes != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesA(m_path, oldAttributes);
        return FALSE;
    }
    // The temporary name no longer exists, so emptying it keeps the destructor from deleting
    // anything.
    m_temp.Empty();
    return TRUE;
}

// firstChunk is raised to at least 1 byte. Each read then doubles the chunk up to kLargestChunk,
// e.g. 4, 8, then 16 bytes.
CHMFile::LineReader::LineReader(const CString& path, DWORD firstChunk)
    : m_file(OpenForReading(path, OPEN_EXISTING)), m_chunk(std::max<DWORD>(firstChunk, 1))
{
}

CHMFile::LineReader::~LineReader()
{
    if (m_file != INVALID_HANDLE_VALUE)
        CloseHandle(m_file);
}

BOOL CHMFile::LineReader::Next(std::string* line)
{
    if (!IsOpen() || m_failed)
        return FALSE;
    for (;;) {
        size_t end = m_buffer.find('\n', m_start);
        if (end != std::string::npos) {
            // Lines come back without the "\n" and without a "\r" directly before it.
            size_t stop = end > m_start && m_buffer[end - 1] == '\r' ? end - 1 : end;
            line->assign(m_buffer, m_start, stop - m_start);
            m_start = end + 1;
            return TRUE;
        }
        if (m_eof) {
            // The last line is returned even without a final "\n"; a file ending in "\n" gives no
            // empty last line.
            if (m_start >= m_buffer.size())
                return FALSE;
            line->assign(m_buffer, m_start, std::string::npos);
            m_start = m_buffer.size();
            return TRUE;
        }
        // Consumed bytes are dropped before reading more, so the buffer holds only the unread part
        // plus the new chunk.
        m_buffer.erase(0, m_start);
        m_start = 0;
        size_t kept = m_buffer.size();
        m_buffer.resize(kept + m_chunk);
        DWORD got = 0;
        if (!ReadFile(m_file, &m_buffer[kept], m_chunk, &got, nullptr)) {
            m_buffer.resize(kept);
            // A read failure is sticky: every later call returns FALSE.
            m_failed = true;
            return FALSE;
        }
        m_buffer.resize(kept + got);
        if (got == 0)
            m_eof = true;
        m_chunk = std::min<DWORD>(m_chunk * 2, kLargestChunk);
    }
}

BOOL CHMFile::CreateIfMissing(CString path)
{
    Lock lock;
    // Creates an empty file when it is missing and leaves an existing one untouched.
    FileHandle file(OpenForReading(path, OPEN_ALWAYS));
    return file.IsValid() ? TRUE : FALSE;
}

BOOL CHMFile::CanOpen(CString path)
{
    Lock lock;
    FileHandle file(OpenForReading(path, OPEN_EXISTING));
    return file.IsValid() ? TRUE : FALSE;
}

BOOL CHMFile::SetFileAttribute(CString path, DWORD attributes, BOOL set)
{
    Lock lock;
    DWORD current = GetFileAttributesA(path);
    if (current == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    // Only the given bits change: clearing READONLY from READONLY|ARCHIVE leaves ARCHIVE.
    DWORD wanted = set ? (current | attributes) : (current & ~attributes);
    return SetFileAttributesA(path, wanted) ? TRUE : FALSE;
}

void CHMFile::RecreateEmpty(CString path)
{
    Lock lock;
    // Read-only is cleared first so DeleteFileA can remove the file. Neither step reports failure,
    // and the new empty file is closed at once.
    SetFileAttribute(path, FILE_ATTRIBUTE_READONLY, FALSE);
    DeleteFileA(path);
    FileHandle file(CreateFileA(path, GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
}

int CHMFile::GetFileLength(CString path)
{
    Lock lock;
    // A missing file is created and reports 0. The result is -1 on failure or for a size above
    // 0x7FFFFFFF, which int cannot hold.
    FileHandle file(OpenForReading(path, OPEN_ALWAYS));
    if (!file.IsValid())
        return -1;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > 0x7FFFFFFF)
        return -1;
    return static_cast<int>(size.QuadPart);
}

int CHMFile::CountLines(CString path)
{
    Lines lines;
    // Lines are counted as SplitLines makes them, so a final "\n" adds no line. The result is -1
    // when the file is unreadable; a missing file is created and counts 0.
    if (!ReadStoredLines(path, &lines))
        return -1;
    return static_cast<int>(lines.size());
}

BOOL CHMFile::ReadLine(CString path, int line, CString* text, BOOL decipher)
{
    Lines lines;
    if (!ReadStoredLines(path, &lines))
        return FALSE;
    // Numbers up to 1 read the first line, and a number past the last line gives FALSE. An empty
    // file with a number of 0 or less gives TRUE and empty text.
    if (line > static_cast<int>(lines.size()))
        return FALSE;
    std::string found;
    if (!lines.empty())
        found = Decode(lines[line <= 1 ? 0 : line - 1], decipher);
    if (text)
        *text = CString(found);
    return TRUE;
}

BOOL CHMFile::ReadKeyValue(CString path, int line, CString* key, CString* value, BOOL decipher)
{
    CString text;
    if (!ReadLine(path, line, &text, decipher))
        return FALSE;
    // After deciphering, key and value are split as KeyOf and ValueOf do.
    if (key)
        *key = CString(KeyOf(Std(text)));
    if (value)
        *value = CString(ValueOf(Std(text)));
    return TRUE;
}

BOOL CHMFile::ReadLines(CString path, CString* text, int fromLine, int toLine, BOOL decipher)
{
    Lines lines;
    if (!ReadStoredLines(path, &lines))
        return FALSE;
    return AppendLineRange(lines, text, fromLine, toLine, decipher);
}

BOOL CHMFile::AppendLineRange(const Lines& lines, CString* text, int fromLine, int toLine, BOOL decipher)
{
    int count = static_cast<int>(lines.size());
    if (count < fromLine || count < toLine)
        return FALSE;
    int last = toLine == -1 ? count : toLine;
    std::string out;
    for (int n = fromLine < 1 ? 1 : fromLine; n <= last; ++n) {
        out += Decode(lines[n - 1], decipher);
        out += "\r\n";
    }
    if (text)
        *text += CString(out);
    return TRUE;
}

namespace {

// The 1-based number of the first line from startLine on whose part (key or value) is wanted; -1 when
// none is, 0 when the file cannot be read.
int FindLineByPart(const CString& path, const CString& wanted, int startLine, BOOL decipher,
                   std::string (*part)(const std::string&))
{
    CHMFile::Lines lines;
    if (!CHMFile::ReadStoredLines(path, &lines))
        return 0;
    // The part is compared exactly after deciphering, with no trimming.
    for (size_t n = startLine < 1 ? 1 : startLine; n <= lines.size(); ++n) {
        if (part(CHMFile::Decode(lines[n - 1], decipher)) == Std(wanted))
            return static_cast<int>(n);
    }
    return -1;
}

} // namespace

int CHMFile::FindLineByKey(CString path, CString key, int startLine, BOOL decipher)
{
    return FindLineByPart(path, key, startLine, decipher, &CHMFile::KeyOf);
}

int CHMFile::FindLineByValue(CString path, CString value, int startLine, BOOL decipher)
{
    return FindLineByPart(path, value, startLine, decipher, &CHMFile::ValueOf);
}

void CHMFile::GetValue(CString path, CString key, CString* value, BOOL decipher)
{
    Lines lines;
    if (!ReadStoredLines(path, &lines))
        return;
    // The first line with the key wins. value is left as it was when no line matches or the file
    // is unreadable.
    for (const std::string& stored : lines) {
        std::string line = Decode(stored, decipher);
        if (KeyOf(line) == Std(key)) {
            if (value)
                *value = CString(ValueOf(line));
            return;
        }
    }
}

BOOL CHMFile::InsertLine(CString path, CString text, int line, BOOL encipher)
{
    if (line != -1 && line < 1)
        return FALSE;  // no line carries such a number
    Lock lock;
    Lines lines;
    if (!ReadStoredLines(path, &lines))
        return FALSE;
    std::string stored = Encode(Std(text), encipher);
    if (line == -1 || static_cast<size_t>(line) > lines.size())
        lines.push_back(stored);
    else
        lines.insert(lines.begin() + (line - 1), stored);
    return ReplaceWithLines(path, lines);
}

BOOL CHMFile::InsertKeyValue(CString path, CString key, CString value, int line, BOOL encipher)
{
    Lock lock;
    int count = CountLines(path);
    // Unlike InsertLine, a number past the end fails here, while -1 still appends; CountLines
    // creates a missing file first.
    if (count < 0 || line > count)
        return FALSE;
    return InsertLine(path, key + "=" + value, line, encipher);
}

BOOL CHMFile::SetValue(CString path, CString key, CString value, BOOL encipher)
{
    Lock lock;
    Lines lines;
    if (!ReadStoredLines(path, &lines))
        return FALSE;
    // The same flag deciphers stored lines for the key test and enciphers the new line. Every line
    // carrying the key is replaced; if none matches, the call fails without writing.
    std::string stored = Encode(Std(key) + "=" + Std(value), encipher);
    bool matched = false;
    for (std::string& line : lines) {
        if (KeyOf(Decode(line, encipher)) == Std(key)) {
            line = stored;
            matched = true;
        }
    }
    if (!matched)
        return FALSE;
    return ReplaceWithLines(path, lines);
}

BOOL CHMFile::ReplaceLine(CString path, int line, CString text, BOOL encipher)
{
    Lock lock;
    Lines lines;
    // Only numbers from 1 to the line count are accepted.
    if (!ReadStoredLines(path, &lines) || !NamesLine(line, lines.size()))
        return FALSE;
    lines[line - 1] = Encode(Std(text), encipher);
    return ReplaceWithLines(path, lines);
}

BOOL CHMFile::ReplaceLineKeyValue(CString path, int line, CString key, CString value, BOOL encipher)
{
    return ReplaceLine(path, line, key + "=" + value, encipher);
}

BOOL CHMFile::DeleteLine(CString path, int line)
{
    Lock lock;
    Lines lines;
    if (!ReadStoredLines(path, &lines) || !NamesLine(line, lines.size()))
        return FALSE;
    lines.erase(lines.begin() + (line - 1));
    return ReplaceWithLines(path, lines);
}

BOOL CHMFile::DeleteKey(CString path, CString key, BOOL decipher)
{
    Lock lock;
    Lines lines;
    if (!ReadStoredLines(path, &lines))
        return FALSE;
    Lines kept;
    // Every line with the key is removed; if none is found, the call returns TRUE without
    // rewriting.
    for (const std::string& line : lines) {
        if (KeyOf(Decode(line, decipher)) != Std(key))
            kept.push_back(line);
    }
    if (kept.size() == lines.size())
        return TRUE;
    return ReplaceWithLines(path, kept);
}

BOOL CHMFile::CopyLines(CString destination, CString source, BOOL encipher)
{
    Lock lock;
    Lines lines;
    // Source lines are taken as stored and enciphered once more when encipher is set; the
    // destination is replaced as a whole.
    if (!ReadStoredLines(source, &lines))
        return FALSE;
    for (std::string& line : lines)
        line = Encode(line, encipher);
    return ReplaceWithLines(destination, lines);
}
