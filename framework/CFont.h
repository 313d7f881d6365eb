/*
 * Wraps a GDI font handle. Each Create method hands the handle made by the Win32 call to Attach,
 * while the point-size methods first convert tenths of a point to logical height. FromHandle wraps
 * an existing handle through TempFromHandle.
 */
#pragma once
// A font owned by its wrapper.

#include "framework/CGdiObject.h"

class CFont : public CGdiObject {
public:
    static CFont* PASCAL FromHandle(HFONT hFont) { return TempFromHandle<CFont>(hFont); }
    operator HFONT() const { return static_cast<HFONT>(GetSafeHandle()); }

    BOOL CreateFontIndirect(const LOGFONTA* lpLogFont) { return Attach(::CreateFontIndirectA(lpLogFont)); }
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename)
    {
        return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline,
                                    cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily,
                                    lpszFacename));
    }
    // nPointSize in tenths of a point, as for the screen when no device context is given.
    BOOL CreatePointFont(int nPointSize, LPCSTR lpszFaceName, class CDC* pDC = nullptr);
    // Takes lfHeight in tenths of a point and rewrites it, in a copy of the structure, as a
    // negative logical height for the given or screen device.
    BOOL CreatePointFontIndirect(const LOGFONTA* lpLogFont, class CDC* pDC = nullptr);
    int GetLogFont(LOGFONTA* pLogFont) const { return GetObject(sizeof(LOGFONTA), pLogFont); }
};
