/*
 * Loads a picture from a file, a resource or a memory block and shows it from an off-screen
 * surface that OnPaint copies to the window. Non-GIF data and a GIF with one graphic block each go
 * to OLE as a single picture. A GIF with more blocks is walked block by block, and each frame is
 * cut into a small GIF of its own, made of the header, the global colour table, the frame's blocks
 * and a trailer. For playing, StartAnimation draws the first frame and starts a thread that only
 * waits out each pause and posts kNextFrameMessage, tagged with the round. OnNextFrame then
 * disposes of the shown frame and draws the next on the window's thread. Every Load begins with
 * UnLoad, which stops the thread first.
 */
#include "manager/common/PictureEx.h"

#include <cstring>

namespace {

const UINT kHeaderSize = 13;         // signature, version and logical screen descriptor
// Delay value for a frame with no graphic control extension before it; FramePause turns it into
// 100 ms.
const UINT kNoControlExt = 0xFFFFFFFF;
const BYTE kTrailer = 0x3B;

// Bit 7 says a table follows, and bits 0 to 2 give n for 2^(n+1) RGB triples. For example, packed
// 0xF7 gives 3 * 256 = 768 bytes, and packed 0x70 gives 0.
UINT ColourTableSize(BYTE packed)
{
    return (packed & 0x80) ? 3u * (1u << ((packed & 0x07) + 1)) : 0u;
}

// Little-endian: bytes 0x40 0x01 give 320.
WORD ReadWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

// Null when OLE cannot make a picture; otherwise the caller holds the returned reference.
IPicture* PictureFromStream(IStream* stream, DWORD size)
{
    IPicture* picture = nullptr;
    HRESULT hr = ::OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture,
                                  reinterpret_cast<void**>(&picture));
    return SUCCEEDED(hr) ? picture : nullptr;
}

// A picture from a block of memory that stays the caller's.
IPicture* PictureFromMemory(HGLOBAL memory, DWORD size)
{
    IStream* stream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(memory, FALSE, &stream)) || !stream)
        return nullptr;
    IPicture* picture = PictureFromStream(stream, size);
    stream->Release();
    return picture;
}

// Closes the handle when the guard goes out of scope; a failed CreateFile gives
// INVALID_HANDLE_VALUE, so that value is skipped as well as null.
class HandleGuard {
public:
    explicit HandleGuard(HANDLE handle) : m_handle(handle) {}
    ~HandleGuard()
    {
        if (m_handle != INVALID_HANDLE_VALUE && m_handle)
            ::CloseHandle(m_handle);
    }
    HandleGuard(const HandleGuard&) = delete;
    HandleGuard& operator=(const HandleGuard&) = delete;
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// A movable memory block, freed when the guard goes unless released.
class GlobalGuard {
public:
    explicit GlobalGuard(HGLOBAL memory) : m_memory(memory) {}
    ~GlobalGuard()
    {
        if (m_memory)
            ::GlobalFree(m_memory);
    }
    GlobalGuard(const GlobalGuard&) = delete;
    GlobalGuard& operator=(const GlobalGuard&) = delete;
    HGLOBAL get() const { return m_memory; }

private:
    HGLOBAL m_memory;
};

// Posted by the animation thread when the shown frame's pause is over; wParam the round of play.
const UINT kNextFrameMessage = WM_APP + 0x2E1;

} // namespace

// The private message carries the play round in wParam so that turns from an ended round can be
// told apart.
BEGIN_MESSAGE_MAP(CPictureEx, CStatic)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_MESSAGE(kNextFrameMessage, &CPictureEx::OnNextFrame)
END_MESSAGE_MAP()

CPictureEx::CPictureEx()
    : m_PaintRect{0, 0, 0, 0}, m_PictureSize{0, 0}, m_clrBackground(RGB(255, 255, 255)), m_nCurrFrame(0),
      m_nDataSize(0), m_nCurrOffset(0), m_nGlobalCTSize(0), m_bIsGIF(FALSE), m_bIsPlaying(FALSE),
      m_bExitThread(FALSE), m_bIsInitialized(FALSE), m_hMemDC(nullptr), m_hBitmap(nullptr),
      m_hOldBitmap(nullptr), m_hDispMemDC(nullptr), m_hDispMemBM(nullptr), m_hDispOldBM(nullptr),
      m_hThread(nullptr), m_hExitEvent(::CreateEventA(nullptr, TRUE, FALSE, nullptr)), m_pPicture(nullptr),
      m_pRawData(nullptr)
{
}

