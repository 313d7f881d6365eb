#pragma once
// Basic types, macros and global helpers of the framework layer. Narrow text only.

// Sockets of version 2 when this header comes before <windows.h>; after a full <windows.h> the
// version 1 declarations it brought stay (both cannot be included together).
#ifndef _WINSOCKAPI_
#include <winsock2.h>
#endif
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include "framework/AfxRes.h"

#include <cstddef>

// Names that are members of ours, not the old aliases of the system headers.
#ifdef GetNextWindow
#undef GetNextWindow
#endif
// GetCurrentTime is a member of CTime, not the old tick-count alias.
#ifdef GetCurrentTime
#undef GetCurrentTime
#endif

// An opaque place in a list or map.
struct __POSITION {};
typedef __POSITION* POSITION;

#ifndef afx_msg
#define afx_msg
#endif
#define AFXAPI __stdcall
#define AFX_INLINE inline
#define AFX_CDECL __cdecl

#ifndef ASSERT
#define ASSERT(f) ((void)0)
#endif
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(p) ((void)0)
#define ASSERT_KINDOF(cls, p) ((void)0)
#define DEBUG_NEW new
#define UNUSED(x) ((void)(x))
#define UNUSED_ALWAYS(x) ((void)(x))
#define BEFORE_START_POSITION ((POSITION)-1L)

// Sends a formatted line to the debugger output.
void AFX_CDECL AfxTrace(LPCTSTR format, ...) __attribute__((format(gnu_printf, 1, 2)));
#define TRACE AfxTrace
#define TRACE0(s) AfxTrace("%s", s)
#define TRACE1(s, a) AfxTrace(s, a)
#define TRACE2(s, a, b) AfxTrace(s, a, b)
#define TRACE3(s, a, b, c) AfxTrace(s, a, b, c)

// The module whose resources LoadString, dialogs and menus use.
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE instance);
void AFXAPI AfxSetInstanceHandle(HINSTANCE instance);

// True when the byte starts a two-byte character of the ANSI code page.
inline bool AfxIsLeadByte(char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)) != FALSE; }
