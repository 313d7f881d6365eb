#pragma once
// Start-up helpers of libraries a program may use.

#include "framework/AfxDefs.h"

// Windows Sockets 2.2 for the whole process; FALSE when the library cannot start.
BOOL AFXAPI AfxSocketInit(WSADATA* lpwsaData = nullptr);
BOOL AFXAPI AfxOleInit();
void AFXAPI AfxOleTerm(BOOL bJustRevoke = FALSE);
void AFXAPI AfxEnableControlContainer();
// Loads the rich edit control library (version 1 and 2 classes).
BOOL AFXAPI AfxInitRichEdit();
BOOL AFXAPI AfxInitRichEdit2();
