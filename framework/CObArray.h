#pragma once
// A growable array of CObject* values.

#include "framework/CArray.h"


class CObArray : public CArray<CObject*, CObject*> {
public:
    CObArray() = default;
};
