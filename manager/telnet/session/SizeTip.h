#pragma once
// The size tip: while the user drags a session window's border, a small pop-up near the window's
// top-left corner shows the new size in character cells ("100x30"). One tip for the process: only
// one window is dragged at a time, and the tip lives only while that drag lasts.

#include <windows.h>

// Switched on when a drag begins and off when it ends; updates outside a drag show nothing.
void size_tip_enable(bool on);
// Shows columns x rows beside the window (made on first use, else only its text changes).
void size_tip_update(HWND window, int columns, int rows);
// Without keep the tip window is destroyed.
void size_tip_hide(bool keep);
// The tip window, or null (tests).
HWND size_tip_window();
