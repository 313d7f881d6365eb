/*
 * Extends SIZE with constructors and arithmetic on both extents.
 */
#pragma once
// A width and a height.

#include "framework/AfxDefs.h"

class CPoint;

class CSize : public tagSIZE {
public:
    CSize() { cx = 0; cy = 0; }
    CSize(int x, int y) { cx = x; cy = y; }
    CSize(SIZE size) { cx = size.cx; cy = size.cy; }
    // Splits a DWORD into signed 16-bit halves, low word to cx: 0x0002FFFE gives cx -2 and cy 2.
    explicit CSize(DWORD size) { cx = static_cast<short>(LOWORD(size)); cy = static_cast<short>(HIWORD(size)); }

    bool operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
    bool operator!=(SIZE size) const { return !(*this == size); }
    void operator+=(SIZE size) { cx += size.cx; cy += size.cy; }
    void operator-=(SIZE size) { cx -= size.cx; cy -= size.cy; }
    CSize operator+(SIZE size) const { return CSize(cx + size.cx, cy + size.cy); }
    // Subtracts each extent separately: (5,4) minus (2,6) gives (3,-2).
    CSize operator-(SIZE size) const { return CSize(cx - size.cx, cy - size.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    void SetSize(int x, int y) { cx = x; cy = y; }
};
