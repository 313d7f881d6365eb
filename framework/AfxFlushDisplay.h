#pragma once
// The last act of a thread that made windows, after its last window is gone.
//
// Under Wine's X11 driver each thread that makes windows has a display connection of its own, and
// its windows carry numbers from that connection's range. Drawing on them goes out through the one
// connection the whole process shares, where a request (a drawing context made anew for a window,
// say) can wait in the buffer. When the thread ends, its own connection closes and the X server
// hands its range to the next program that connects; a request still waiting then reaches that
// program's window, the server answers with an error Wine does not forgive, and the process ends.
// A request that waits for the server's answer on the shared connection sends every one before it
// while the numbers are still ours. Elsewhere it is a cheap read of one pixel.

#include "framework/AfxDefs.h"

void AFXAPI AfxFlushDisplay();
