// Checked allocation for the native build of the core (the fuzzer): same contract as the
// program's, ending the process with "Out of memory!".
#include "manager/telnet/core/MemAlloc.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void OutOfMemory()
{
    std::fputs("Out of memory!\n", stderr);
    std::abort();
}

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
    void* p = std::malloc(CheckedBytes(count, size));
    if (!p)
        OutOfMemory();
    return p;
}

void* mem_realloc(void* block, size_t count, size_t size)
{
    void* p = std::realloc(block, CheckedBytes(count, size));
    if (!p)
        OutOfMemory();
    return p;
}

void mem_free(void* block)
{
    std::free(block);
}
