#pragma once
// A growable array of void* values.

#include "framework/CArray.h"


class CPtrArray : public CArray<void*, void*> {
public:
    CPtrArray() = default;
};
