// The libFuzzer entry of the native build (tests/term_core/run-fuzz.sh).
#include "tests/term_core/TermFuzzTarget.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string why = TermFuzzOne(data, size);
    if (!why.empty()) {
        std::fprintf(stderr, "terminal invariant broken: %s\n", why.c_str());
        std::abort();
    }
    return 0;
}
