#pragma once
// The operating-system version record shared by every session of the process.

#include <windows.h>

// Fills the process-wide record; false when the system refuses to give it.
bool os_version_read();

// The record as last filled (zero before the first successful read).
const OSVERSIONINFOA& os_version();