CPictureEx::~CPictureEx()
{
    // UnLoad joins the animation thread before the exit event it waits on is closed.
    UnLoad();
    if (m_hExitEvent)
        ::CloseHandle(m_hExitEvent);
}

BOOL CPictureEx::Load(LPCTSTR path)
{
    UnLoad();
    // The whole file is read into a movable block owned by the guard, which frees it once
    // Load(HGLOBAL) returns; frames are copied out into blocks of their own.
    HandleGuard file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        TRACE("Load (file): Error opening file %s\n", path);
        return FALSE;
    }
    DWORD size = ::GetFileSize(file.get(), nullptr);
    // An empty file fails the same way as a failed size query.
    if (size == INVALID_FILE_SIZE || size == 0) {
        TRACE("Load (file): An exception occured while reading the file %s\n", path);
        return FALSE;
    }
    GlobalGuard memory(::GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, size));
    if (!memory.get()) {
        TRACE("Load (file): Error allocating memory\n");
        return FALSE;
    }
    void* bytes = ::GlobalLock(memory.get());
    if (!bytes) {
        TRACE("Load (file): Error locking memory\n");
        return FALSE;
    }
    DWORD read = 0;
    // A short read counts as a failure.
    BOOL ok = ::ReadFile(file.get(), bytes, size, &read, nullptr) && read == size;
    ::GlobalUnlock(memory.get());
    if (!ok) {
        TRACE("Load (file): An exception occured while reading the file %s\n", path);
        return FALSE;
    }
    return Load(memory.get(), size);
}

// LockResource gives only a pointer, while the stream needs a block from GlobalAlloc, so the
// resource bytes are copied into one.
BOOL CPictureEx::Load(LPCTSTR resourceName, LPCTSTR resourceType)
{
    UnLoad();
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceA(module, resourceName, resourceType);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const void* source = loaded ? ::LockResource(loaded) : nullptr;
    DWORD size = found ? ::SizeofResource(module, found) : 0;
    if (!source || size == 0) {
        // A numeric resource ID sits in the pointer itself and cannot be printed as a string.
        if (IS_INTRESOURCE(resourceName))
            TRACE("Load (resource): Error loading resource %d\n", static_cast<int>(reinterpret_cast<UINT_PTR>(resourceName)));
        else
            TRACE("Load (resource): Error loading resource %s\n", resourceName);
        return FALSE;
    }
    GlobalGuard memory(::GlobalAlloc(GMEM_MOVEABLE | GMEM_NODISCARD, size));
    if (!memory.get()) {
        TRACE("Load (resource): Error allocating memory\n");
        return FALSE;
    }
    void* bytes = ::GlobalLock(memory.get());
    if (!bytes) {
        TRACE("Load (resource): Error locking memory\n");
        return FALSE;
    }
    std::memcpy(bytes, source, size);
    ::GlobalUnlock(memory.get());
    return Load(memory.get(), size);
}

