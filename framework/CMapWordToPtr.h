#pragma once
// A map from WORD keys to void* values.

#include "framework/CMap.h"
#include "framework/CString.h"

class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
public:
    explicit CMapWordToPtr(INT_PTR blockSize = 10) : CMap<WORD, WORD, void*, void*>(blockSize) {}
};
