#pragma once
// Message boxes owned by the application's main window, with the application's name as caption.

#include "framework/AfxDefs.h"

int AFXAPI AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
int AFXAPI AfxMessageBox(UINT textId, UINT type = MB_OK, UINT helpId = (UINT)-1);

// The caption of every AfxMessageBox (the application's name unless set).
void AFXAPI AfxSetMessageBoxCaption(LPCSTR caption);
LPCSTR AFXAPI AfxGetMessageBoxCaption();

// Where the caption comes from when none was set (installed by the application).
typedef LPCSTR (*AfxCaptionFinder)();
void AFXAPI AfxSetMessageBoxCaptionFinder(AfxCaptionFinder finder);

// The window the framework's boxes and modal dialogs belong to; installed by the application.
typedef HWND (*AfxOwnerFinder)();
void AFXAPI AfxSetMessageBoxOwnerFinder(AfxOwnerFinder finder);
