#pragma once
// A map from CString keys to CString values.

#include "framework/CMap.h"
#include "framework/CString.h"

class CMapStringToString : public CMap<CString, LPCSTR, CString, LPCSTR> {
public:
    explicit CMapStringToString(INT_PTR blockSize = 10) : CMap<CString, LPCSTR, CString, LPCSTR>(blockSize) {}
};
