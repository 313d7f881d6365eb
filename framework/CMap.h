/*
 * Implements a key-to-value map on top of std::map, so KEY needs operator< and a walk visits keys
 * in ascending order. A POSITION is the address of a std::map entry. GetNextAssoc reads that entry
 * and then finds the one after it by key, so removing the entry a POSITION names leaves that
 * POSITION dangling.
 */
#pragma once
// A map from keys to values walked by POSITION (in key order):
//   for (POSITION pos = map.GetStartPosition(); pos; ) { map.GetNextAssoc(pos, key, value); ... }

#include "framework/CObject.h"

#include <map>

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
    typedef std::map<KEY, VALUE> Map;

public:
    typedef KEY KeyType;
    typedef ARG_KEY ArgKeyType;
    typedef VALUE ValueType;

    explicit CMap(INT_PTR /*blockSize*/ = 10) {}

    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_map.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return m_map.empty(); }
    // The tree needs no hash table: InitHashTable does nothing, and GetHashTableSize returns a
    // fixed value that does not depend on the contents.
    void InitHashTable(UINT /*size*/, BOOL /*allocNow*/ = TRUE) {}
    UINT GetHashTableSize() const { return 17; }

    BOOL Lookup(ARG_KEY key, VALUE& value) const
    {
        auto it = m_map.find(KEY(key));
        if (it == m_map.end())
            return FALSE;
        value = it->second;
        return TRUE;
    }
    // Unlike Lookup, this inserts a value-initialized entry when the key is absent.
    VALUE& operator[](ARG_KEY key) { return m_map[KEY(key)]; }
    void SetAt(ARG_KEY key, ARG_VALUE value) { m_map[KEY(key)] = value; }
    BOOL RemoveKey(ARG_KEY key) { return m_map.erase(KEY(key)) != 0; }
    void RemoveAll() { m_map.clear(); }

    POSITION GetStartPosition() const { return Pos(m_map.begin()); }
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const
    {
        const typename Map::value_type* entry = reinterpret_cast<const typename Map::value_type*>(pos);
        key = entry->first;
        value = entry->second;
        // Finds the successor by key with upper_bound rather than keeping an iterator, which costs
        // a log-time search per step. Past the last key, Pos turns end() into null.
        pos = Pos(m_map.upper_bound(entry->first));
    }

private:
    POSITION Pos(typename Map::const_iterator it) const
    {
        if (it == m_map.end())
            return nullptr;
        return reinterpret_cast<POSITION>(const_cast<typename Map::value_type*>(&*it));
    }

    Map m_map;
};
