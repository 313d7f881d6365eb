#include "manager/telnet/core/MemAlloc.h"

#include <windows.h>

#include <cstdlib>

namespace {

// The terminal core links without user32, so the box is reached at run time.
[[noreturn]] void OutOfMemory()
{
    typedef int(WINAPI * MessageBoxFn)(HWND, LPCSTR, LPCSTR, UINT);
    HMODULE user32 = LoadLibraryA("user32.dll");
    MessageBoxFn box = user32 ? reinterpret_cast<MessageBoxFn>(
                                    reinterpret_cast<void*>(GetProcAddress(user32, "MessageBoxA")))
                              : nullptr;
    if (box)
        box(nullptr, "Out of memory!", "Hollix Manager - Parvane", MB_OK | MB_ICONERROR);
    ExitProcess(1);
}

// A size of 0 must not divide by zero, and a request of 0 bytes still gets a real block.
size_t CheckedBytes(size_t count, size_t size)
{
    if (size != 0 && count > 2147483647u / size)
        OutOfMemory();
    size_t bytes = count * size;
    return bytes ? bytes : 1;
}

} // namespace

void* mem_alloc(size_t count, size_t size)
{
    void* p = malloc(CheckedBytes(count, size));
    if (!p)
        OutOfMemory();
    return p;
}

void* mem_realloc(void* block, size_t count, size_t size)
{
    size_t bytes = CheckedBytes(count, size);
    void* p = block ? realloc(block, bytes) : malloc(bytes);
    if (!p)
        OutOfMemory();
    return p;
}

void mem_free(void* block)
{
    if (block)
        free(block);
}
