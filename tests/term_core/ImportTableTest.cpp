// The terminal core reaches windows only through its session interface: this program, which links
// the core, imports nothing from the window, drawing, printing or sound libraries.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ImportedDlls()
{
    std::vector<std::string> names;
    const BYTE* base = reinterpret_cast<const BYTE*>(GetModuleHandleA(nullptr));
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0)
        return names;
    for (const IMAGE_IMPORT_DESCRIPTOR* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         d->Name != 0; ++d) {
        std::string name = reinterpret_cast<const char*>(base + d->Name);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        names.push_back(name);
    }
    return names;
}

TEST(TermImports, NoWindowLibraries)
{
    const std::vector<std::string> dlls = ImportedDlls();
    ASSERT_FALSE(dlls.empty());
    for (const char* banned : {"user32.dll", "gdi32.dll", "winspool.drv", "winmm.dll"})
        EXPECT_EQ(std::find(dlls.begin(), dlls.end(), banned), dlls.end()) << banned;
}

} // namespace
