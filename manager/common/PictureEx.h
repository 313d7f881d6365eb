#pragma once
// A static control that shows a picture; a GIF of two or more frames plays, timed by a thread of
// its own and drawn on the window's thread.

#include "framework/Framework.h"

#include <ole2.h>
#include <olectl.h>

#include <vector>

struct GifFrame {
    IPicture* m_pPicture = nullptr;
    SIZE m_frameSize = {0, 0};
    SIZE m_frameOffset = {0, 0};
    UINT m_nDelay = 0;      // hundredths of a second; 0xFFFFFFFF without a graphic control extension
    UINT m_nDisposal = 0;
};

class CPictureEx : public CStatic {
public:
    CPictureEx();
    ~CPictureEx() override;

    BOOL Load(LPCTSTR path);
    BOOL Load(LPCTSTR resourceName, LPCTSTR resourceType);
    // The caller keeps and frees the block.
    BOOL Load(HGLOBAL memory, DWORD size);

    BOOL Draw();
    void Stop();
    void UnLoad();

    void SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_clrBackground; }
    SIZE GetSize() const { return m_PictureSize; }
    BOOL IsGIF() const { return m_bIsGIF; }
    BOOL IsPlaying() const { return m_bIsPlaying; }
    BOOL IsAnimatedGIF() const;
    int GetFrameCount() const;
    void SetPaintRect(const RECT* rect);
    void GetPaintRect(RECT* rect) const;

protected:
    enum BlockKind { BlockUnknown, BlockAppExt, BlockCommentExt, BlockControlExt, BlockPlainText, BlockImage,
                     BlockTrailer };

    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnNextFrame(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

protected:
    // GIF block walk over m_pRawData; every read stays inside m_nDataSize.
    void ResetDataPointer();
    BlockKind GetNextBlock() const;
    int GetNextBlockLen() const;
    int GetSubBlocksLen(UINT offset) const;
    BOOL SkipNextBlock();
    BOOL SkipNextGraphicBlock();
    // A frame cut out as a GIF of its own in fixed memory, or null; its length goes into length.
    HGLOBAL GetNextGraphicBlock(UINT* length, UINT* delay, SIZE* frameSize, SIZE* frameOffset, UINT* disposal);

    BOOL LoadStill(HGLOBAL memory, DWORD size, BOOL keepSize);
    BOOL LoadFrames();
    BOOL PrepareDC(int width, int height);
    BOOL RenderPicture(IPicture* picture, HDC dc, int x, int y, int cx, int cy);
    void FillBackground(int x, int y, int cx, int cy);
    void ApplyDisposal(GifFrame& frame);
    // Draws one frame onto the surface, first saving what lies under it when it is to be restored.
    void DrawFrame(GifFrame& frame);
    // Disposes of the current frame and moves to the next, clearing the picture after the last.
    void NextFrame();
    void StartAnimation();
    void ThreadAnimation();
    // The pause after a frame, in milliseconds.
    static DWORD FramePause(UINT delay);
    static DWORD WINAPI AnimationThreadProc(LPVOID param);
    void ReleaseSavedArea();

    RECT m_PaintRect;
    SIZE m_PictureSize;
    COLORREF m_clrBackground;
    int m_nCurrFrame;
    UINT m_nDataSize;
    UINT m_nCurrOffset;
    int m_nGlobalCTSize;
    BOOL m_bIsGIF;
    volatile BOOL m_bIsPlaying;
    volatile BOOL m_bExitThread;
    BOOL m_bIsInitialized;
    HDC m_hMemDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOldBitmap;
    HDC m_hDispMemDC;
    HBITMAP m_hDispMemBM;
    HGDIOBJ m_hDispOldBM;
    HANDLE m_hThread;
    WPARAM m_nPlayRound = 0;
    HANDLE m_hExitEvent;
    IPicture* m_pPicture;
    const BYTE* m_pRawData;
    std::vector<GifFrame> m_arrFrames;
};
