/*
 * Captures what a window shows and what a bitmap holds into Image, a top-down buffer of 0x00RRGGBB
 * pixels, saves captures as .bmp files on request, and checks a skinned dialog against its bitmap
 * resources. Problems drives the checks. It captures the dialog and saves the picture, then
 * collects the visible notifying bitmap statics through CollectButton. CheckButton compares each
 * one's STM_GETIMAGE bitmap with the captured pixels under it. Problems then compares the face
 * resource with the client area, first by size and then at four corners. Capture and FromBitmap
 * both clear the top byte, so their pixels compare directly.
 */
#include "tests/dialogs/ScreenShot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace shot {

// Clips the rectangle to the image on every side and gathers distinct values in a set, returning
// as soon as limit is reached; e.g. pixels red, red, blue, green with limit 2 return 2 at the blue
// one, and an area wholly outside the image returns 0.
int Image::Colours(RECT area, int limit) const
{
    std::set<uint32_t> seen;
    for (int y = std::max(0, static_cast<int>(area.top)); y < std::min(height, static_cast<int>(area.bottom)); ++y) {
        for (int x = std::max(0, static_cast<int>(area.left)); x < std::min(width, static_cast<int>(area.right)); ++x) {
            seen.insert(At(x, y));
            if (static_cast<int>(seen.size()) >= limit)
                return limit;
        }
    }
    return static_cast<int>(seen.size());
}

// COLORREF keeps red in the low byte (0x00BBGGRR), so the bytes are reordered to the Image layout:
// RGB(255, 0, 128) becomes 0xFF0080.
uint32_t Pixel(COLORREF colour)
{
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// A failed GetWindowRect yields width 0, which Keep skips and Problems reports as no picture.
Image Capture(HWND window)
{
    Image image;
    RECT rect;
    if (!::GetWindowRect(window, &rect))
        return image;
    image.width = rect.right - rect.left;
    image.height = rect.bottom - rect.top;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.width;
    // A negative height asks for a top-down DIB, so buffer row 0 is the window's top row, as
    // Image::At expects.
    info.bmiHeader.biHeight = -image.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The window's own picture, children included: the windows of other test programs (each under
    // a Wine server of its own, so above or below this one as the X server stacks them) cannot
    // cover it, and what the dialog failed to paint still shows as missing.
    HDC screen = ::GetWindowDC(window);
    HDC memory = ::CreateCompatibleDC(screen);
    // The section owns these bits and DeleteObject frees them, so the pixels are copied out before
    // the cleanup below.
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // BitBlt can only write into the section while it is selected into a DC; the old object goes
    // back first, because a bitmap still selected cannot be deleted.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, image.width, image.height, screen, 0, 0, SRCCOPY);
    ::GdiFlush();
    const uint32_t* data = static_cast<const uint32_t*>(bits);
    image.pixels.assign(data, data + static_cast<size_t>(image.width) * image.height);
    // The top byte of 32-bit BI_RGB pixels carries no colour; clearing it lets these pixels equal
    // FromBitmap's and Pixel's exactly.
    for (uint32_t& pixel : image.pixels)
        pixel &= 0x00FFFFFF;
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, screen);
    return image;
}

