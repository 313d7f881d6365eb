#pragma once
// A static splitter: a grid of panes separated by bars the user drags. Each pane is the child
// window whose control id is IdFromRowCol(row, column).

#include "framework/AfxDefs.h"
#include "framework/CWnd.h"

#include "framework/AfxRes.h"

#include <vector>

struct CRuntimeClass;
struct CCreateContext;

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    CSplitterWnd() = default;
    ~CSplitterWnd() override = default;

    BOOL CreateStatic(CWnd* parent, int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE,
                      UINT id = AFX_IDW_PANE_FIRST);
    virtual BOOL CreateView(int row, int col, CRuntimeClass* viewClass, SIZE initialSize, CCreateContext* context);

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    int GetColumnCount() const { return static_cast<int>(m_cols.size()); }
    void GetRowInfo(int row, int& current, int& minimum) const;
    void SetRowInfo(int row, int ideal, int minimum);
    void GetColumnInfo(int col, int& current, int& minimum) const;
    void SetColumnInfo(int col, int ideal, int minimum);

    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
    virtual void RecalcLayout();

    // Width of a bar between two panes, in pixels.
    enum { SPLITTER_BAR = 6 };

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnCancelMode();
    DECLARE_MESSAGE_MAP()

private:
    struct Track {
        int ideal = 0;
        int minimum = 0;
        int current = 0;
    };
    // Spreads the length over the tracks: all but the last take their ideal, the last the rest.
    static void Distribute(std::vector<Track>& tracks, int length);
    // The bar under a client point: row bars as 0.., column bars as 100..; -1 for none.
    int HitBar(CPoint point) const;

    std::vector<Track> m_rows;
    std::vector<Track> m_cols;
    int m_dragBar = -1;
    int m_dragOffset = 0;
};
