#pragma once
// A static text turned into a web link: link colours, underline while hovered, hand cursor, tooltip,
// and a click opens the address in the web browser.

#include "framework/Framework.h"

class CHyperLink : public CStatic {
public:
    enum { kTimerId = 100, kToolId = 1 };

    CHyperLink();
    ~CHyperLink() override;

    void SetURL(CString address);
    CString GetURL() const { return m_strURL; }
    // The shell's result code: above 32 is success.
    HINSTANCE GotoURL(LPCTSTR address, int showCommand, BOOL alwaysNewWindow = FALSE);
    void PositionWindow();

    BOOL IsVisited() const { return m_bVisited; }
    BOOL IsOverControl() const { return m_bOverControl; }
    COLORREF GetLinkColour() const { return m_crLinkColour; }
    COLORREF GetVisitedColour() const { return m_crVisitedColour; }
    COLORREF GetHoverColour() const { return m_crHoverColour; }

    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The browser command of a registered "open" command line and an address: the line cut before
    // its "%1" parameter (with the quote around it), then a blank and the address.
    static CString BrowserCommand(CString commandLine, CString address);

protected:
    void PreSubclassWindow() override;
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnClicked();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    void SetDefaultCursor();
    void CreateToolTip();
    void SetLinkFont(HFONT font);

    COLORREF m_crLinkColour;
    COLORREF m_crVisitedColour;
    COLORREF m_crHoverColour;
    COLORREF m_crBackground;
    CBrush m_brBackground;
    BOOL m_bOverControl;
    BOOL m_bVisited;
    CString m_strURL;
    CFont m_UnderlineFont;
    CFont m_StdFont;
    HCURSOR m_hLinkCursor;
    BOOL m_bOwnCursor;
    HWND m_hToolTip;
};
