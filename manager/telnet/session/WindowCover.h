#pragma once
// Whether any pixel of a top-level window's client area shows on the screen. A window system that
// draws each top-level window into a surface of its own reports a window under others as fully
// visible, so the windows above it are looked at one by one.

#include <windows.h>

// True when the client area is empty or hidden by visible windows above it in the z-order. A child window is never taken for hidden (its parent's drawing decides).
bool ClientAreaHidden(HWND window);
