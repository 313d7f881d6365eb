/*
 * Window-bound helpers: an IP address control read as dotted text or set from a resolved host, and
 * the pixel extent of a text in a font made on the screen's device context.
 */
#include "manager/common/HMCommonControls.h"

#include "framework/CClientDC.h"

int GetIPAddressText(CIPAddressCtrl* control, CString& text)
{
    DWORD address = 0;
    int fields = control ? control->GetAddress(address) : 0;
    text.Format("%d.%d.%d.%d", static_cast<int>(FIRST_IPADDRESS(address)), static_cast<int>(SECOND_IPADDRESS(address)),
                static_cast<int>(THIRD_IPADDRESS(address)), static_cast<int>(FOURTH_IPADDRESS(address)));
    return fields;
}

void SetIPAddressFromHost(CIPAddressCtrl* control, CString host)
{
    if (!control)
        return;
    hostent* entry = ::gethostbyname(host);
    // Only an IPv4 answer with at least one address fits the control.
    if (!entry || entry->h_addrtype != AF_INET || entry->h_length != 4 || !entry->h_addr_list ||
        !entry->h_addr_list[0])
        return;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(entry->h_addr_list[0]);
    control->SetAddress(bytes[0], bytes[1], bytes[2], bytes[3]);
}

BOOL GetTextExtentForFont(LPCSTR face, int pointSize, BOOL bold, BOOL italic, BOOL underline, BOOL strikeOut,
                          LPCSTR text, SIZE* size)
{
    CClientDC screen(nullptr);
    if (!screen.GetSafeHdc())
        return FALSE;
    // A negative height asks for the character height. E.g. 9 points at 96 pixels per inch gives
    // -MulDiv(9, 96, 72) = -12.
    int height = -::MulDiv(pointSize, ::GetDeviceCaps(screen.GetSafeHdc(), LOGPIXELSY), 72);
    CFont font;
    if (!font.Attach(::CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic ? TRUE : FALSE,
                                   underline ? TRUE : FALSE, strikeOut ? TRUE : FALSE, DEFAULT_CHARSET,
                                   OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                   face ? face : "")))
        return FALSE;
    // The old object is selected back before the font goes out of scope, so the device context
    // never keeps a deleted font.
    HGDIOBJ old = ::SelectObject(screen.GetSafeHdc(), font.GetSafeHandle());
    SIZE extent = {};
    BOOL measured = ::GetTextExtentPoint32A(screen.GetSafeHdc(), text ? text : "", text ? lstrlenA(text) : 0, &extent);
    ::SelectObject(screen.GetSafeHdc(), old);
    // TRUE once the font exists; if measuring fails, size is left as it was.
    if (measured && size)
        *size = extent;
    return TRUE;
}
