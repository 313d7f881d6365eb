/*
 * Fills %1 to %9 markers in a format with the given texts and extracts one field from a separated
 * text. The one- and two-text forms load the format from string resources.
 */
#include "framework/AfxString.h"

#include <cstring>

void AFXAPI AfxFormatStrings(CString& rString, LPCSTR lpszFormat, LPCSTR const* rglpsz, int nString)
{
    CString out;
    for (const char* p = lpszFormat ? lpszFormat : ""; *p; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            int index = p[1] - '1';
            // A marker past the given count is copied as written: with two texts, "%1 of %3" gives
            // the first text followed by " of %3".
            if (index < nString) {
                // A null text is treated as empty.
                out += rglpsz[index] ? rglpsz[index] : "";
                ++p;
                continue;
            }
        }
        out += *p;
    }
    rString = out;
}

void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1)
{
    CString format;
    format.LoadString(nIDS);
    AfxFormatStrings(rString, format, &lpsz1, 1);
}

void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2)
{
    CString format;
    format.LoadString(nIDS);
    LPCSTR texts[2] = {lpsz1, lpsz2};
    AfxFormatStrings(rString, format, texts, 2);
}

BOOL AFXAPI AfxExtractSubString(CString& rString, LPCSTR lpszFullString, int iSubString, char chSep)
{
    rString.Empty();
    if (!lpszFullString || iSubString < 0)
        return FALSE;
    const char* p = lpszFullString;
    // One separator is skipped per field before the wanted one; with "a,b,c" and index 1, p lands
    // on "b,c" and the field runs to the next comma, giving "b".
    while (iSubString-- > 0) {
        p = std::strchr(p, chSep);
        if (!p)
            return FALSE;
        ++p;
    }
    const char* end = std::strchr(p, chSep);
    int length = end ? static_cast<int>(end - p) : static_cast<int>(std::strlen(p));
    rString = CString(p, length);
    return TRUE;
}
