#pragma once
// Helpers that work through windows: the text of an IP address control in both directions and the
// extent of a text in a given font.

#include "framework/Framework.h"
#include "framework/CIPAddressCtrl.h"

// Writes the address as "%d.%d.%d.%d" (blank fields as 0); the number of non-blank fields.
int GetIPAddressText(CIPAddressCtrl* control, CString& text);

// A host name or dotted address; a host that cannot be resolved leaves the control as it was.
// The socket library must have been started.
void SetIPAddressFromHost(CIPAddressCtrl* control, CString host);

// The extent in pixels of the text in the font; FALSE (size untouched) when the font cannot be made.
BOOL GetTextExtentForFont(LPCSTR face, int pointSize, BOOL bold, BOOL italic, BOOL underline, BOOL strikeOut,
                          LPCSTR text, SIZE* size);
