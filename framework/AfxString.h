#pragma once
// Texts from string resources with %1 and %2 filled in, and fields of a separated text.

#include "framework/CString.h"

void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1);
void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2);
// Replaces %1 .. %9 in the format with the given texts (missing ones stay as written).
void AFXAPI AfxFormatStrings(CString& rString, LPCSTR lpszFormat, LPCSTR const* rglpsz, int nString);
// The field at the index of a text whose fields are separated by the character; FALSE past the last.
BOOL AFXAPI AfxExtractSubString(CString& rString, LPCSTR lpszFullString, int iSubString, char chSep = '\n');
