/*
 * Gives one paint an off-screen bitmap the size of the target's clip box, with the window origin
 * moved so drawing uses the target's own coordinates. The destructor copies the bitmap back onto
 * the target. A raster printer's context is used directly instead.
 */
#include "manager/common/MemDC.h"

CMemDC::CMemDC(CDC* target) : m_hOldBitmap(nullptr), m_pDC(target), m_bMemDC(FALSE)
{
    ASSERT(target != nullptr);
    m_bMemDC = ::GetDeviceCaps(target->m_hDC, TECHNOLOGY) != DT_RASPRINTER;
    if (!m_bMemDC) {
        // Printing draws straight into the printer's context.
        m_hDC = target->m_hDC;
        m_hAttribDC = target->m_hAttribDC;
        return;
    }
    target->GetClipBox(&m_rect);
    CreateCompatibleDC(target);
    m_bitmap.CreateCompatibleBitmap(target, m_rect.Width(), m_rect.Height());
    m_hOldBitmap = ::SelectObject(m_hDC, m_bitmap.GetSafeHandle());
    SetWindowOrg(m_rect.left, m_rect.top);
}

CMemDC::~CMemDC()
{
    // The printer's handles were only borrowed, so they are cleared here rather than being treated
    // as this object's own.
    if (!m_bMemDC) {
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
        return;
    }
    // The whole bitmap goes back to the same clip-box rectangle it was sized from, at the target's
    // coordinates.
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    ::SelectObject(m_hDC, m_hOldBitmap);
}
