#pragma once
// What a window of the test's display really shows (the picture it hands the display, which other
// programs' windows cannot cover), and the checks of a skinned dialog's first picture.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace shot {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // The number of different colours inside the rectangle (clipped to the image), up to limit.
    int Colours(RECT area, int limit = 8) const;
};

// What the window shows of itself, frame and children included, as the display gets it.
Image Capture(HWND window);
// The pixels of a bitmap.
Image FromBitmap(HBITMAP bitmap);
// Kept as a bitmap file in the folder named by HX_SHOT_DIR, when it is set.
void Keep(const Image& image, const std::string& name);
// The colour as the screen's pixels carry it.
uint32_t Pixel(COLORREF colour);

// What the screen shows wrong: each visible bitmap button (a notifying bitmap static) must show its
// picture, and the corners of the client area the face (the bitmap resource), which is drawn at the
// dialog's size on the target's font. A dialog with buttons that shows none is wrong too.
std::vector<std::string> Problems(HWND dialog, const std::string& name, UINT faceId, bool withButtons = true);

// A window of one plain colour under the whole screen, so that nothing a dialog fails to paint can
// pass for its picture.
class Backdrop {
public:
    Backdrop();
    ~Backdrop();
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

private:
    HWND m_window = nullptr;
    HBRUSH m_brush = nullptr;
};

} // namespace shot
