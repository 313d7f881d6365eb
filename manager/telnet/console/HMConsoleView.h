#pragma once
// The right-hand pane that owns every built-in terminal session: it opens and reuses sessions for
// connect requests, arranges their windows, forwards keys to all of them and reaps ended ones.

#include "framework/Framework.h"
#include "manager/telnet/session/HMConsoleSession.h"

struct ConnectRequest;

class CHMConsoleView : public CFormView {
    DECLARE_DYNCREATE(CHMConsoleView)
protected:
    CHMConsoleView();

public:
    ~CHMConsoleView() override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;

    int GetSessionCount() const { return static_cast<int>(m_sessionList.GetCount()); }
    // Sessions that did not end in time when stopped, kept until their threads end by themselves.
    int GetDetachedCount() const { return static_cast<int>(m_detached.GetCount()); }
    IHMConsoleSession* GetSession(int index);
    void OpenExternalTerminal(CString address, CString port);
    // The request's title, made unique among the open sessions ("T", "T (1)", "T (2)"...).
    CString MakeUniqueTitle(CString title);

protected:
    afx_msg LRESULT OnConsoleLogin(WPARAM code, LPARAM state);
    afx_msg LRESULT OnConnectPort(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnConnectExtendPort(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommandSender(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCloseAll(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMinimizeAll(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRestoreAll(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCascade(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTileHorz(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTileVert(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnKeyDownAll(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnKeyUpAll(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnTimer(UINT_PTR timerId);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    IHMConsoleSession* FindSession(LPCSTR address, LPCSTR title);
    bool TitleInUse(const CString& title);
    void OpenSession(LPCSTR title, LPCSTR address, int port);
    void CloseAll();
    void ShowAll(int command);
    void Tile(BOOL horizontal);
    void ForwardKey(UINT message, WPARAM wParam, LPARAM lParam);
    void SetAllForeground(COLORREF colour);
    void EndSession(IHMConsoleSession* session);
    void ReapDetached();

    CPtrList m_sessionList;   // IHMConsoleSession*, owned, in the order they were opened
    CPtrList m_detached;      // IHMConsoleSession*, owned, stopped but still running
    int m_arranging = 0;
    int m_titleCounter = 0;
};