BOOL CPictureEx::Load(HGLOBAL memory, DWORD size)
{
    UnLoad();
    // The block stays locked only while m_pRawData points into it; each path below clears that
    // pointer before unlocking.
    const BYTE* data = memory ? static_cast<const BYTE*>(::GlobalLock(memory)) : nullptr;
    if (!data) {
        TRACE("Load: Error locking memory\n");
        return FALSE;
    }
    SIZE_T blockSize = ::GlobalSize(memory);
    // A size larger than the block is cut down to the block, so the block walk never reads past
    // it.
    if (size > blockSize)
        size = static_cast<DWORD>(blockSize);
    m_pRawData = data;
    m_nDataSize = size;

    // GIF only if the 13-byte header is present and the data starts with the signature and version
    // 87a or 89a; anything else is left to OLE as a still picture.
    m_bIsGIF = size >= kHeaderSize && std::memcmp(data, "GIF", 3) == 0 &&
               (std::memcmp(data + 3, "87a", 3) == 0 || std::memcmp(data + 3, "89a", 3) == 0);
    if (!m_bIsGIF) {
        m_pRawData = nullptr;
        ::GlobalUnlock(memory);
        return LoadStill(memory, size, FALSE);
    }

    // Byte 10 is the screen descriptor's packed byte; the logical width is at bytes 6 and 7 and
    // the height at 8 and 9.
    m_nGlobalCTSize = static_cast<int>(ColourTableSize(data[10]));
    m_PictureSize.cx = ReadWord(data + 6);
    m_PictureSize.cy = ReadWord(data + 8);

    int graphicBlocks = 0;
    ResetDataPointer();
    // Counting stops at the trailer, at an unknown byte or at a block that runs past the data.
    while (SkipNextGraphicBlock())
        ++graphicBlocks;

    if (graphicBlocks == 0) {
        m_pRawData = nullptr;
        ::GlobalUnlock(memory);
        UnLoad();
        return FALSE;
    }
    // A single frame is loaded whole; keepSize keeps the header's logical screen size instead of
    // OLE's HIMETRIC size.
    if (graphicBlocks == 1) {
        m_pRawData = nullptr;
        ::GlobalUnlock(memory);
        return LoadStill(memory, size, TRUE);
    }

    // LoadFrames reads m_pRawData, so it must run before the block is unlocked.
    BOOL framesLoaded = LoadFrames();
    m_pRawData = nullptr;
    ::GlobalUnlock(memory);
    if (!framesLoaded) {
        UnLoad();
        return FALSE;
    }
    // Sizes the control and its surface to the whole logical screen, not to any one frame.
    if (!PrepareDC(m_PictureSize.cx, m_PictureSize.cy)) {
        UnLoad();
        return FALSE;
    }
    return TRUE;
}

BOOL CPictureEx::LoadStill(HGLOBAL memory, DWORD size, BOOL keepSize)
{
    m_pPicture = PictureFromMemory(memory, size);
    if (!m_pPicture) {
        UnLoad();
        return FALSE;
    }
    // HIMETRIC is hundredths of a millimetre, 2540 to the inch. For example, a width of 5080 at 96
    // dpi gives 192 pixels.
    if (!keepSize) {
        OLE_XSIZE_HIMETRIC width = 0;
        OLE_YSIZE_HIMETRIC height = 0;
        m_pPicture->get_Width(&width);
        m_pPicture->get_Height(&height);
        HDC screen = ::GetDC(nullptr);
        m_PictureSize.cx = ::MulDiv(width, ::GetDeviceCaps(screen, LOGPIXELSX), 2540);
        m_PictureSize.cy = ::MulDiv(height, ::GetDeviceCaps(screen, LOGPIXELSY), 2540);
        ::ReleaseDC(nullptr, screen);
    }
    // PrepareDC fails without a window, so a load only succeeds once the control exists.
    if (!PrepareDC(m_PictureSize.cx, m_PictureSize.cy)) {
        UnLoad();
        return FALSE;
    }
    return TRUE;
}

BOOL CPictureEx::LoadFrames()
{
    // Frames whose stream or picture cannot be made are skipped, so there can be fewer frames than
    // counted graphic blocks; the result is TRUE if at least one frame loaded.
    ResetDataPointer();
    for (;;) {
        GifFrame frame;
        UINT length = 0;
        HGLOBAL block = GetNextGraphicBlock(&length, &frame.m_nDelay, &frame.m_frameSize, &frame.m_frameOffset,
                                            &frame.m_nDisposal);
        if (!block)
            break;
        // Once made, the stream owns the frame's memory and frees it when released.
        IStream* stream = nullptr;
        // Without a stream, the block is still this function's to free.
        if (FAILED(::CreateStreamOnHGlobal(block, TRUE, &stream)) || !stream) {
            ::GlobalFree(block);
            continue;
        }
        frame.m_pPicture = PictureFromStream(stream, length);
        stream->Release();
        if (!frame.m_pPicture)
            continue;
        m_arrFrames.push_back(frame);
    }
    return !m_arrFrames.empty();
}

