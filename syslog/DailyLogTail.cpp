#include "syslog/DailyLogTail.h"

#include <algorithm>
#include <string>

namespace {

const DWORD kBlockBytes = 8192;

class SharedReader {
public:
    explicit SharedReader(const CString& path)
        : m_file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL))
    {
    }
    ~SharedReader()
    {
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
    }
    SharedReader(const SharedReader&) = delete;
    SharedReader& operator=(const SharedReader&) = delete;

    BOOL IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }
    BOOL GetSize(LONGLONG& size) const
    {
        LARGE_INTEGER length;
        if (!GetFileSizeEx(m_file, &length))
            return FALSE;
        size = length.QuadPart;
        return TRUE;
    }
    // Exactly count bytes from at.
    BOOL Read(LONGLONG at, char* bytes, DWORD count) const
    {
        LARGE_INTEGER where;
        where.QuadPart = at;
        DWORD got = 0;
        return SetFilePointerEx(m_file, where, NULL, FILE_BEGIN) && ReadFile(m_file, bytes, count, &got, NULL) &&
               got == count;
    }

private:
    HANDLE m_file;
};

} // namespace

// A line break is never the second byte of a code page 949 character, so bytes are counted.
BOOL ReadDailyLogTail(const CString& path, int lines, LONGLONG end, CString& text)
{
    text.Empty();
    SharedReader file(path);
    LONGLONG size = 0;
    if (!file.IsOpen() || !file.GetSize(size))
        return FALSE;
    if (end < 0 || end > size)
        end = size;
    // Blocks from the end backwards; the tail is what follows the lines-th break before the last
    // line's own.
    std::string tail;
    LONGLONG at = end;
    int breaks = 0;
    BOOL complete = FALSE;
    while (lines > 0 && at > 0 && !complete && end - at < HS_TAIL_MAX_BYTES) {
        DWORD count = static_cast<DWORD>(std::min<LONGLONG>({kBlockBytes, at, HS_TAIL_MAX_BYTES - (end - at)}));
        std::string block(count, '\0');
        if (!file.Read(at - count, &block[0], count))
            return FALSE;
        at -= count;
        size_t keep = 0;
        for (size_t i = count; i-- > 0;) {
            if (block[i] != '\n' || at + static_cast<LONGLONG>(i) == end - 1)
                continue;
            if (++breaks == lines) {
                keep = i + 1;
                complete = TRUE;
                break;
            }
        }
        tail.insert(0, block, keep, std::string::npos);
    }
    // Cut short by the bound in the middle of a line: that line starts elsewhere.
    if (!complete && at > 0) {
        size_t first = tail.find('\n');
        tail.erase(0, first == std::string::npos ? tail.size() : first + 1);
    }
    text = CString(tail.data(), static_cast<int>(tail.size()));
    return TRUE;
}
