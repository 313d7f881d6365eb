#pragma once
// A rich edit that shows a log as plain text and colours every occurrence of its keywords.

#include "framework/Framework.h"
#include "framework/CRichEditCtrl.h"
#include "manager/common/LogKeyword.h"

#include <memory>
#include <vector>

// Lines and columns count from 0. A column is a byte offset in the line's multibyte text; the control
// itself counts characters, and the conversion happens where a range is selected.
class CLogRichEditCtrl : public CRichEditCtrl {
public:
    CLogRichEditCtrl();
    ~CLogRichEditCtrl() override;

    void SetDefaultFont(int points, COLORREF colour, CString face, BOOL redraw);
    void SetDefaultFormat(CHARFORMATA format, BOOL redraw);
    const CHARFORMATA& GetDefaultFormat() const { return m_cfDefault; }

    // A file that cannot be opened (today's log is still being written) shows an empty log.
    void LoadFile(CString path);
    void ClearAll();
    void ColorLine(int line = -1);
    void RecolorAll();
    int FindInLine(CString text, int line, int column);
    void SelectInLine(int line, int first, int last);
    void FormatRange(int first, int last, int lineStart, CHARFORMATA& format);
    void DeleteLine(int line = -1);
    void DeleteLines(int first, int last);

    int AddKeyword(const LogKeyword* entry);
    BOOL GetKeyword(int index, LogKeyword* entry) const;
    BOOL SetKeyword(int index, const LogKeyword* entry);
    BOOL RemoveKeyword(int index = -1);
    void RemoveAllKeywords();
    int GetKeywordCount() const;

    // The line's text without its end mark, as the control's multibyte text.
    CString GetLineText(int line) const;

protected:
    void PreSubclassWindow() override;
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

private:
    void SetUp();
    int CaretLine() const;
    // The control's character index of a byte column of a line's text.
    static int CharsIn(const CString& text, int bytes);
    void FormatChars(long first, long last, CHARFORMATA& format);
    void ColorKeyword(const CString& text, int lineStart, LogKeyword& keyword);
    // The whole text as the control holds it, in the ANSI code page.
    CString AllText() const;
    void ColorKeywordsOf(const CString& all);

    CHARFORMATA m_cfDefault;
    std::vector<std::unique_ptr<LogKeyword>> m_keywords;
};
