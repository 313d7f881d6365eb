#pragma once
// One keyword of the log display with the character format its occurrences get.

#include "framework/Framework.h"

#include <richedit.h>

class LogKeyword {
public:
    LogKeyword();

    // Height = points x 20 twips; mask and effects stay as they are.
    void SetFont(int points, COLORREF colour, CString face);
    void SetFormat(int points, COLORREF colour, CString face) { SetFont(points, colour, face); }

    CHARFORMATA m_cf;
    CString m_strKeyword;
};

// Copies a face name into a format record, cut to what its field holds.
void SetFormatFace(CHARFORMATA& format, LPCSTR face);
