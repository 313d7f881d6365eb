#pragma once
// A map from void* keys to WORD values.

#include "framework/CMap.h"
#include "framework/CString.h"

class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
public:
    explicit CMapPtrToWord(INT_PTR blockSize = 10) : CMap<void*, void*, WORD, WORD>(blockSize) {}
};
