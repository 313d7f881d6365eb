#pragma once
// Message maps: a static array of entries per class, walked from the class to its bases. Each
// entry carries a small function, written by the ON_ macro inside the class's map, that unpacks
// the message and calls the handler with the right types.
//
//   BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//       ON_WM_TIMER()
//       ON_BN_CLICKED(IDC_GO, &CMyDlg::OnGo)
//       ON_MESSAGE(WM_MY_MESSAGE, &CMyDlg::OnMyMessage)
//   END_MESSAGE_MAP()

#include "framework/AfxDefs.h"

class CCmdTarget;

// The old 16-bit colour message, under which every WM_CTLCOLORxxx is mapped.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif
// Messages a parent passes back to the child that sent them have this added.
#define WM_REFLECT_BASE 0xBC00
// Framework messages.
#define WM_KICKIDLE 0x036A
#define WM_IDLEUPDATECMDUI 0x0363
#define WM_INITIALUPDATE 0x0364
#define WM_SIZEPARENT 0x0361
#define WM_SETMESSAGESTRING 0x0362
#define WM_RECALCPARENT 0x0368

// Command codes of OnCmdMsg besides control notification codes.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

// What an entry's function gets and gives back.
struct AFX_MSGARGS {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
    UINT nID;          // command or control id
    UINT nCode;        // notification code, or the CTLCOLOR_ kind
    void* pExtra;      // CCmdUI* or AFX_NOTIFY*
};

// An entry's function: FALSE when the handler declined (the _EX forms), TRUE otherwise.
typedef BOOL (*AFX_PMSGFN)(CCmdTarget* target, AFX_MSGARGS& args);

enum AfxEntryKind : UINT {
    AfxEntry_Message = 0,      // a window or thread message
    AfxEntry_Command = 1,      // WM_COMMAND / WM_NOTIFY (plain or reflected) by code and id range
    AfxEntry_Registered = 2    // a message number kept in a variable
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    UINT nKind;
    const UINT* pRegistered;
    AFX_PMSGFN pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (PASCAL* pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Handed to ON_NOTIFY handlers.
struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Asked for by a command query that only wants to know whether a handler exists.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
};

#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
    virtual const AFX_MSGMAP* GetMessageMap() const;

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() \
    { \
        typedef theClass ThisClass; \
        (void)sizeof(ThisClass*); \
        typedef baseClass TheBaseClass; \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP() \
            {0, 0, 0, 0, 0, nullptr, nullptr}}; \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap; \
    }

// The entry function of a map entry: t is the target, a the arguments; self is the target as
// the map's class.
#define AFX_ENTRY_FN(body) \
    [](CCmdTarget* t_, AFX_MSGARGS& a) -> BOOL { \
        ThisClass* self = static_cast<ThisClass*>(t_); \
        (void)self; (void)a; \
        body \
    }

#define AFX_MSG_ENTRY(msg, body) {(UINT)(msg), 0, 0, 0, AfxEntry_Message, nullptr, AFX_ENTRY_FN(body)},
#define AFX_CMD_ENTRY(msg, code, id, lastId, body) \
    {(UINT)(msg), (UINT)(code), (UINT)(id), (UINT)(lastId), AfxEntry_Command, nullptr, AFX_ENTRY_FN(body)},

// Window and thread messages by number.
#define ON_MESSAGE(message, memberFxn) \
    AFX_MSG_ENTRY(message, a.result = (self->*(memberFxn))(a.wParam, a.lParam); return TRUE;)
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    {0xC000, 0, 0, 0, AfxEntry_Registered, &(nMessageVariable), \
     AFX_ENTRY_FN(a.result = (self->*(memberFxn))(a.wParam, a.lParam); return TRUE;)},
#define ON_THREAD_MESSAGE(message, memberFxn) \
    AFX_MSG_ENTRY(message, (self->*(memberFxn))(a.wParam, a.lParam); return TRUE;)
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn) \
    {0xC000, 0, 0, 0, AfxEntry_Registered, &(nMessageVariable), \
     AFX_ENTRY_FN((self->*(memberFxn))(a.wParam, a.lParam); return TRUE;)},

// Commands (menus, accelerators, control notifications).
#define ON_COMMAND(id, memberFxn) \
    AFX_CMD_ENTRY(WM_COMMAND, CN_COMMAND, id, id, (self->*(memberFxn))(); return TRUE;)
#define ON_COMMAND_EX(id, memberFxn) \
    AFX_CMD_ENTRY(WM_COMMAND, CN_COMMAND, id, id, return (self->*(memberFxn))(a.nID);)
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    AFX_CMD_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, (self->*(memberFxn))(a.nID); return TRUE;)
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    AFX_CMD_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, return (self->*(memberFxn))(a.nID);)
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    AFX_CMD_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, \
                  (self->*(memberFxn))(static_cast<CCmdUI*>(a.pExtra)); return TRUE;)
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
    AFX_CMD_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, \
                  (self->*(memberFxn))(static_cast<CCmdUI*>(a.pExtra)); return TRUE;)
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    AFX_CMD_ENTRY(WM_COMMAND, wNotifyCode, id, id, (self->*(memberFxn))(); return TRUE;)
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
    AFX_CMD_ENTRY(WM_COMMAND, wNotifyCode, id, idLast, (self->*(memberFxn))(a.nID); return TRUE;)
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
    AFX_CMD_ENTRY(WM_NOTIFY, wNotifyCode, id, id, \
                  AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(a.pExtra); \
                  (self->*(memberFxn))(n->pNMHDR, n->pResult); return TRUE;)
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
    AFX_CMD_ENTRY(WM_NOTIFY, wNotifyCode, id, idLast, \
                  AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(a.pExtra); \
                  (self->*(memberFxn))(a.nID, n->pNMHDR, n->pResult); return TRUE;)
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
    AFX_CMD_ENTRY(WM_NOTIFY, wNotifyCode, id, id, \
                  AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(a.pExtra); \
                  return (self->*(memberFxn))(a.nID, n->pNMHDR, n->pResult);)
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
    AFX_CMD_ENTRY(WM_NOTIFY, wNotifyCode, id, idLast, \
                  AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(a.pExtra); \
                  return (self->*(memberFxn))(a.nID, n->pNMHDR, n->pResult);)

// Notifications that the parent passes back to the control object that sent them.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    AFX_CMD_ENTRY(WM_REFLECT_BASE + WM_COMMAND, wNotifyCode, 0, 0, (self->*(memberFxn))(); return TRUE;)
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
    AFX_CMD_ENTRY(WM_REFLECT_BASE + WM_COMMAND, wNotifyCode, 0, 0, return (self->*(memberFxn))();)
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    AFX_CMD_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, wNotifyCode, 0, 0, \
                  AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(a.pExtra); \
                  (self->*(memberFxn))(n->pNMHDR, n->pResult); return TRUE;)
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
    AFX_CMD_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, wNotifyCode, 0, 0, \
                  AFX_NOTIFY* n = static_cast<AFX_NOTIFY*>(a.pExtra); \
                  return (self->*(memberFxn))(n->pNMHDR, n->pResult);)

// Control notifications by kind.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_ERRSPACE(id, memberFxn) ON_CONTROL(EN_ERRSPACE, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
#define ON_STN_ENABLE(id, memberFxn) ON_CONTROL(STN_ENABLE, id, memberFxn)
#define ON_STN_DISABLE(id, memberFxn) ON_CONTROL(STN_DISABLE, id, memberFxn)

#include "framework/AfxWmMacros.h"
