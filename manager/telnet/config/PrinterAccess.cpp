// The machine's printers, as the spooler lists them.
#include "manager/telnet/config/PrinterAccess.h"

#include "manager/telnet/core/OsVersion.h"

#include <winspool.h>

namespace {

const DWORD kFirstGuess = 512;
const DWORD kEnumFlags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;

} // namespace

PrinterList::PrinterList()
{
    // The record level is 4 on NT platforms and 5 otherwise; Name reads the buffer as records of
    // that same level.
    m_level = os_version().dwPlatformId == VER_PLATFORM_WIN32_NT ? 4 : 5;
    // The first call learns the size the records take; the second fills them.
    std::vector<unsigned char> probe(kFirstGuess);
    DWORD needed = 0;
    DWORD count = 0;
    EnumPrintersA(kEnumFlags, nullptr, m_level, probe.data(), kFirstGuess, &needed, &count);
    // When the first call asks for less than the guess, for instance 0 on failure, the buffer
    // still gets at least 512 bytes for the second call.
    if (needed < kFirstGuess)
        needed = kFirstGuess;
    m_buffer.assign(needed, 0);
    count = 0;
    // If the second call fails, the buffer is emptied and m_count stays 0, so Count() is 0 and
    // Name returns null.
    if (!EnumPrintersA(kEnumFlags, nullptr, m_level, m_buffer.data(), needed, &needed, &count)) {
        m_buffer.clear();
        return;
    }
    m_count = static_cast<int>(count);
}

PrinterList::~PrinterList() = default;

const char* PrinterList::Name(int i) const
{
    if (m_buffer.empty() || i < 0 || i >= m_count)
        return nullptr;
    if (m_level == 4)
        return reinterpret_cast<const PRINTER_INFO_4A*>(m_buffer.data())[i].pPrinterName;
    return reinterpret_cast<const PRINTER_INFO_5A*>(m_buffer.data())[i].pPrinterName;
}

std::vector<std::string> printer_names()
{
    std::vector<std::string> names;
    PrinterList list;
    // A null name is skipped, so the vector can hold fewer names than Count().
    for (int i = 0; i < list.Count(); ++i)
        if (const char* name = list.Name(i))
            names.push_back(name);
    return names;
}
