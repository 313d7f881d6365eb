/*
 * Wraps a std::vector with an indexed array interface: sizes, element access without bounds
 * checks, and growing inserts. Every method that adds a caller's element copies it first, because
 * the element may be a reference into this same array and the vector's reallocation would leave it
 * dangling. Gaps made by writing or inserting past the end are filled with value-initialised
 * elements.
 */
#pragma once
// A growable array of values, indexed from 0. Out-of-range reads are the caller's fault, as
// with a plain array; SetAtGrow and InsertAt grow the array.

#include "framework/CObject.h"

#include <vector>

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_items.empty(); }
    // Gives -1 for an empty array.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    void SetSize(INT_PTR newSize, INT_PTR /*growBy*/ = -1)
    {
        // Negative sizes give an empty array; the grow-by hint is ignored.
        m_items.resize(newSize < 0 ? 0 : static_cast<size_t>(newSize));
    }
    void FreeExtra() { m_items.shrink_to_fit(); }
    void RemoveAll() { m_items.clear(); }

    const TYPE& GetAt(INT_PTR index) const { return m_items[static_cast<size_t>(index)]; }
    TYPE& GetAt(INT_PTR index) { return m_items[static_cast<size_t>(index)]; }
    void SetAt(INT_PTR index, ARG_TYPE element) { m_items[static_cast<size_t>(index)] = element; }
    TYPE& ElementAt(INT_PTR index) { return m_items[static_cast<size_t>(index)]; }
    const TYPE& ElementAt(INT_PTR index) const { return m_items[static_cast<size_t>(index)]; }
    // Returns null for an empty array.
    const TYPE* GetData() const { return m_items.empty() ? nullptr : m_items.data(); }
    TYPE* GetData() { return m_items.empty() ? nullptr : m_items.data(); }
    const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
    TYPE& operator[](INT_PTR index) { return ElementAt(index); }

    void SetAtGrow(INT_PTR index, ARG_TYPE element)
    {
        if (index < 0)
            return;
        if (static_cast<size_t>(index) >= m_items.size()) {
            TYPE copy(element);   // the element may live in this array
            m_items.resize(static_cast<size_t>(index) + 1);
            m_items[static_cast<size_t>(index)] = copy;
            return;
        }
        m_items[static_cast<size_t>(index)] = element;
    }
    INT_PTR Add(ARG_TYPE element)
    {
        TYPE copy(element);
        m_items.push_back(copy);
        // Returns the new element's index.
        return GetSize() - 1;
    }
    INT_PTR Append(const CArray& source)
    {
        INT_PTR first = GetSize();
        // The source is copied first so that appending an array to itself reads a stable source:
        // a.Append(a) with 3 items gives 6 and returns 3.
        std::vector<TYPE> copy(source.m_items);
        m_items.insert(m_items.end(), copy.begin(), copy.end());
        return first;
    }
    void Copy(const CArray& source)
    {
        if (this != &source)
            m_items = source.m_items;
    }
    void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1)
    {
        if (index < 0 || count <= 0)
            return;
        TYPE copy(element);
        // An index past the end first pads up to it; inserting at 5 into 3 items adds default
        // elements at 3 and 4, then the new ones from 5.
        if (static_cast<size_t>(index) > m_items.size())
            m_items.resize(static_cast<size_t>(index));
        m_items.insert(m_items.begin() + index, static_cast<size_t>(count), copy);
    }
    void InsertAt(INT_PTR index, const CArray* source)
    {
        if (!source || index < 0)
            return;
        std::vector<TYPE> copy(source->m_items);
        if (static_cast<size_t>(index) > m_items.size())
            m_items.resize(static_cast<size_t>(index));
        m_items.insert(m_items.begin() + index, copy.begin(), copy.end());
    }
    void RemoveAt(INT_PTR index, INT_PTR count = 1)
    {
        if (index < 0 || count <= 0 || static_cast<size_t>(index) >= m_items.size())
            return;
        // The range is clipped to the end: removing 10 from index 2 of 5 items removes the last 3.
        size_t last = static_cast<size_t>(index) + static_cast<size_t>(count);
        if (last > m_items.size())
            last = m_items.size();
        m_items.erase(m_items.begin() + index, m_items.begin() + static_cast<ptrdiff_t>(last));
    }

private:
    std::vector<TYPE> m_items;
};
