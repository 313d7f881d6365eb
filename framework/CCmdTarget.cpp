/*
 * Looks up entries in message maps for command targets. Each map reaches its base map through a
 * function, and both searches walk from the object's own map up to the root map, which holds only
 * a terminator. OnCmdMsg unpacks a packed notification code, finds a command entry, and then
 * either reports the target or calls the handler.
 */
#include "framework/CCmdTarget.h"

#include "framework/CWinApp.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {
// The terminator alone: its null pfn stops every entry loop at once, so the root map matches
// nothing.
const AFX_MSGMAP_ENTRY g_noEntries[] = {{0, 0, 0, 0, 0, nullptr, nullptr}};
// It has no base map, so the walk in both Find functions ends here.
const AFX_MSGMAP g_rootMap = {nullptr, &g_noEntries[0]};
}

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap()
{
    return &g_rootMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const
{
    // Derived maps are searched first, so a subclass entry hides an entry for the same message in
    // a base map.
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->nKind == AfxEntry_Message && e->nMessage == message)
                return e;
            // The message != 0 test stops a registered entry whose number is still 0 from matching
            // a lookup for message 0.
            if (e->nKind == AfxEntry_Registered && e->pRegistered && *e->pRegistered == message && message != 0)
                return e;
        }
    }
    return nullptr;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindCommandEntry(UINT message, UINT code, UINT id) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->nKind != AfxEntry_Command || e->nMessage != message || e->nCode != code)
                continue;
            // An entry covers nID through nLastID inclusive; for example, an entry for 100 to 105
            // matches ID 103.
            if (id >= e->nID && id <= e->nLastID)
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT message = WM_COMMAND;
    UINT code = static_cast<UINT>(nCode);
    // A nonzero high word carries the message, except for CN_UPDATE_COMMAND_UI; for example,
    // MAKELONG(NM_CLICK, WM_NOTIFY) splits into the message WM_NOTIFY and the low word 0xFFFE.
    if (nCode != static_cast<int>(CN_UPDATE_COMMAND_UI) && HIWORD(static_cast<DWORD>(nCode)) != 0) {
        message = HIWORD(static_cast<DWORD>(nCode));
        code = LOWORD(static_cast<DWORD>(nCode));
        // Sign extension turns 0xFFFE into (UINT)-2 rather than 65534, so the code matches entries
        // that store negative NM_ values.
        if (message == WM_NOTIFY || message == WM_REFLECT_BASE + WM_NOTIFY)   // negative codes in 16 bits
            code = static_cast<UINT>(static_cast<int>(static_cast<short>(code)));
    }
    const AFX_MSGMAP_ENTRY* entry = FindCommandEntry(message, code, nID);
    if (!entry)
        return FALSE;
    // It only records which target would handle the command; the handler is not called.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    // Fields that do not apply to commands are zero; pExtra passes through, and for update
    // requests it is the CCmdUI.
    AFX_MSGARGS args = {message, 0, 0, 0, nID, code, pExtra};
    return entry->pfn(this, args);
}

void CCmdTarget::BeginWaitCursor()
{
    // With an application object, DoWaitCursor is left to manage the cursor; without one, the
    // system cursor is set directly.
    AfxGetApp() ? AfxGetApp()->DoWaitCursor(1) : (void)SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

void CCmdTarget::EndWaitCursor()
{
    AfxGetApp() ? AfxGetApp()->DoWaitCursor(-1) : (void)SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void CCmdTarget::RestoreWaitCursor()
{
    AfxGetApp() ? AfxGetApp()->DoWaitCursor(0) : (void)SetCursor(LoadCursor(nullptr, IDC_WAIT));
}
