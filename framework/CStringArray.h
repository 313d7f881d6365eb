#pragma once
// A growable array of CString values.

#include "framework/CArray.h"
#include "framework/CString.h"

class CStringArray : public CArray<CString, const CString&> {
public:
    CStringArray() = default;
};
