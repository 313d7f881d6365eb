/*
 * Checks typed text character by character before atoi reads it, so atoi never sees signs, blanks
 * or letters, which it would skip or stop at. IsPortText and IsAddressText are range checks built
 * on ParseNumber.
 */
#include "manager/devices/NumberText.h"

#include <cstdlib>

int ParseNumber(const CString& text)
{
    // Nine digits at most: 999999999 is the largest value allowed, and it fits an int.
    if (text.IsEmpty() || text.GetLength() > 9)
        return -1;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
    }
    return atoi(text);
}

BOOL IsPortText(const CString& text)
{
    int port = ParseNumber(text);
    return port >= 1 && port <= 65535;
}

BOOL IsAddressText(const CString& text)
{
    int parts = 0;
    int start = 0;
    for (;;) {
        int dot = text.Find('.', start);
        // With no dot left, the rest is the last part. "1.2.3." gives an empty last part, which
        // ParseNumber rejects.
        CString part = dot < 0 ? text.Mid(start) : text.Mid(start, dot - start);
        // More than three digits would let "0001" pass as 1.
        int value = part.GetLength() <= 3 ? ParseNumber(part) : -1;
        if (value < 0 || value > 255)
            return FALSE;
        ++parts;
        if (dot < 0)
            break;
        start = dot + 1;
    }
    // "1.2.3" stops at three parts and fails. A fifth part fails the same way.
    return parts == 4;
}
