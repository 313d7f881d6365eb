#pragma once
// The numbers the device dialogs read from their edit boxes.

#include "framework/Framework.h"

// A whole decimal number of digits only, at most nine of them (so it fits an int); -1 for anything
// else: an empty text, a sign, a blank, a letter.
int ParseNumber(const CString& text);

// A TCP port as typed: a whole number from 1 to 65535.
BOOL IsPortText(const CString& text);

// An IPv4 address as typed: four whole numbers from 0 to 255 joined by dots, nothing else.
BOOL IsAddressText(const CString& text);
