/*
 * Makes a pattern brush from a CBitmap's handle; a null bitmap returns FALSE without calling the
 * system.
 */
#include "framework/CBrush.h"

#include "framework/CBitmap.h"

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return pBitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->GetSafeHandle()))) : FALSE;
}