void CPictureEx::ResetDataPointer()
{
    // The first block follows the header and the global colour table. For example, packed 0xF7
    // puts it at 13 + 768 = 781.
    m_nCurrOffset = kHeaderSize + static_cast<UINT>(m_nGlobalCTSize);
}

CPictureEx::BlockKind CPictureEx::GetNextBlock() const
{
    if (!m_pRawData || m_nCurrOffset >= m_nDataSize)
        return BlockUnknown;
    // 0x21 starts an extension whose label is the next byte, 0x2C an image descriptor and 0x3B the
    // trailer.
    switch (m_pRawData[m_nCurrOffset]) {
    case 0x21:
        if (m_nCurrOffset + 1 >= m_nDataSize)
            return BlockUnknown;
        switch (m_pRawData[m_nCurrOffset + 1]) {
        case 0x01:
            return BlockPlainText;
        case 0xF9:
            return BlockControlExt;
        case 0xFE:
            return BlockCommentExt;
        case 0xFF:
            return BlockAppExt;
        default:
            return BlockUnknown;
        }
    case 0x2C:
        return BlockImage;
    case kTrailer:
        return BlockTrailer;
    default:
        return BlockUnknown;
    }
}

// Each sub-block is a size byte followed by that many bytes, and a size of zero ends the chain.
// For example, 03 a b c 00 gives 4 + 1 = 5.
int CPictureEx::GetSubBlocksLen(UINT offset) const
{
    // A chain that runs past the data counts as a block that cannot be skipped.
    UINT position = offset;
    for (;;) {
        if (position >= m_nDataSize)
            return -1;
        UINT size = m_pRawData[position];
        position += size + 1;
        if (size == 0)
            break;
    }
    if (position > m_nDataSize)
        return -1;
    return static_cast<int>(position - offset);
}

int CPictureEx::GetNextBlockLen() const
{
    // Fixed heads: the application extension takes 14 bytes (introducer, label, size byte and 11
    // bytes), the comment 2, plain text 15 and the whole control extension 8. An image takes its
    // 10-byte descriptor, any local table and the code-size byte before its sub-blocks.
    int tail = 0;
    switch (GetNextBlock()) {
    case BlockAppExt:
        tail = GetSubBlocksLen(m_nCurrOffset + 14);
        return tail < 0 ? -1 : 14 + tail;
    case BlockCommentExt:
        tail = GetSubBlocksLen(m_nCurrOffset + 2);
        return tail < 0 ? -1 : 2 + tail;
    case BlockControlExt:
        return 8;
    case BlockPlainText:
        tail = GetSubBlocksLen(m_nCurrOffset + 15);
        return tail < 0 ? -1 : 15 + tail;
    case BlockImage: {
        // The packed byte at offset 9 must lie inside the data before the local table size is
        // read.
        if (m_nCurrOffset + 10 > m_nDataSize)
            return -1;
        UINT localTable = ColourTableSize(m_pRawData[m_nCurrOffset + 9]);
        tail = GetSubBlocksLen(m_nCurrOffset + 11 + localTable);
        return tail < 0 ? -1 : static_cast<int>(11 + localTable) + tail;
    }
    case BlockTrailer:
        return 1;
    default:
        return -1;
    }
}

BOOL CPictureEx::SkipNextBlock()
{
    int length = GetNextBlockLen();
    // A failed length (-1) or a block past the end leaves the offset where it was.
    if (length < 1 || m_nCurrOffset + static_cast<UINT>(length) > m_nDataSize)
        return FALSE;
    m_nCurrOffset += static_cast<UINT>(length);
    return TRUE;
}

// Skips leading application and comment extensions, an optional control extension and what follows
// it, then one image or plain-text block. FALSE at the trailer, at an unknown byte or on
// truncation.
BOOL CPictureEx::SkipNextGraphicBlock()
{
    if (!m_pRawData)
        return FALSE;
    BlockKind kind = GetNextBlock();
    while (kind != BlockControlExt && kind != BlockImage && kind != BlockPlainText && kind != BlockUnknown &&
           kind != BlockTrailer) {
        if (!SkipNextBlock())
            return FALSE;
        kind = GetNextBlock();
    }
    if (kind == BlockUnknown || kind == BlockTrailer)
        return FALSE;
    if (kind == BlockControlExt) {
        if (!SkipNextBlock())
            return FALSE;
        kind = GetNextBlock();
        while (kind != BlockImage && kind != BlockPlainText && kind != BlockUnknown && kind != BlockTrailer) {
            if (!SkipNextBlock())
                return FALSE;
            kind = GetNextBlock();
        }
        if (kind == BlockUnknown || kind == BlockTrailer)
            return FALSE;
    }
    return SkipNextBlock();
}

