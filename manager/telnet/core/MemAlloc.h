#pragma once
// Checked allocation of the terminal code: it never hands back a null pointer. When memory runs
// out (or the size overflows 31 bits) the program shows "Out of memory!" and ends.

#include <cstddef>

void* mem_alloc(size_t count, size_t size);
void* mem_realloc(void* block, size_t count, size_t size);
void mem_free(void* block);

// Typed forms for the common case.
template <typename T>
T* mem_new(size_t count = 1)
{
    return static_cast<T*>(mem_alloc(count, sizeof(T)));
}
