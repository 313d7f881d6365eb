/*
 * Extends POINT with constructors and arithmetic. A point plus or minus a SIZE or POINT gives a
 * moved point, but point minus point gives the CSize between them.
 */
#pragma once
// A point in window or screen coordinates.

#include "framework/CSize.h"

class CPoint : public tagPOINT {
public:
    CPoint() { x = 0; y = 0; }
    CPoint(int initX, int initY) { x = initX; y = initY; }
    CPoint(POINT point) { x = point.x; y = point.y; }
    CPoint(SIZE size) { x = size.cx; y = size.cy; }
    // Splits a DWORD into two signed 16-bit halves, low word to x: 0xFFFF0005 gives x 5, y -1.
    explicit CPoint(DWORD point) { x = static_cast<short>(LOWORD(point)); y = static_cast<short>(HIWORD(point)); }

    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(POINT point) { Offset(point.x, point.y); }
    void Offset(SIZE size) { Offset(size.cx, size.cy); }
    void SetPoint(int newX, int newY) { x = newX; y = newY; }
    // Lets a CPoint go straight to any call taking an LPPOINT.
    operator LPPOINT() { return this; }

    bool operator==(POINT point) const { return x == point.x && y == point.y; }
    bool operator!=(POINT point) const { return !(*this == point); }
    void operator+=(SIZE size) { x += size.cx; y += size.cy; }
    void operator-=(SIZE size) { x -= size.cx; y -= size.cy; }
    void operator+=(POINT point) { x += point.x; y += point.y; }
    void operator-=(POINT point) { x -= point.x; y -= point.y; }
    CPoint operator+(SIZE size) const { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(SIZE size) const { return CPoint(x - size.cx, y - size.cy); }
    CPoint operator+(POINT point) const { return CPoint(x + point.x, y + point.y); }
    // Returns the offset from point to this one: (7,3) minus (2,1) is a size of (5,2).
    CSize operator-(POINT point) const { return CSize(x - point.x, y - point.y); }
    CPoint operator-() const { return CPoint(-x, -y); }
};
