#include "framework/AfxFlushDisplay.h"

namespace {

// The screen's device context for a scope.
class ScreenDC {
public:
    ScreenDC() : m_dc(::GetDC(nullptr)) {}
    ~ScreenDC()
    {
        if (m_dc)
            ::ReleaseDC(nullptr, m_dc);
    }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;

    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
};

} // namespace

void AFXAPI AfxFlushDisplay()
{
    ScreenDC screen;
    if (!screen.Get())
        return;
    // A pixel of the screen is read from the X server itself, through the shared connection.
    ::GetPixel(screen.Get(), 0, 0);
}
