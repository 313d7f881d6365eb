/*
 * Wraps the rich edit control. Create first loads the library through AfxInitRichEdit2 so that
 * RICHEDIT_CLASSA is known, then makes the window. Each other method sends one message to m_hWnd
 * through Send. Selection and format calls pass CHARRANGE or CHARFORMATA structures by address,
 * and the format calls set cbSize first so the control knows which structure it got.
 */
#pragma once
// The rich edit control (version 2 or later, narrow window class).

#include "framework/AfxInit.h"
#include "framework/CWnd.h"

#include <richedit.h>

class CRichEditCtrl : public CWnd {
public:
    CRichEditCtrl() = default;
    ~CRichEditCtrl() override = default;

    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        // Must come before CWnd::Create, since the window class exists only once the library is
        // loaded.
        AfxInitRichEdit2();
        return CWnd::Create(RICHEDIT_CLASSA, nullptr, style, rect, parent, id);
    }

    int GetLineCount() const { return static_cast<int>(Send(EM_GETLINECOUNT, 0, 0)); }
    // -1 means the line holding the caret; the result is the index of that line's first character.
    int LineIndex(int line = -1) const { return static_cast<int>(Send(EM_LINEINDEX, line, 0)); }
    int LineLength(int charIndex = -1) const { return static_cast<int>(Send(EM_LINELENGTH, charIndex, 0)); }
    // EM_EXLINEFROMCHAR takes the character index in lParam, not wParam.
    int LineFromChar(long charIndex) const { return static_cast<int>(Send(EM_EXLINEFROMCHAR, 0, charIndex)); }
    // Copies at most maximum bytes of the line (the count goes into the buffer's first word).
    int GetLine(int line, LPTSTR buffer, int maximum) const
    {
        // A buffer too small to hold the count word gets nothing sent, and 0 comes back.
        if (maximum < static_cast<int>(sizeof(WORD)))
            return 0;
        *reinterpret_cast<WORD*>(buffer) = static_cast<WORD>(maximum);
        // Returns the number of characters copied; the control does not add a terminating null.
        return static_cast<int>(Send(EM_GETLINE, line, reinterpret_cast<LPARAM>(buffer)));
    }
    int GetFirstVisibleLine() const { return static_cast<int>(Send(EM_GETFIRSTVISIBLELINE, 0, 0)); }
    // EM_LINESCROLL wants characters in wParam and lines in lParam, the reverse of this method's
    // argument order.
    void LineScroll(int lines, int chars = 0) { Send(EM_LINESCROLL, chars, lines); }

    void GetSel(CHARRANGE& range) const { Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
    void GetSel(long& start, long& end) const
    {
        CHARRANGE range = {};
        GetSel(range);
        start = range.cpMin;
        end = range.cpMax;
    }
    int SetSel(CHARRANGE& range) { return static_cast<int>(Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range))); }
    int SetSel(long start, long end)
    {
        // cpMin is the start and cpMax the end; 0 and -1 select all the text.
        CHARRANGE range = {start, end};
        return SetSel(range);
    }
    void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE)
    {
        // With canUndo TRUE, the replacement can be undone.
        Send(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
    }
    void Clear() { Send(WM_CLEAR, 0, 0); }
    CString GetSelText() const
    {
        CHARRANGE range = {};
        GetSel(range);
        // Leaves room for twice the selected character count plus a terminator: a selection from 3
        // to 8 gives 11.
        int size = (range.cpMax - range.cpMin) * 2 + 1;
        // A span with cpMax below cpMin returns an empty string without sending.
        if (size < 1)
            return CString();
        CString text;
        Send(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text.GetBuffer(size)));
        text.ReleaseBuffer();
        return text;
    }

    BOOL SetDefaultCharFormat(CHARFORMATA& format)
    {
        // cbSize is written into the caller's structure, so callers need not fill it.
        format.cbSize = sizeof format;
        return Send(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)) != 0;
    }
    BOOL SetSelectionCharFormat(CHARFORMATA& format)
    {
        format.cbSize = sizeof format;
        return Send(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)) != 0;
    }
    // Returns the mask of the attributes that are the same across the whole selection.
    DWORD GetSelectionCharFormat(CHARFORMATA& format) const
    {
        format.cbSize = sizeof format;
        return static_cast<DWORD>(Send(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
    }
    DWORD GetDefaultCharFormat(CHARFORMATA& format) const
    {
        format.cbSize = sizeof format;
        return static_cast<DWORD>(Send(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
    }
    DWORD GetEventMask() const { return static_cast<DWORD>(Send(EM_GETEVENTMASK, 0, 0)); }
    DWORD SetEventMask(DWORD mask) { return static_cast<DWORD>(Send(EM_SETEVENTMASK, 0, mask)); }
    // Zero restores the control's default limit.
    void LimitText(long limit = 0) { Send(EM_EXLIMITTEXT, 0, limit); }
    long GetTextLength() const { return static_cast<long>(Send(WM_GETTEXTLENGTH, 0, 0)); }
    COLORREF SetBackgroundColor(BOOL useSystem, COLORREF colour)
    {
        // useSystem TRUE makes the control use the system window colour and ignore colour; the
        // previous colour comes back.
        return static_cast<COLORREF>(Send(EM_SETBKGNDCOLOR, useSystem, colour));
    }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return Send(EM_SETREADONLY, readOnly, 0) != 0; }
    long StreamIn(int format, EDITSTREAM& stream)
    {
        // The control calls the stream's callback repeatedly to read text in the given SF_ format
        // and returns the number of characters read.
        return static_cast<long>(Send(EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream)));
    }
    long StreamOut(int format, EDITSTREAM& stream)
    {
        return static_cast<long>(Send(EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&stream)));
    }
    void HideSelection(BOOL hide, BOOL permanent) { Send(EM_HIDESELECTION, hide, permanent); }

private:
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
};
