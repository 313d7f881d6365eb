/*
 * Declares the file class, its open-mode, attribute and seek enums, and the status record that
 * both GetStatus forms fill. The object owns its handle only while m_bCloseOnDelete is TRUE, and
 * copying is deleted so two objects never share an owned handle.
 */
#pragma once
// A file opened by name or attached to a handle. Failures throw CFileException*, except Open,
// which returns FALSE and fills the optional exception object.

#include "framework/CFileException.h"
#include "framework/CTime.h"

// Times, low 32-bit size, low attribute byte and full path of one file; size, attribute and name
// start at zero.
struct CFileStatus {
    CTime m_ctime;
    CTime m_mtime;
    CTime m_atime;
    LONG m_size = 0;
    BYTE m_attribute = 0;
    char m_szFullName[MAX_PATH] = {};
};

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    // Bits 0-1 choose access, 0x10-0x40 sharing, 0x80 inheritance and 0x1000/0x2000 creation;
    // combine one from each group with |. Open does not read typeText or typeBinary.
    enum OpenFlags {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };
    enum Attribute { normal = 0x00, readOnly = 0x01, hidden = 0x02, system = 0x04, volume = 0x08,
                     directory = 0x10, archive = 0x20 };
    enum SeekPosition { begin = 0x0, current = 0x1, end = 0x2 };

    // Equal to INVALID_HANDLE_VALUE, the value m_hFile holds when no file is open.
    static const HANDLE hFileNull;

    CFile() = default;
    // Wraps a handle without owning it, so the destructor leaves it open.
    explicit CFile(HANDLE file) : m_hFile(file), m_bCloseOnDelete(FALSE) {}
    // Throws a CFileException pointer if the open fails.
    CFile(LPCSTR fileName, UINT openFlags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    virtual BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr);
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual LONG Seek(LONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    // The returned position is the file's length.
    DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
    virtual DWORD GetLength() const;
    virtual void SetLength(DWORD newLength);
    virtual DWORD GetPosition() const;
    virtual void Flush();
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();

    CString GetFileName() const;
    CString GetFileTitle() const;
    CString GetFilePath() const { return m_strFileName; }
    void SetFilePath(LPCSTR path) { m_strFileName = path; }
    BOOL GetStatus(CFileStatus& status) const;

    static void PASCAL Rename(LPCSTR oldName, LPCSTR newName);
    static void PASCAL Remove(LPCSTR fileName);
    static BOOL PASCAL GetStatus(LPCSTR fileName, CFileStatus& status);

    // Lets the object be passed where a Win32 HANDLE is expected.
    operator HANDLE() const { return m_hFile; }

    HANDLE m_hFile = INVALID_HANDLE_VALUE;
    BOOL m_bCloseOnDelete = FALSE;
    // The full path resolved by Open, used in thrown exceptions.
    CString m_strFileName;
};
