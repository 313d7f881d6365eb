#include "manager/telnet/core/LineStore.h"

unsigned* LineStore::Rotate(unsigned* line)
{
    unsigned* first = DeleteAt(0);
    InsertAt(Count(), line);
    return first;
}

unsigned* LineRing::At(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_count)
        return nullptr;
    return m_slots[Slot(static_cast<size_t>(index))];
}

void LineRing::Grow()
{
    // Growing copies the lines in order to slots 0..count-1 and resets m_head, which unwraps the
    // ring.
    const size_t size = m_slots.empty() ? 16 : m_slots.size() * 2;
    std::vector<unsigned*> slots(size, nullptr);
    for (size_t i = 0; i < m_count; ++i)
        slots[i] = m_slots[Slot(i)];
    m_slots.swap(slots);
    m_head = 0;
}

void LineRing::InsertAt(int index, unsigned* line)
{
    if (index < 0 || static_cast<size_t>(index) > m_count)
        return;
    if (m_count == m_slots.size())
        Grow();
    const size_t at = static_cast<size_t>(index);
    const size_t mask = m_slots.size() - 1;
    // Moves whichever side is shorter. For example, with 5 lines, inserting at 1 shifts one line
    // by moving the head back one slot, while inserting at 4 shifts the last line one slot on.
    if (at < m_count - at) {
        // The front part moves one slot back.
        m_head = (m_head + mask) & mask;
        for (size_t i = 0; i < at; ++i)
            m_slots[Slot(i)] = m_slots[Slot(i + 1)];
    } else {
        for (size_t i = m_count; i > at; --i)
            m_slots[Slot(i)] = m_slots[Slot(i - 1)];
    }
    m_slots[Slot(at)] = line;
    ++m_count;
}

unsigned* LineRing::DeleteAt(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_count)
        return nullptr;
    const size_t at = static_cast<size_t>(index);
    unsigned* line = m_slots[Slot(at)];
    // Removal follows the same rule: either the front side moves up and the head advances, or the
    // back side moves down. The emptied slot is nulled.
    if (at < m_count - 1 - at) {
        for (size_t i = at; i > 0; --i)
            m_slots[Slot(i)] = m_slots[Slot(i - 1)];
        m_slots[Slot(0)] = nullptr;
        m_head = (m_head + 1) & (m_slots.size() - 1);
    } else {
        for (size_t i = at; i + 1 < m_count; ++i)
            m_slots[Slot(i)] = m_slots[Slot(i + 1)];
        m_slots[Slot(m_count - 1)] = nullptr;
    }
    --m_count;
    return line;
}

unsigned* LineRing::Rotate(unsigned* line)
{
    if (m_count == 0) {
        InsertAt(0, line);
        return nullptr;
    }
    // The first slot leaves the ring and the new last one follows the old last: no line moves.
    unsigned* first = m_slots[m_head];
    // The count is unchanged, so the ring never grows here. When the ring is full, the new last
    // slot is the one just freed.
    m_slots[m_head] = nullptr;
    m_head = (m_head + 1) & (m_slots.size() - 1);
    m_slots[Slot(m_count - 1)] = line;
    return first;
}
