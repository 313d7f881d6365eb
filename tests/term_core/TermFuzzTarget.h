#pragma once
// One input of the fuzz target: the first bytes choose the settings and the size, the rest is fed
// in chunks, and the model's invariants are checked after each. Portable: the native fuzzer and
// the Windows replay of the seeds both call it. Returns an empty text when all held.

#include <cstddef>
#include <cstdint>
#include <string>

std::string TermFuzzOne(const uint8_t* data, size_t size);
