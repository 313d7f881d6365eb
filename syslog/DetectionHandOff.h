#pragma once
// Pattern hits cross from the analysis thread to the view by post, never by send: filing goes on
// at its own pace whatever the view is doing (opening a dialog, or hanging).

#include "framework/Framework.h"
#include "syslog/SyslogLine.h"

#include <memory>

// Hits posted and not yet taken at most; more would only wait behind a view that does not answer.
const LONG HS_MAX_PENDING_DETECTIONS = 64;

// Posts a heap copy of the hit to the view as WM_HS_PATTERN_DETECTED. FALSE, with nothing left
// behind, when the view is gone or too many hits wait for it already.
BOOL PostDetection(HWND view, const SyslogDetection& detection);

// The receiver's side: takes over the hit that a WM_HS_PATTERN_DETECTED carries (also to drop it).
std::unique_ptr<SyslogDetection> TakePostedDetection(WPARAM wParam);

// Takes and drops every hit still queued for the window (before it goes).
void DropPostedDetections(HWND view);

// Hits posted and not yet taken.
LONG GetPendingDetections();
