#pragma once
// What the framework keeps per thread: the thread object, the window being created, the message
// being handled, and the temporary wrapper objects that FromHandle hands out for handles that no
// object owns (freed when the thread's message loop goes idle).

#include "framework/AfxDefs.h"

#include <functional>
#include <map>

class CWinThread;
class CWnd;

struct AFX_THREAD_STATE {
    CWinThread* m_pCurrentWinThread = nullptr;
    CWnd* m_pWndInit = nullptr;          // the object that the next created window belongs to
    HHOOK m_hHookCbt = nullptr;
    MSG m_lastSentMsg = {};              // the message the current handler answers (Default)
    MSG m_msgCur = {};                   // the last message taken from the queue
    HWND m_hLockoutNotifyWindow = nullptr;
    int m_nModalDepth = 0;

    // The hidden window this thread's socket notifications come to.
    CWnd* m_pSocketWnd = nullptr;

    // Temporary wrappers by kind and handle, each with the function that frees it.
    struct Temp {
        void* object;
        std::function<void(void*)> free;
    };
    std::map<void*, Temp> m_tempWnd;
    std::map<void*, Temp> m_tempDC;
    std::map<void*, Temp> m_tempGdi;
    std::map<void*, Temp> m_tempMenu;
};

// This thread's state, made on first use.
AFX_THREAD_STATE* AFXAPI AfxGetThreadState();
// Frees this thread's temporary wrappers.
void AFXAPI AfxDeleteTempObjects();
// Frees this thread's state (at the end of a thread the framework started).
void AFXAPI AfxTermThreadState();

// The temporary wrapper of type T for a handle no object owns; T must have a member that
// Attach-like code sets (done by the caller's make function).
template <class T>
T* AfxTempObject(std::map<void*, AFX_THREAD_STATE::Temp>& map, void* handle,
                 T* (*make)(void*), void (*release)(T*))
{
    auto it = map.find(handle);
    if (it != map.end())
        return static_cast<T*>(it->second.object);
    T* object = make(handle);
    map[handle] = AFX_THREAD_STATE::Temp{object, [release](void* p) { release(static_cast<T*>(p)); }};
    return object;
}
