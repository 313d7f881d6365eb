#pragma once
// What a session window shows in its client area: the window's own picture, which the windows of
// other test programs on the display cannot cover.

#include <windows.h>

#include <vector>

namespace sessiontest {

class ClientPicture {
public:
    explicit ClientPicture(HWND window);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // The colour at a client pixel (black outside).
    COLORREF At(int x, int y) const;
    // The colours of the cell at (column, row), the cells of the size given starting at origin.
    std::vector<COLORREF> Cell(SIZE cell, POINT origin, int column, int row) const;

private:
    int m_width = 0, m_height = 0;
    std::vector<COLORREF> m_pixels;
};

int CountOf(const std::vector<COLORREF>& pixels, COLORREF colour);
int CountNot(const std::vector<COLORREF>& pixels, COLORREF colour);

} // namespace sessiontest
