#pragma once
// The root of everything that has a message map: windows, threads, documents.

#include "framework/AfxMsgMap.h"
#include "framework/CObject.h"

class CCmdUI;

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Routes a command (nCode CN_COMMAND, CN_UPDATE_COMMAND_UI or a control notification code;
    // MAKELONG(code, WM_NOTIFY) for notifications) through this object's map. With handlerInfo,
    // only tells whether a handler exists.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // Wait cursor helpers.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // Finds this object's entry for a message (kind Message or Registered) in the chain of maps.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;
    // Finds the entry for a command or notification (kind Command).
    const AFX_MSGMAP_ENTRY* FindCommandEntry(UINT message, UINT code, UINT id) const;

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
