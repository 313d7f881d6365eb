#pragma once
// Ties a window to an object: one window procedure serves every window of every such object in
// the process and hands each message to the owning object's WndProc.

#include <windows.h>

class CWindowObject {
public:
    // Makes this object the current one and counts it; it is not registered yet.
    CWindowObject();
    CWindowObject(const CWindowObject&) = delete;
    CWindowObject& operator=(const CWindowObject&) = delete;

    virtual ~CWindowObject();
    virtual LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;

    // Called by the owner once the window exists and m_hWnd holds it; from then on the window's
    // messages reach WndProc. Before, they go to the system's default procedure.
    void Register();

    // The window procedure to give the window classes of these objects.
    static WNDPROC GetStaticWndProc();
    static LRESULT CALLBACK StaticWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    static CWindowObject* CurrentObject();
    static long ConstructedCount();
    static int RegisteredCount();

    HWND m_hWnd;
};
