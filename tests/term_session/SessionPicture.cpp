/*
 * Captures the window's whole picture and copies its client area into a width-by-height COLORREF
 * buffer, shifted by where the client origin lies inside the frame. At reads that buffer and gives
 * black for any point outside it. Cell gathers one cell's pixels row by row through At. CountOf
 * and CountNot count the pixels equal or unequal to a colour.
 */
#include "tests/term_session/SessionPicture.h"

#include "tests/dialogs/ScreenShot.h"

namespace sessiontest {

ClientPicture::ClientPicture(HWND window)
{
    const shot::Image image = shot::Capture(window);
    RECT frame, client;
    POINT origin = {0, 0};
    // If any query fails, the picture stays 0 by 0, so At gives black everywhere.
    if (!GetWindowRect(window, &frame) || !GetClientRect(window, &client) || !ClientToScreen(window, &origin))
        return;
    // The client origin's offset inside the captured frame image, such as the width of the border
    // and title bar.
    const int left = origin.x - frame.left, top = origin.y - frame.top;
    m_width = client.right;
    m_height = client.bottom;
    m_pixels.assign(static_cast<size_t>(m_width) * m_height, RGB(0, 0, 0));
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            // Client pixels past the captured image keep the black they were filled with.
            if (left + x >= image.width || top + y >= image.height)
                continue;
            const uint32_t p = image.At(left + x, top + y);
            // The image pixel's bits 16 to 23 are red, 8 to 15 green and 0 to 7 blue; RGB repacks
            // them as a COLORREF.
            m_pixels[static_cast<size_t>(y) * m_width + x] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    }
}

COLORREF ClientPicture::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return RGB(0, 0, 0);
    return m_pixels[static_cast<size_t>(y) * m_width + x];
}

std::vector<COLORREF> ClientPicture::Cell(SIZE cell, POINT origin, int column, int row) const
{
    std::vector<COLORREF> pixels;
    for (int y = 0; y < cell.cy; ++y)
        for (int x = 0; x < cell.cx; ++x)
            pixels.push_back(At(origin.x + column * cell.cx + x, origin.y + row * cell.cy + y));
    return pixels;
}

int CountOf(const std::vector<COLORREF>& pixels, COLORREF colour)
{
    int n = 0;
    for (COLORREF c : pixels)
        n += c == colour ? 1 : 0;
    return n;
}

int CountNot(const std::vector<COLORREF>& pixels, COLORREF colour)
{
    return static_cast<int>(pixels.size()) - CountOf(pixels, colour);
}

} // namespace sessiontest