HGLOBAL CPictureEx::GetNextGraphicBlock(UINT* length, UINT* delay, SIZE* frameSize, SIZE* frameOffset,
                                        UINT* disposal)
{
    // Walks the same way as SkipNextGraphicBlock, but also reads the control extension and the
    // image descriptor, then copies the frame out.
    if (!m_pRawData)
        return nullptr;
    *length = 0;
    *delay = kNoControlExt;
    *disposal = 0;
    frameSize->cx = frameSize->cy = 0;
    frameOffset->cx = frameOffset->cy = 0;

    BlockKind kind = GetNextBlock();
    while (kind != BlockControlExt && kind != BlockImage && kind != BlockPlainText && kind != BlockUnknown &&
           kind != BlockTrailer) {
        if (!SkipNextBlock())
            return nullptr;
        kind = GetNextBlock();
    }
    if (kind == BlockUnknown || kind == BlockTrailer)
        return nullptr;

    UINT start = m_nCurrOffset;
    if (kind == BlockControlExt) {
        // Bytes 3 to 5 are read only once the whole 8-byte extension lies inside the data.
        // Disposal is bits 2 to 4 of byte 3: packed 0x09 gives 2. The delay is bytes 4 and 5.
        if (GetNextBlockLen() != 8 || m_nCurrOffset + 8 > m_nDataSize)
            return nullptr;
        BYTE packed = m_pRawData[m_nCurrOffset + 3];
        *disposal = (packed >> 2) & 0x07;
        *delay = ReadWord(m_pRawData + m_nCurrOffset + 4);
        if (!SkipNextBlock())
            return nullptr;
        kind = GetNextBlock();
        while (kind != BlockImage && kind != BlockPlainText && kind != BlockUnknown && kind != BlockTrailer) {
            if (!SkipNextBlock())
                return nullptr;
            kind = GetNextBlock();
        }
        if (kind == BlockUnknown || kind == BlockTrailer)
            return nullptr;
    }
    // A plain-text block leaves the frame's size and offset at zero.
    if (kind == BlockImage && m_nCurrOffset + 10 <= m_nDataSize) {
        const BYTE* descriptor = m_pRawData + m_nCurrOffset;
        frameOffset->cx = ReadWord(descriptor + 1);
        frameOffset->cy = ReadWord(descriptor + 3);
        frameSize->cx = ReadWord(descriptor + 5);
        frameSize->cy = ReadWord(descriptor + 7);
    }
    if (!SkipNextBlock())
        return nullptr;

    // The cut-out frame is the header and global table, then the bytes from the control extension
    // (or the image) to the end of the image, then a trailer. For example, 781 + 500 + 1 = 1282
    // bytes. Its header keeps the whole picture's screen size.
    UINT prefix = kHeaderSize + static_cast<UINT>(m_nGlobalCTSize);
    UINT frameBytes = m_nCurrOffset - start;
    UINT total = prefix + frameBytes + 1;
    HGLOBAL block = ::GlobalAlloc(GMEM_FIXED, total);
    if (!block)
        return nullptr;
    BYTE* out = static_cast<BYTE*>(::GlobalLock(block));
    std::memcpy(out, m_pRawData, prefix);
    std::memcpy(out + prefix, m_pRawData + start, frameBytes);
    out[total - 1] = kTrailer;
    ::GlobalUnlock(block);
    *length = total;
    return block;
}

