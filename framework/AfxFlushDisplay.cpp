#include "framework/AfxFlushDisplay.h"

#include "framework/CClientDC.h"

void AFXAPI AfxFlushDisplay()
{
    CClientDC screen(nullptr);
    if (!screen.GetSafeHdc())
        return;
    // A pixel of the screen is read from the X server itself, through the shared connection.
    ::GetPixel(screen, 0, 0);
}
