/*
 * Wraps a pointer map base so its values are read and written as VALUE, while keys keep the base's
 * own ArgKeyType. Lookup and GetNextAssoc read into a base-typed temporary and then cast it, and
 * operator[] reinterprets the base's value slot as VALUE&.
 */
#pragma once
// A pointer map (CMapStringToPtr, CMapPtrToPtr, ...) whose values are pointers of one type.

#include "framework/CMapPtrToPtr.h"
#include "framework/CMapStringToOb.h"
#include "framework/CMapStringToPtr.h"
#include "framework/CMapWordToPtr.h"

template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
public:
    explicit CTypedPtrMap(INT_PTR blockSize = 10) : BASE_CLASS(blockSize) {}

    BOOL Lookup(typename BASE_CLASS::ArgKeyType key, VALUE& value) const
    {
        typename BASE_CLASS::ValueType stored{};
        BOOL found = BASE_CLASS::Lookup(key, stored);
        // On a miss the out value is set to nullptr rather than left as the caller had it.
        value = found ? static_cast<VALUE>(stored) : nullptr;
        return found;
    }
    VALUE& operator[](typename BASE_CLASS::ArgKeyType key)
    {
        return reinterpret_cast<VALUE&>(BASE_CLASS::operator[](key));
    }
    void SetAt(typename BASE_CLASS::ArgKeyType key, VALUE value) { BASE_CLASS::SetAt(key, value); }
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const
    {
        typename BASE_CLASS::ValueType stored{};
        BASE_CLASS::GetNextAssoc(pos, key, stored);
        value = static_cast<VALUE>(stored);
    }
};