// GetDIBits converts a bitmap of any depth into the same top-down 32-bit layout as Capture; a null
// or unreadable handle gives an empty image.
Image FromBitmap(HBITMAP bitmap)
{
    Image image;
    BITMAP info = {};
    if (bitmap == nullptr || !::GetObjectA(bitmap, sizeof info, &info))
        return image;
    image.width = info.bmWidth;
    image.height = info.bmHeight;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    BITMAPINFO request = {};
    request.bmiHeader.biSize = sizeof request.bmiHeader;
    request.bmiHeader.biWidth = image.width;
    request.bmiHeader.biHeight = -image.height;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    request.bmiHeader.biCompression = BI_RGB;
    // GetDIBits needs a DC for the colour conversion; the screen DC serves and is released at
    // once.
    HDC screen = ::GetDC(nullptr);
    ::GetDIBits(screen, bitmap, 0, image.height, image.pixels.data(), &request, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    // Same masking as in Capture, so a picture and a capture of it compare equal.
    for (uint32_t& pixel : image.pixels)
        pixel &= 0x00FFFFFF;
    return image;
}

// Nothing is written when the variable is unset or empty, or when the image is empty; a folder
// that already exists or cannot be made, and a file that cannot be opened, are passed over
// silently.
void Keep(const Image& image, const std::string& name)
{
    const char* folder = getenv("HX_SHOT_DIR");
    if (folder == nullptr || *folder == '\0' || image.width == 0)
        return;
    ::CreateDirectoryA(folder, nullptr);
    std::string path = std::string(folder) + "\\" + name + ".bmp";
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = image.width;
    header.biHeight = -image.height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    DWORD bytes = static_cast<DWORD>(image.pixels.size() * 4);
    BITMAPFILEHEADER fileHeader = {};
    // The bytes 'B' and 'M' read as a little-endian WORD.
    fileHeader.bfType = 0x4D42;
    // No colour table follows the two headers, so a 100x50 image makes a file of 14 + 40 + 20000 =
    // 20054 bytes.
    fileHeader.bfOffBits = sizeof fileHeader + sizeof header;
    fileHeader.bfSize = fileHeader.bfOffBits + bytes;
    fwrite(&fileHeader, sizeof fileHeader, 1, file);
    fwrite(&header, sizeof header, 1, file);
    fwrite(image.pixels.data(), bytes, 1, file);
    fclose(file);
}

namespace {

// Pixels a face may differ from its dialog by, as dialog units round.
const int kSizeSlack = 2;

// The dialog whose direct children count, and the list EnumChildWindows fills.
struct Buttons {
    HWND dialog;
    std::vector<HWND> found;
};

// EnumChildWindows also visits grandchildren, so the parent test keeps direct children only;
// returning TRUE lets the enumeration run to the end.
BOOL CALLBACK CollectButton(HWND child, LPARAM param)
{
    Buttons* buttons = reinterpret_cast<Buttons*>(param);
    char cls[32] = {};
    ::GetClassNameA(child, cls, sizeof cls);
    LONG style = ::GetWindowLongA(child, GWL_STYLE);
    if (::GetParent(child) == buttons->dialog && lstrcmpiA(cls, "Static") == 0 &&
        (style & SS_TYPEMASK) == SS_BITMAP && (style & SS_NOTIFY) && ::IsWindowVisible(child))
        buttons->found.push_back(child);
    return TRUE;
}

// Compares blue, green and red (shifts 0, 8, 16) one at a time; 0x102030 and 0x162030 differ by 6
// in red and pass at tolerance 6, where a difference of 7 would fail.
bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        int difference = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (difference > tolerance || difference < -tolerance)
            return false;
    }
    return true;
}

// Maps the button's client origin into the captured picture by subtracting the window's screen
// corner, then counts the bitmap's pixels that match exactly; pixels beyond the capture's right or
// bottom count as misses.
void CheckButton(const Image& image, const RECT& window, HWND button, std::vector<std::string>* problems)
{
    const int id = ::GetDlgCtrlID(button);
    HBITMAP shown = reinterpret_cast<HBITMAP>(::SendMessageA(button, STM_GETIMAGE, IMAGE_BITMAP, 0));
    if (shown == nullptr) {
        problems->push_back("button " + std::to_string(id) + " has no picture");
        return;
    }
    Image picture = FromBitmap(shown);
    POINT origin = {0, 0};
    ::ClientToScreen(button, &origin);
    const int left = origin.x - window.left;
    const int top = origin.y - window.top;
    int same = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            int sx = left + x;
            int sy = top + y;
            if (sx < image.width && sy < image.height && picture.At(x, y) == image.At(sx, sy))
                ++same;
        }
    }
    // At least nine tenths must match: a 20x10 picture passes with 180 of its 200 pixels and fails
    // with 179.
    if (same * 10 < static_cast<int>(picture.pixels.size()) * 9)
        problems->push_back("button " + std::to_string(id) + " is not drawn");
}

} // namespace

