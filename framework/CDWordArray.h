#pragma once
// A growable array of DWORD values.

#include "framework/CArray.h"


class CDWordArray : public CArray<DWORD, DWORD> {
public:
    CDWordArray() = default;
};
