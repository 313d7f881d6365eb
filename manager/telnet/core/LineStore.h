#pragma once
// The positional store of a terminal's lines (screen, scrollback, alternate screen): count, index,
// insert at and delete at. The store holds the line pointers only; their owner frees the lines.

#include <cstddef>
#include <vector>

class LineStore {
public:
    virtual ~LineStore() = default;
    virtual int Count() const = 0;
    // Null outside 0..Count()-1.
    virtual unsigned* At(int index) const = 0;
    // index 0..Count(); the line goes before the one now at index.
    virtual void InsertAt(int index, unsigned* line) = 0;
    // The line taken out, null outside 0..Count()-1.
    virtual unsigned* DeleteAt(int index) = 0;
    // Takes the first line out and appends line at the end, in one step (a scroll by one line): the
    // line taken out, null when the store was empty.
    virtual unsigned* Rotate(unsigned* line);
};

// A ring of line pointers that grows by doubling. Scrolling takes the first line and appends one
// at the end, so insertions and deletions move the shorter side of the ring: both ends are cheap.
class LineRing : public LineStore {
public:
    int Count() const override { return static_cast<int>(m_count); }
    unsigned* At(int index) const override;
    void InsertAt(int index, unsigned* line) override;
    unsigned* DeleteAt(int index) override;
    unsigned* Rotate(unsigned* line) override;

private:
    size_t Slot(size_t index) const { return (m_head + index) & (m_slots.size() - 1); }
    void Grow();

    std::vector<unsigned*> m_slots;
    size_t m_head = 0;
    size_t m_count = 0;
};
