#pragma once
// Tables that tie the keys of a line file to the text fields of a record, and the one lookup that
// stores a value through them.

#include "framework/Framework.h"

#include <cstddef>
#include <string>

template <class Record>
struct HMFieldKey {
    const char* key;
    CString Record::*field;
};

// Stores the value in the field the key names; false for a key the table does not hold.
template <class Record, size_t N>
bool HMSetField(const HMFieldKey<Record> (&table)[N], Record* record, const std::string& key,
                const std::string& value)
{
    for (const HMFieldKey<Record>& entry : table) {
        if (key == entry.key) {
            record->*entry.field = CString(value);
            return true;
        }
    }
    return false;
}
