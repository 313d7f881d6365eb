/*
 * Wraps a GDI pen: each Create call attaches the handle the API returns, and GetLogPen reads the
 * pen's LOGPEN through GetObject.
 */
#pragma once
// A pen owned by its wrapper.

#include "framework/CGdiObject.h"

class CPen : public CGdiObject {
public:
    CPen() = default;
    // The result of CreatePen is dropped; GetSafeHandle shows whether a pen was made.
    CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }

    static CPen* PASCAL FromHandle(HPEN hPen) { return TempFromHandle<CPen>(hPen); }
    operator HPEN() const { return static_cast<HPEN>(GetSafeHandle()); }

    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor) { return Attach(::CreatePen(nPenStyle, nWidth, crColor)); }
    BOOL CreatePenIndirect(LPLOGPEN lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }
    int GetLogPen(LOGPEN* pLogPen) const { return GetObject(sizeof(LOGPEN), pLogPen); }
};
