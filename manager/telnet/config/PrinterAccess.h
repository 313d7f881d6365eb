#pragma once
// The machine's printers, for the session settings' printer choice.

#include <windows.h>

#include <string>
#include <vector>

// Local and connected printers, as the spooler lists them.
class PrinterList {
public:
    PrinterList();
    ~PrinterList();
    PrinterList(const PrinterList&) = delete;
    PrinterList& operator=(const PrinterList&) = delete;

    int Count() const { return m_count; }
    // Name of printer i; null outside 0..Count()-1.
    const char* Name(int i) const;

private:
    std::vector<unsigned char> m_buffer;
    int m_count = 0;
    DWORD m_level = 4;
};

// The names of the printers (the configuration dialog's list).
std::vector<std::string> printer_names();
