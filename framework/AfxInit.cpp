/*
 * Starts Windows Sockets and OLE at most once per process and loads the rich edit libraries. Each
 * start is remembered in a static whose destructor shuts sockets down at exit.
 */
#include "framework/AfxInit.h"

#include <ole2.h>

namespace {

// Cleans up what the helpers started when the process ends.
struct Started {
    bool sockets = false;
    bool ole = false;
    ~Started()
    {
        if (sockets)
            WSACleanup();
    }
};

Started g_started;

} // namespace

BOOL AFXAPI AfxSocketInit(WSADATA* lpwsaData)
{
    if (g_started.sockets)
        return TRUE;
    WSADATA data;
    // The caller's WSADATA gets the start-up details when given; otherwise a local one is filled
    // and thrown away.
    if (WSAStartup(MAKEWORD(2, 2), lpwsaData ? lpwsaData : &data) != 0)
        return FALSE;
    g_started.sockets = true;
    return TRUE;
}

BOOL AFXAPI AfxOleInit()
{
    if (g_started.ole)
        return TRUE;
    HRESULT hr = OleInitialize(nullptr);
    if (FAILED(hr))
        return FALSE;
    g_started.ole = true;
    return TRUE;
}

void AFXAPI AfxOleTerm(BOOL)
{
    if (!g_started.ole)
        return;
    OleUninitialize();
    g_started.ole = false;
}

void AFXAPI AfxEnableControlContainer()
{
}

BOOL AFXAPI AfxInitRichEdit()
{
    // The library is loaded on the first call only; the result reports riched32 alone, though
    // riched20 is loaded too.
    static HMODULE library = LoadLibraryA("riched32.dll");
    AfxInitRichEdit2();
    return library != nullptr;
}

BOOL AFXAPI AfxInitRichEdit2()
{
    static HMODULE library = LoadLibraryA("riched20.dll");
    return library != nullptr;
}
