#include "framework/CRichEditCtrl.h"

BOOL AFXAPI AfxInitRichEdit2()
{
    // Kept loaded for the life of the process: its window classes must outlive every control.
    static HMODULE library = ::LoadLibraryA("riched20.dll");
    return library != nullptr;
}
