/*
 * Keeps the process-wide instance and resource module handles, each falling back when unset. Also
 * sends formatted trace text to the debugger.
 */
#include "framework/AfxDefs.h"

#include <cstdarg>
#include <cstdio>

namespace {
HINSTANCE g_instance = nullptr;
HINSTANCE g_resources = nullptr;
}

void AFX_CDECL AfxTrace(LPCTSTR format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = _vsnprintf(buffer, sizeof buffer - 1, format, args);
    va_end(args);
    // _vsnprintf leaves the buffer unterminated when the text fills all 1023 allowed bytes, so the
    // last byte is set by hand and longer text is cut.
    buffer[sizeof buffer - 1] = '\0';
    if (n < 0)
        buffer[sizeof buffer - 2] = '\0';
    OutputDebugStringA(buffer);
}

HINSTANCE AFXAPI AfxGetInstanceHandle()
{
    return g_instance ? g_instance : GetModuleHandleA(nullptr);
}

HINSTANCE AFXAPI AfxGetResourceHandle()
{
    // Unset resources fall back to the instance handle, which in turn falls back to the
    // executable's own module.
    return g_resources ? g_resources : AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE instance)
{
    g_resources = instance;
}

void AFXAPI AfxSetInstanceHandle(HINSTANCE instance)
{
    g_instance = instance;
}
