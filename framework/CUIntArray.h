#pragma once
// A growable array of UINT values.

#include "framework/CArray.h"


class CUIntArray : public CArray<UINT, UINT> {
public:
    CUIntArray() = default;
};
