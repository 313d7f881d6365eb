#pragma once
// A map from WORD keys to CObject* values.

#include "framework/CMap.h"
#include "framework/CString.h"

class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
public:
    explicit CMapWordToOb(INT_PTR blockSize = 10) : CMap<WORD, WORD, CObject*, CObject*>(blockSize) {}
};
