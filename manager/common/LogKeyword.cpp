/*
 * Holds one keyword with the rich edit character format its occurrences get, by default 8 points
 * black (160 twips), and copies face names into a format's fixed field.
 */
#include "manager/common/LogKeyword.h"

#include <cstring>

LogKeyword::LogKeyword()
{
    std::memset(&m_cf, 0, sizeof m_cf);
    m_cf.cbSize = sizeof m_cf;
    m_cf.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE;
    m_cf.dwEffects = 0;
    m_cf.yHeight = 160;
    m_cf.crTextColor = 0;
    SetFormatFace(m_cf, "굴림체");
}

void LogKeyword::SetFont(int points, COLORREF colour, CString face)
{
    m_cf.yHeight = points * 20;
    m_cf.crTextColor = colour;
    SetFormatFace(m_cf, face);
}

// Cuts a long name at a character edge: in the 32-byte field the cut is 31, and if a two-byte
// character starts at byte 30 the walk ends at 32, so the cut becomes 30. Zeroing first always
// leaves a terminator.
void SetFormatFace(CHARFORMATA& format, LPCSTR face)
{
    const size_t capacity = sizeof format.szFaceName;
    size_t length = face ? std::strlen(face) : 0;
    if (length >= capacity) {
        length = capacity - 1;
        // Never leave half of a two-byte character at the cut.
        size_t i = 0;
        while (i < length)
            i += AfxIsLeadByte(face[i]) ? 2 : 1;
        if (i > length)
            length -= 1;
    }
    std::memset(format.szFaceName, 0, capacity);
    if (length)
        std::memcpy(format.szFaceName, face, length);
}
