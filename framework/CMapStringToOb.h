#pragma once
// A map from CString keys to CObject* values.

#include "framework/CMap.h"
#include "framework/CString.h"

class CMapStringToOb : public CMap<CString, LPCSTR, CObject*, CObject*> {
public:
    explicit CMapStringToOb(INT_PTR blockSize = 10) : CMap<CString, LPCSTR, CObject*, CObject*>(blockSize) {}
};
