#include "manager/telnet/session/WindowCover.h"

namespace {

class Region {
public:
    explicit Region(const RECT& r) : m_region(CreateRectRgnIndirect(&r)) {}
    ~Region()
    {
        if (m_region)
            DeleteObject(m_region);
    }
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;
    HRGN Get() const { return m_region; }

private:
    HRGN m_region;
};

struct CoverWalk {
    HWND window;
    HRGN left;       // what still shows of the window's client area
    bool hidden;
};

// Windows come from the top of the z-order down, so every one before the window is above it.
BOOL CALLBACK SubtractCover(HWND other, LPARAM param)
{
    CoverWalk& walk = *reinterpret_cast<CoverWalk*>(param);
    if (other == walk.window)
        return FALSE;
    if (!IsWindowVisible(other) || IsIconic(other))
        return TRUE;
    // A layered window may let what lies under it show through.
    if (GetWindowLongA(other, GWL_EXSTYLE) & WS_EX_LAYERED)
        return TRUE;
    RECT r;
    if (!GetWindowRect(other, &r) || IsRectEmpty(&r))
        return TRUE;
    Region cover(r);
    if (cover.Get() && CombineRgn(walk.left, walk.left, cover.Get(), RGN_DIFF) == NULLREGION) {
        walk.hidden = true;
        return FALSE;
    }
    return TRUE;
}

} // namespace

bool ClientAreaHidden(HWND window)
{
    if (!window || (GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
        return false;
    RECT client;
    if (!GetClientRect(window, &client))
        return false;
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    if (IsRectEmpty(&client))
        return true;
    Region left(client);
    if (!left.Get())
        return false;
    CoverWalk walk = {window, left.Get(), false};
    EnumWindows(SubtractCover, reinterpret_cast<LPARAM>(&walk));
    return walk.hidden;
}
