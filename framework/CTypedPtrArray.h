/*
 * Wraps a pointer array base so its elements come and go as TYPE. Value reads static_cast the
 * stored pointer, while ElementAt and the non-const operator[] reinterpret the base's slot as
 * TYPE&, so assigning through that reference writes the stored pointer itself. Writes pass the
 * TYPE value straight to the base.
 */
#pragma once
// A pointer array (CPtrArray or CObArray) that hands out pointers of one type.

#include "framework/CObArray.h"
#include "framework/CPtrArray.h"

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
public:
    TYPE GetAt(INT_PTR index) const { return static_cast<TYPE>(BASE_CLASS::GetAt(index)); }
    TYPE& ElementAt(INT_PTR index) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(index)); }
    void SetAt(INT_PTR index, TYPE element) { BASE_CLASS::SetAt(index, element); }
    void SetAtGrow(INT_PTR index, TYPE element) { BASE_CLASS::SetAtGrow(index, element); }
    INT_PTR Add(TYPE element) { return BASE_CLASS::Add(element); }
    void InsertAt(INT_PTR index, TYPE element, INT_PTR count = 1) { BASE_CLASS::InsertAt(index, element, count); }
    TYPE operator[](INT_PTR index) const { return GetAt(index); }
    TYPE& operator[](INT_PTR index) { return ElementAt(index); }
};
