/*
 * Expands the span's own % codes one character at a time. A known code becomes its field, %%
 * becomes one percent sign, an unknown code is copied with its percent sign, and a lone trailing %
 * is kept as a literal.
 */
#include "framework/CTimeSpan.h"

CString CTimeSpan::Format(LPCSTR format) const
{
    CString out;
    if (!format)
        return out;
    for (const char* p = format; *p; ++p) {
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        CString part;
        // The pointer moves past the code letter here, so the loop's ++p then steps to the next
        // character.
        switch (*++p) {
        case 'D': part.Format("%ld", GetDays()); break;
        case 'H': part.Format("%02d", GetHours()); break;
        case 'M': part.Format("%02d", GetMinutes()); break;
        case 'S': part.Format("%02d", GetSeconds()); break;
        case '%': part = '%'; break;
        default: part = '%'; part += *p; break;
        }
        out += part;
    }
    return out;
}
