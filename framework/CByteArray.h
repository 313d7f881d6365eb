#pragma once
// A growable array of BYTE values.

#include "framework/CArray.h"


class CByteArray : public CArray<BYTE, BYTE> {
public:
    CByteArray() = default;
};
