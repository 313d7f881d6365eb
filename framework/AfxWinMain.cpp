// The entry of a program of ours: it runs the one global application object.
#include "framework/CWinApp.h"

extern "C" int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}

// The start-up code asks for WinMain only after the libraries have been searched, so the
// application class refers to this to bring the entry into every program that has one.
int g_afxWinMainAnchor = 0;
