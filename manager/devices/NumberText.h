#pragma once
// The numbers the device dialogs read from their edit boxes.

#include "framework/Framework.h"

// A whole decimal number of digits only, at most nine of them (so it fits an int); -1 for anything
// else: an empty text, a sign, a blank, a letter.
int ParseNumber(const CString& text);
