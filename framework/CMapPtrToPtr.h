#pragma once
// A map from void* keys to void* values.

#include "framework/CMap.h"
#include "framework/CString.h"

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
public:
    explicit CMapPtrToPtr(INT_PTR blockSize = 10) : CMap<void*, void*, void*, void*>(blockSize) {}
};
