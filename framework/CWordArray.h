#pragma once
// A growable array of WORD values.

#include "framework/CArray.h"


class CWordArray : public CArray<WORD, WORD> {
public:
    CWordArray() = default;
};
