#pragma once
// A map from CString keys to void* values.

#include "framework/CMap.h"
#include "framework/CString.h"

class CMapStringToPtr : public CMap<CString, LPCSTR, void*, void*> {
public:
    explicit CMapStringToPtr(INT_PTR blockSize = 10) : CMap<CString, LPCSTR, void*, void*>(blockSize) {}
};
