#include "framework/AfxThreadState.h"

#include "framework/CAsyncSocket.h"

namespace {

// Asked for by the application object's constructor, which may run before this file's
// statics are set up: the slot is taken on first use.
DWORD TlsIndex()
{
    static const DWORD index = TlsAlloc();
    return index;
}

void FreeAll(std::map<void*, AFX_THREAD_STATE::Temp>& map)
{
    std::map<void*, AFX_THREAD_STATE::Temp> doomed;
    doomed.swap(map);   // a wrapper's release may ask for new temporaries
    for (auto& entry : doomed)
        entry.second.free(entry.second.object);
}

} // namespace

AFX_THREAD_STATE* AFXAPI AfxGetThreadState()
{
    void* state = TlsGetValue(TlsIndex());
    if (state)
        return static_cast<AFX_THREAD_STATE*>(state);
    AFX_THREAD_STATE* made = new AFX_THREAD_STATE;
    TlsSetValue(TlsIndex(), made);
    return made;
}

void AFXAPI AfxDeleteTempObjects()
{
    AFX_THREAD_STATE* state = static_cast<AFX_THREAD_STATE*>(TlsGetValue(TlsIndex()));
    if (!state)
        return;
    FreeAll(state->m_tempWnd);
    FreeAll(state->m_tempDC);
    FreeAll(state->m_tempGdi);
    FreeAll(state->m_tempMenu);
}

void AFXAPI AfxTermThreadState()
{
    AFX_THREAD_STATE* state = static_cast<AFX_THREAD_STATE*>(TlsGetValue(TlsIndex()));
    if (!state)
        return;
    AfxDeleteTempObjects();
    if (state->m_pSocketWnd)
        AfxSocketTerm();
    if (state->m_hHookCbt)
        UnhookWindowsHookEx(state->m_hHookCbt);
    delete state;
    TlsSetValue(TlsIndex(), nullptr);
}
