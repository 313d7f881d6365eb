/*
 * Builds, reads and compares the fixed-size path record; zero-filling it first supplies the
 * terminator.
 */
#include "manager/telnet/core/Filename.h"

#include <cstring>

Filename filename_from_str(const char* text)
{
    Filename fn;
    std::memset(&fn, 0, sizeof fn);
    if (!text)
        return fn;
    std::size_t len = std::strlen(text);
    // Longer text is cut so the last byte stays zero.
    if (len > sizeof fn.path - 1)
        len = sizeof fn.path - 1;
    std::memcpy(fn.path, text, len);
    return fn;
}

const char* filename_to_str(const Filename* fn)
{
    return fn->path;
}

bool filename_equal(const Filename* a, const Filename* b)
{
    return std::strncmp(a->path, b->path, sizeof a->path) == 0;
}
