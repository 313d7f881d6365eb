#pragma once
// Ending a thread the one sound way: ask it (a flag, an event, a closed socket), wait while still
// answering messages that other threads send to this thread's windows (the worker may be inside
// such a send and would never see the request otherwise), and only after a bounded wait end it by
// force, saying so in the debug output.

#include <windows.h>

#include <functional>

// TRUE when the object is signalled within ms; sent messages are answered meanwhile, posted ones
// stay queued for the caller's own loop.
BOOL HMWaitServingSends(HANDLE object, DWORD ms);

// The last resort: ends the thread by force, logs it under the given name and waits until it is
// gone. FALSE when the system refused (the thread may still run).
BOOL HMForceThreadEnd(HANDLE thread, const char* name);

// Asks through ask (may be empty when the request was made already), waits up to ms for the
// thread handle, then forces. TRUE when the thread ended by itself. The handle stays the caller's.
BOOL HMStopThread(HANDLE thread, const std::function<void()>& ask, DWORD ms, const char* name);