// The magenta brush is the class background, so DefWindowProcA erases the whole screen-sized popup
// in that colour; UpdateWindow paints it at once, before any dialog opens.
Backdrop::Backdrop()
{
    m_brush = ::CreateSolidBrush(RGB(255, 0, 255));
    WNDCLASSA cls = {};
    cls.lpfnWndProc = ::DefWindowProcA;
    cls.hInstance = ::GetModuleHandleA(nullptr);
    cls.hbrBackground = m_brush;
    cls.lpszClassName = "HxTestBackdrop";
    ::RegisterClassA(&cls);
    m_window = ::CreateWindowExA(WS_EX_TOOLWINDOW, cls.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0,
                                 ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), nullptr,
                                 nullptr, cls.hInstance, nullptr);
    ::UpdateWindow(m_window);
}

// The window goes first, since a class cannot be unregistered while a window of it exists, and the
// brush last, as the class used it.
Backdrop::~Backdrop()
{
    ::DestroyWindow(m_window);
    ::UnregisterClassA("HxTestBackdrop", ::GetModuleHandleA(nullptr));
    ::DeleteObject(m_brush);
}

// The capture is saved before any check, so a failing run leaves its picture; withButtons only
// decides whether finding no bitmap button is itself a problem.
std::vector<std::string> Problems(HWND dialog, const std::string& name, UINT faceId, bool withButtons)
{
    std::vector<std::string> problems;
    Image image = Capture(dialog);
    Keep(image, name);
    if (image.width == 0)
        return {"no picture of the dialog"};
    RECT window;
    ::GetWindowRect(dialog, &window);

    Buttons buttons{dialog, {}};
    ::EnumChildWindows(dialog, CollectButton, reinterpret_cast<LPARAM>(&buttons));
    if (withButtons && buttons.found.empty())
        problems.push_back("no bitmap button");
    for (HWND button : buttons.found)
        CheckButton(image, window, button, &problems);

    // FromBitmap copies the pixels, so the loaded bitmap is deleted right away; a failed load
    // gives null and so an empty face.
    HBITMAP faceBitmap = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(faceId));
    Image face = FromBitmap(faceBitmap);
    ::DeleteObject(faceBitmap);
    if (face.width == 0) {
        problems.push_back("no face " + std::to_string(faceId));
        return problems;
    }
    RECT client;
    ::GetClientRect(dialog, &client);
    // Stretching saves the look on another font only: on the target's, a face of another size was
    // drawn for another dialog, and its labels miss their fields.
    if (std::abs(face.width - client.right) > kSizeSlack || std::abs(face.height - client.bottom) > kSizeSlack) {
        char text[96];
        snprintf(text, sizeof text, "the face is %dx%d, the dialog %ldx%ld", face.width, face.height, client.right,
                 client.bottom);
        problems.push_back(text);
    }
    POINT origin = {0, 0};
    ::ClientToScreen(dialog, &origin);
    const int inset = 1;
    // One pixel inside each edge, scaled into the face; on a 300-wide client and a 298-wide face,
    // x 298 reads face column 298 * 298 / 300 = 296.
    const POINT corners[] = {{inset, inset},
                             {client.right - 1 - inset, inset},
                             {inset, client.bottom - 1 - inset},
                             {client.right - 1 - inset, client.bottom - 1 - inset}};
    for (const POINT& corner : corners) {
        uint32_t expected = face.At(corner.x * face.width / client.right, corner.y * face.height / client.bottom);
        // The client origin in capture coordinates, as in CheckButton.
        uint32_t seen = image.At(origin.x - window.left + corner.x, origin.y - window.top + corner.y);
        // Allows 6 per channel, where the buttons need exact pixels.
        if (!Near(seen, expected, 6)) {
            char text[96];
            snprintf(text, sizeof text, "corner %ld,%ld shows %06x for the face's %06x", corner.x, corner.y,
                     static_cast<unsigned>(seen), static_cast<unsigned>(expected));
            problems.push_back(text);
        }
    }
    return problems;
}

} // namespace shot