// Resizes the control to the picture and builds a memory DC and bitmap compatible with the window.
// On failure, whichever of the two was made is freed.
BOOL CPictureEx::PrepareDC(int width, int height)
{
    if (!m_hWnd || width <= 0 || height <= 0)
        return FALSE;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HDC windowDC = ::GetDC(m_hWnd);
    if (!windowDC)
        return FALSE;
    m_hMemDC = ::CreateCompatibleDC(windowDC);
    m_hBitmap = m_hMemDC ? ::CreateCompatibleBitmap(windowDC, width, height) : nullptr;
    ::ReleaseDC(m_hWnd, windowDC);
    if (!m_hMemDC || !m_hBitmap) {
        if (m_hBitmap)
            ::DeleteObject(m_hBitmap);
        if (m_hMemDC)
            ::DeleteDC(m_hMemDC);
        m_hBitmap = nullptr;
        m_hMemDC = nullptr;
        return FALSE;
    }
    m_hOldBitmap = ::SelectObject(m_hMemDC, m_hBitmap);
    // Later background fills use the button-face colour, while this first fill uses the menu
    // colour.
    m_clrBackground = ::GetSysColor(COLOR_BTNFACE);
    RECT all = {0, 0, width, height};
    ::FillRect(m_hMemDC, &all, ::GetSysColorBrush(COLOR_MENU));
    m_bIsInitialized = TRUE;
    return TRUE;
}

BOOL CPictureEx::RenderPicture(IPicture* picture, HDC dc, int x, int y, int cx, int cy)
{
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    picture->get_Width(&width);
    picture->get_Height(&height);
    // The source starts at the bottom edge with a negative height, because HIMETRIC y runs upward;
    // this draws the picture upright.
    return SUCCEEDED(picture->Render(dc, x, y, cx, cy, 0, height, width, -height, nullptr));
}

BOOL CPictureEx::Draw()
{
    if (!m_bIsInitialized) {
        TRACE("Call one of the CPictureEx::Load() member functions before calling Draw()\n");
        return FALSE;
    }
    // An animated GIF starts playing and returns FALSE; a still picture is rendered into the
    // surface and the window is invalidated so OnPaint copies it.
    if (IsAnimatedGIF()) {
        StartAnimation();
        return FALSE;
    }
    if (!m_pPicture)
        return FALSE;
    if (!RenderPicture(m_pPicture, m_hMemDC, 0, 0, m_PictureSize.cx, m_PictureSize.cy))
        return FALSE;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return TRUE;
}

DWORD WINAPI CPictureEx::AnimationThreadProc(LPVOID param)
{
    static_cast<CPictureEx*>(param)->ThreadAnimation();
    return 0;
}

void CPictureEx::FillBackground(int x, int y, int cx, int cy)
{
    // Fills only the memory surface; the window is not invalidated here.
    HBRUSH brush = ::CreateSolidBrush(m_clrBackground);
    if (!brush)
        return;
    RECT area = {x, y, x + cx, y + cy};
    ::FillRect(m_hMemDC, &area, brush);
    ::DeleteObject(brush);
}

void CPictureEx::ReleaseSavedArea()
{
    if (!m_hDispMemDC)
        return;
    ::SelectObject(m_hDispMemDC, m_hDispOldBM);
    ::DeleteObject(m_hDispMemBM);
    ::DeleteDC(m_hDispMemDC);
    m_hDispMemDC = nullptr;
    m_hDispMemBM = nullptr;
    m_hDispOldBM = nullptr;
}

void CPictureEx::ApplyDisposal(GifFrame& frame)
{
    const int x = frame.m_frameOffset.cx, y = frame.m_frameOffset.cy;
    const int cx = frame.m_frameSize.cx, cy = frame.m_frameSize.cy;
    // Disposal 2 clears the frame's area to the background, and 3 puts back what DrawFrame saved
    // from under it; any other value leaves the frame in place.
    if (frame.m_nDisposal == 2) {
        FillBackground(x, y, cx, cy);
        return;
    }
    if (frame.m_nDisposal == 3 && m_hDispMemDC) {
        ::BitBlt(m_hMemDC, x, y, cx, cy, m_hDispMemDC, 0, 0, SRCCOPY);
        ReleaseSavedArea();
    }
}

