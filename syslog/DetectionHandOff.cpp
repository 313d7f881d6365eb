/*
 * A process-wide count of detections posted and not yet taken bounds the heap copies waiting for
 * the view. PostDetection raises it before posting and lowers it again on each refusal, and
 * TakePostedDetection lowers it when the receiver adopts the pointer.
 */
#include "syslog/DetectionHandOff.h"

#include "syslog/HSMessages.h"

namespace {

volatile LONG g_pending = 0;

} // namespace

BOOL PostDetection(HWND view, const SyslogDetection& detection)
{
    if (view == NULL || !::IsWindow(view))
        return FALSE;
    // The count is raised first, so that two posters cannot both pass the bound; with 64 waiting,
    // the next sees 65 and backs out.
    if (InterlockedIncrement(&g_pending) > HS_MAX_PENDING_DETECTIONS) {
        InterlockedDecrement(&g_pending);
        return FALSE;
    }
    std::unique_ptr<SyslogDetection> copy(new SyslogDetection(detection));
    if (!::PostMessageA(view, WM_HS_PATTERN_DETECTED, reinterpret_cast<WPARAM>(copy.get()), 0)) {
        InterlockedDecrement(&g_pending);
        return FALSE;
    }
    copy.release();   // the receiver's now
    return TRUE;
}

std::unique_ptr<SyslogDetection> TakePostedDetection(WPARAM wParam)
{
    if (wParam == 0)
        return nullptr;
    InterlockedDecrement(&g_pending);
    return std::unique_ptr<SyslogDetection>(reinterpret_cast<SyslogDetection*>(wParam));
}

void DropPostedDetections(HWND view)
{
    MSG msg;
    while (::PeekMessageA(&msg, view, WM_HS_PATTERN_DETECTED, WM_HS_PATTERN_DETECTED, PM_REMOVE))
        TakePostedDetection(msg.wParam);
}

LONG GetPendingDetections()
{
    // Comparing with 0 and swapping in 0 reads the count atomically without changing it.
    return InterlockedCompareExchange(&g_pending, 0, 0);
}