void CPictureEx::DrawFrame(GifFrame& frame)
{
    if (!frame.m_pPicture)
        return;
    const int x = frame.m_frameOffset.cx, y = frame.m_frameOffset.cy;
    const int cx = frame.m_frameSize.cx, cy = frame.m_frameSize.cy;
    // Only disposal 3 saves the area under the frame, after dropping an earlier save. If the
    // bitmap cannot be made, nothing is saved and ApplyDisposal leaves the area alone.
    if (frame.m_nDisposal == 3) {
        ReleaseSavedArea();
        m_hDispMemDC = ::CreateCompatibleDC(m_hMemDC);
        m_hDispMemBM = m_hDispMemDC ? ::CreateCompatibleBitmap(m_hMemDC, cx, cy) : nullptr;
        if (m_hDispMemBM) {
            m_hDispOldBM = ::SelectObject(m_hDispMemDC, m_hDispMemBM);
            ::BitBlt(m_hDispMemDC, 0, 0, cx, cy, m_hMemDC, x, y, SRCCOPY);
        } else if (m_hDispMemDC) {
            ::DeleteDC(m_hDispMemDC);
            m_hDispMemDC = nullptr;
        }
    }
    if (RenderPicture(frame.m_pPicture, m_hMemDC, x, y, cx, cy))
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

DWORD CPictureEx::FramePause(UINT delay)
{
    // A frame without a control extension (no delay given) shows for the shortest pause.
    if (delay == kNoControlExt || delay < 5)
        return 100;
    // Hundredths of a second to milliseconds: 7 gives 70 ms; values under 5, 0 included, give 100
    // ms.
    return delay * 10;
}

// The first frame is drawn here, on the window's thread; the animation thread only keeps time.
void CPictureEx::StartAnimation()
{
    // The check on m_hThread keeps a second Draw from starting a second thread.
    if (m_hThread)
        return;   // playing already
    // A frame index left past the end starts again at the first frame.
    if (m_nCurrFrame >= static_cast<int>(m_arrFrames.size()))
        m_nCurrFrame = 0;
    ApplyDisposal(m_arrFrames[m_nCurrFrame]);
    DrawFrame(m_arrFrames[m_nCurrFrame]);
    // The new round is what the thread tags each post with, so OnNextFrame drops turns from an
    // earlier round.
    ++m_nPlayRound;
    // The thread reads the exit flag, the frame index and the round when it starts, so these are
    // set before it is created.
    m_bExitThread = FALSE;
    m_bIsPlaying = TRUE;
    m_hThread = ::CreateThread(nullptr, 0, AnimationThreadProc, this, CREATE_SUSPENDED, nullptr);
    if (!m_hThread) {
        m_bIsPlaying = FALSE;
        TRACE("Draw: Couldn't start a GIF animation thread\n");
        return;
    }
    ::ResumeThread(m_hThread);
}

// The surface belongs to the window's thread: this thread never draws, it waits out each frame's
// pause and posts the turn to the next frame. The frames stay as they are while it runs (UnLoad
// stops it first), and it counts the shown frame on its own.
void CPictureEx::ThreadAnimation()
{
    // Starts at the frame StartAnimation drew; count is at least 2, because playing needs two or
    // more frames.
    const size_t count = m_arrFrames.size();
    size_t shown = static_cast<size_t>(m_nCurrFrame);
    const WPARAM round = m_nPlayRound;
    while (!m_bExitThread) {
        // A signalled exit event (or a failed wait) ends the thread at once instead of posting.
        if (::WaitForSingleObject(m_hExitEvent, FramePause(m_arrFrames[shown].m_nDelay)) != WAIT_TIMEOUT)
            break;
        if (m_bExitThread)
            break;
        ::PostMessageA(m_hWnd, kNextFrameMessage, round, 0);
        shown = (shown + 1) % count;
    }
}

LRESULT CPictureEx::OnNextFrame(WPARAM wParam, LPARAM)
{
    // A turn posted before a Stop belongs to a round that is over.
    if (!m_bIsPlaying || wParam != m_nPlayRound || m_arrFrames.empty() || !m_hMemDC)
        return 0;
    NextFrame();
    DrawFrame(m_arrFrames[m_nCurrFrame]);
    return 0;
}

void CPictureEx::NextFrame()
{
    // The frame being left is disposed of before the index moves on.
    ApplyDisposal(m_arrFrames[m_nCurrFrame]);
    ++m_nCurrFrame;
    if (m_nCurrFrame < static_cast<int>(m_arrFrames.size()))
        return;
    // A new round starts on a clean picture.
    m_nCurrFrame = 0;
    FillBackground(0, 0, m_PictureSize.cx, m_PictureSize.cy);
}

void CPictureEx::Stop()
{
    // The flag and the event are set before joining, so a thread inside its wait wakes at once.
    m_bIsPlaying = FALSE;
    m_bExitThread = TRUE;
    if (m_hExitEvent)
        ::SetEvent(m_hExitEvent);
    if (m_hThread) {
        // The thread only waits on the exit event and posts, so it ends at once; the surfaces it
        // reads the frames of are freed only after it has.
        ::WaitForSingleObject(m_hThread, INFINITE);
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    // The event is manual-reset, so it is cleared after the join; otherwise the next thread would
    // end straight away.
    if (m_hExitEvent)
        ::ResetEvent(m_hExitEvent);
    m_bExitThread = FALSE;
}

void CPictureEx::UnLoad()
{
    // Stop comes first, so no thread is running while the frames and surfaces are freed.
    Stop();
    if (m_pPicture) {
        m_pPicture->Release();
        m_pPicture = nullptr;
    }
    for (GifFrame& frame : m_arrFrames) {
        if (frame.m_pPicture)
            frame.m_pPicture->Release();
    }
    m_arrFrames.clear();
    if (m_hMemDC) {
        ::SelectObject(m_hMemDC, m_hOldBitmap);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hMemDC);
        m_hMemDC = nullptr;
        m_hBitmap = nullptr;
        m_hOldBitmap = nullptr;
    }
    ReleaseSavedArea();
    ::SetRectEmpty(&m_PaintRect);
    // The round counter, the background colour and the exit event stay as they are, so posts from
    // an earlier round are still refused.
    m_pRawData = nullptr;
    m_nDataSize = 0;
    m_nCurrOffset = 0;
    m_nGlobalCTSize = 0;
    m_nCurrFrame = 0;
    m_bIsGIF = FALSE;
    m_bIsInitialized = FALSE;
    m_PictureSize.cx = m_PictureSize.cy = 0;
}

void CPictureEx::SetBkColor(COLORREF colour)
{
    // Does nothing before a load. Afterwards it fills the whole surface, which wipes the shown
    // picture without invalidating the window.
    if (!m_bIsInitialized)
        return;
    m_clrBackground = colour;
    FillBackground(0, 0, m_PictureSize.cx, m_PictureSize.cy);
}

BOOL CPictureEx::IsAnimatedGIF() const
{
    // A GIF that ends up with fewer than two loaded frames counts as not animated.
    return m_bIsGIF && m_arrFrames.size() > 1;
}

int CPictureEx::GetFrameCount() const
{
    return IsAnimatedGIF() ? static_cast<int>(m_arrFrames.size()) : 0;
}

void CPictureEx::SetPaintRect(const RECT* rect)
{
    if (rect)
        m_PaintRect = *rect;
}

void CPictureEx::GetPaintRect(RECT* rect) const
{
    if (rect)
        *rect = m_PaintRect;
}

void CPictureEx::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (dc && m_hMemDC) {
        // A paint rectangle with a positive width places the copy and sets its size, always taken
        // from the surface's top-left corner; otherwise the whole picture goes to the top-left of
        // the window.
        if (m_PaintRect.right - m_PaintRect.left > 0)
            ::BitBlt(dc, m_PaintRect.left, m_PaintRect.top, m_PaintRect.right - m_PaintRect.left,
                     m_PaintRect.bottom - m_PaintRect.top, m_hMemDC, 0, 0, SRCCOPY);
        else
            ::BitBlt(dc, 0, 0, m_PictureSize.cx, m_PictureSize.cy, m_hMemDC, 0, 0, SRCCOPY);
    }
    ::EndPaint(m_hWnd, &ps);
}

void CPictureEx::OnDestroy()
{
    // The thread is stopped before the window goes, so it cannot post to a destroyed window; the
    // frames stay until UnLoad.
    Stop();
    CStatic::OnDestroy();
}
