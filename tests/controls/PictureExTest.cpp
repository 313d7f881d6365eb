// The picture control: frames, delays and disposals cut from a small GIF, still pictures, the
// animation thread, and data cut short anywhere.

#include "framework/Framework.h"
#include "manager/common/PictureEx.h"
#include "tests/controls/ControlsTestRes.h"
#include "tests/controls/GifBuilder.h"
#include "tests/controls/HostDialog.h"
#include "tests/harness/HxTest.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Opens the frames and the pause rule to the test.
class TestPicture : public CPictureEx {
public:
    using CPictureEx::DrawFrame;
    using CPictureEx::FramePause;
    using CPictureEx::NextFrame;
    using CPictureEx::m_arrFrames;
    using CPictureEx::m_nCurrFrame;

    // Reads the memory DC where frames are composed, not the screen, so no painting or message
    // pumping is needed.
    COLORREF Surface(int x, int y) const { return ::GetPixel(m_hMemDC, x, y); }

    // The block walk and frame cut that Load runs, straight over bytes that may lie against an
    // unreadable page (Load itself copies from a global memory block, which no guard can follow).
    int ParseInPlace(const BYTE* data, UINT size)
    {
        // Clears any picture left from the previous call.
        UnLoad();
        // Byte 10 is the packed field of the GIF logical screen descriptor, after the 6-byte
        // signature and the two 2-byte sizes.
        const BYTE packed = data[10];
        // The top bit marks a global colour table of 2^(n+1) entries of 3 bytes each, where n is
        // the low three bits. For example, n=1 gives 3 << 2 = 12 bytes.
        m_nGlobalCTSize = (packed & 0x80) ? 3 << ((packed & 7) + 1) : 0;
        m_bIsGIF = TRUE;
        // Points the parser straight at the guarded bytes instead of at a copy, so any read past
        // their end hits the guard page.
        m_pRawData = data;
        m_nDataSize = size;
        // Moves the read position back to the start before walking the blocks.
        ResetDataPointer();
        int blocks = 0;
        // Each successful step passes over one graphic block; the count lets the test see how far
        // the walk got.
        while (SkipNextGraphicBlock())
            ++blocks;
        LoadFrames();
        // The bytes belong to GuardedBytes, so the picture is left without a pointer to them.
        m_pRawData = nullptr;
        return blocks;
    }
};

// Bytes placed to end exactly where a page that cannot be read begins. A read past their end
// faults; the handler records it and opens the page (reading zeros) so the run goes on to report.
class GuardedBytes {
public:
    // Rounds the capacity up to whole pages and reserves one more page after them as the guard.
    // For example, 300 bytes with 4096-byte pages gives a body of 4096 and the guard at base +
    // 4096.
    explicit GuardedBytes(size_t capacity)
    {
        SYSTEM_INFO info;
        ::GetSystemInfo(&info);
        m_page = info.dwPageSize;
        m_body = (capacity + m_page - 1) / m_page * m_page;
        m_base = static_cast<BYTE*>(::VirtualAlloc(nullptr, m_body + m_page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        // The handler is a plain function with no context, so it finds this object through the
        // static pointer. Only one GuardedBytes can be in use at a time.
        s_current = this;
        // First argument 1 puts this handler ahead of the ones already registered.
        m_handler = ::AddVectoredExceptionHandler(1, &GuardedBytes::OnException);
    }
    // The handler is removed before the pointer is cleared and the memory freed, so it never sees
    // a freed object.
    ~GuardedBytes()
    {
        ::RemoveVectoredExceptionHandler(m_handler);
        s_current = nullptr;
        ::VirtualFree(m_base, 0, MEM_RELEASE);
    }
    // The static pointer and the handler refer to this one instance, so copies are not allowed.
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    bool IsReady() const { return m_base && m_handler; }
    // A fault in the previous run leaves the guard page read-only, so each placement makes it
    // writable, zeroes it and locks it to no access again.
    const BYTE* Place(const std::string& bytes)
    {
        DWORD old;
        ::VirtualProtect(Guard(), m_page, PAGE_READWRITE, &old);
        std::memset(Guard(), 0, m_page);
        ::VirtualProtect(Guard(), m_page, PAGE_NOACCESS, &old);
        m_overRead = false;
        // The data ends on the last byte before the guard page, so the first byte read past its
        // end faults. Reads before the data fall in readable memory and are not caught.
        BYTE* at = Guard() - bytes.size();
        std::memcpy(at, bytes.data(), bytes.size());
        return at;
    }
    bool OverRead() const { return m_overRead; }

private:
    BYTE* Guard() const { return m_base + m_body; }

    // Only an access violation whose address (ExceptionInformation[1]) lies inside the guard page
    // is handled; everything else goes on to other handlers.
    static LONG CALLBACK OnException(EXCEPTION_POINTERS* info)
    {
        GuardedBytes* self = s_current;
        const EXCEPTION_RECORD* record = info->ExceptionRecord;
        if (!self || record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record->NumberParameters < 2)
            return EXCEPTION_CONTINUE_SEARCH;
        const BYTE* address = reinterpret_cast<const BYTE*>(record->ExceptionInformation[1]);
        if (address < self->Guard() || address >= self->Guard() + self->m_page)
            return EXCEPTION_CONTINUE_SEARCH;
        self->m_overRead = true;
        DWORD old;
        ::VirtualProtect(self->Guard(), self->m_page, PAGE_READONLY, &old);
        // Retries the faulting instruction, which can now read the page.
        return EXCEPTION_CONTINUE_EXECUTION;
    }

    static GuardedBytes* s_current;
    BYTE* m_base = nullptr;
    size_t m_page = 4096;
    size_t m_body = 0;
    PVOID m_handler = nullptr;
    // Set from inside the exception handler, outside the normal flow of the code that reads it.
    volatile bool m_overRead = false;
};

GuardedBytes* GuardedBytes::s_current = nullptr;

class Memory {
public:
    // A zero-byte moveable allocation would give a block with no memory behind it to lock, so
    // empty data still gets one byte.
    explicit Memory(const std::string& bytes) : m_handle(::GlobalAlloc(GMEM_MOVEABLE, bytes.size() ? bytes.size() : 1))
    {
        void* p = ::GlobalLock(m_handle);
        if (!bytes.empty())
            std::memcpy(p, bytes.data(), bytes.size());
        ::GlobalUnlock(m_handle);
    }
    ~Memory() { ::GlobalFree(m_handle); }
    HGLOBAL get() const { return m_handle; }

private:
    HGLOBAL m_handle;
};

// Delays and disposals vary per frame so each field can be checked: 0, 3 and 50 hundredths, and
// disposals 0, 2 and 3.
const std::vector<GifFramePlan> kThreeFrames = {
    {0, 0, 16, 16, 1, 0, 0},     // red screen
    {4, 4, 8, 8, 2, 3, 2},       // green square, then background
    {2, 2, 4, 4, 3, 50, 3},      // blue square, then what lay under it
};

class PictureExTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dialog.Open());
        ASSERT_TRUE(dialog.Attach(picture, IDC_PICTURE));
    }
    void TearDown() override { dialog.DestroyWindow(); }

    // The global block lives only for the call; the picture has to take what it needs from it
    // during Load.
    bool Load(const std::string& bytes)
    {
        Memory memory(bytes);
        return picture.Load(memory.get(), static_cast<DWORD>(bytes.size())) != FALSE;
    }
    COLORREF Pixel(int x, int y)
    {
        // Pumps first so pending paints and posted animation turns reach the screen before the
        // pixel is read.
        hxtest::PumpMessages(30);
        HDC dc = ::GetDC(picture.m_hWnd);
        COLORREF colour = ::GetPixel(dc, x, y);
        ::ReleaseDC(picture.m_hWnd, dc);
        return colour;
    }

    HostDialog dialog{IDD_PICTURE};
    TestPicture picture;
};

TEST_F(PictureExTest, FramesDelaysAndDisposalsOfAnAnimatedGif)
{
    ASSERT_TRUE(Load(BuildGif(16, 16, kThreeFrames)));
    EXPECT_TRUE(picture.IsGIF());
    EXPECT_TRUE(picture.IsAnimatedGIF());
    EXPECT_EQ(picture.GetFrameCount(), 3);
    EXPECT_EQ(picture.GetSize().cx, 16);
    EXPECT_EQ(picture.GetSize().cy, 16);
    RECT rect;
    ::GetClientRect(picture.m_hWnd, &rect);
    // Loading resizes the control's client area to the 16 x 16 picture.
    EXPECT_EQ(rect.right, 16);
    EXPECT_EQ(rect.bottom, 16);
    ASSERT_EQ(picture.m_arrFrames.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const GifFrame& f = picture.m_arrFrames[i];
        EXPECT_NE(f.m_pPicture, nullptr);
        EXPECT_EQ(f.m_frameOffset.cx, kThreeFrames[i].left);
        EXPECT_EQ(f.m_frameOffset.cy, kThreeFrames[i].top);
        EXPECT_EQ(f.m_frameSize.cx, kThreeFrames[i].width);
        EXPECT_EQ(f.m_frameSize.cy, kThreeFrames[i].height);
        EXPECT_EQ(f.m_nDelay, static_cast<UINT>(kThreeFrames[i].delay));
        EXPECT_EQ(f.m_nDisposal, static_cast<UINT>(kThreeFrames[i].disposal));
    }
}

TEST_F(PictureExTest, DisposalsRestoreWhatTheFramesCovered)
{
    ASSERT_TRUE(Load(BuildGif(16, 16, kThreeFrames)));
    // Disposal 2 paints this colour, so the later checks can tell background from black.
    picture.SetBkColor(RGB(10, 20, 30));
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
    // Frame 0 covers the whole 16 x 16 surface in red.
    picture.DrawFrame(picture.m_arrFrames[0]);
    EXPECT_EQ(picture.Surface(5, 5), red);
    picture.NextFrame();   // disposal 0: the red stays
    EXPECT_EQ(picture.Surface(5, 5), red);

    picture.DrawFrame(picture.m_arrFrames[1]);
    EXPECT_EQ(picture.Surface(5, 5), green);
    // Frame 1 covers pixels 4 to 11, so (1,1) stays red from frame 0.
    EXPECT_EQ(picture.Surface(1, 1), red);
    // NextFrame applies the current frame's disposal before moving on.
    picture.NextFrame();   // disposal 2: its area turns to the background
    EXPECT_EQ(picture.Surface(5, 5), RGB(10, 20, 30));
    EXPECT_EQ(picture.Surface(1, 1), red);

    picture.DrawFrame(picture.m_arrFrames[2]);
    // Frame 2 covers pixels 2 to 5. (6,6) lies outside it and still shows the background left by
    // frame 1's disposal.
    EXPECT_EQ(picture.Surface(3, 3), blue);
    EXPECT_EQ(picture.Surface(5, 5), blue);
    EXPECT_EQ(picture.Surface(6, 6), RGB(10, 20, 30));
    picture.NextFrame();   // disposal 3: what lay under it comes back, then the round starts clean
    EXPECT_EQ(picture.m_nCurrFrame, 0);
    EXPECT_EQ(picture.Surface(3, 3), RGB(10, 20, 30));
    // Wrapping back to frame 0 clears the whole surface to the background, including (1,1), which
    // was red until now.
    EXPECT_EQ(picture.Surface(1, 1), RGB(10, 20, 30));
}

TEST_F(PictureExTest, DisposalThreeRestoresTheSavedArea)
{
    // Frame 1 at 2..5 has disposal 3 and is drawn over frame 0's red, so restoring it must bring
    // the red back at (3,3).
    ASSERT_TRUE(Load(BuildGif(16, 16, {{0, 0, 16, 16, 1, 0, 0}, {2, 2, 4, 4, 3, 0, 3}, {0, 0, 1, 1, 2, 0, 0}})));
    picture.DrawFrame(picture.m_arrFrames[0]);
    picture.NextFrame();
    picture.DrawFrame(picture.m_arrFrames[1]);
    EXPECT_EQ(picture.Surface(3, 3), RGB(0, 0, 255));
    picture.NextFrame();
    EXPECT_EQ(picture.m_nCurrFrame, 2);
    EXPECT_EQ(picture.Surface(3, 3), RGB(255, 0, 0));
}

TEST_F(PictureExTest, PauseAfterAFrame)
{
    struct Case {
        UINT delay;
        DWORD pause;
    } cases[] = {{0, 100}, {3, 100}, {4, 100}, {5, 50}, {50, 500}, {0xFFFFFFFF, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(TestPicture::FramePause(c.delay), c.pause) << c.delay;
}

TEST_F(PictureExTest, FrameWithoutControlExtensionHasNoDelay)
{
    // A delay of -1 in the plan builds frame 0 without a graphic control extension, so the frame
    // gets 0xFFFFFFFF and disposal 0.
    ASSERT_TRUE(Load(BuildGif(8, 8, {{0, 0, 8, 8, 1, -1, 0}, {0, 0, 4, 4, 2, 10, 1}})));
    ASSERT_EQ(picture.m_arrFrames.size(), 2u);
    EXPECT_EQ(picture.m_arrFrames[0].m_nDelay, 0xFFFFFFFFu);
    EXPECT_EQ(picture.m_arrFrames[0].m_nDisposal, 0u);
    EXPECT_EQ(picture.m_arrFrames[1].m_nDelay, 10u);
}

TEST_F(PictureExTest, SingleImageIsShownStill)
{
    EXPECT_FALSE(picture.Draw()) << "nothing loaded";
    ASSERT_TRUE(Load(BuildGif(12, 10, {{0, 0, 12, 10, 1, 0, 0}})));
    EXPECT_TRUE(picture.IsGIF());
    EXPECT_FALSE(picture.IsAnimatedGIF());
    // A single image counts as zero frames: it is drawn once and never played.
    EXPECT_EQ(picture.GetFrameCount(), 0);
    EXPECT_EQ(picture.GetSize().cx, 12);
    EXPECT_TRUE(picture.Draw());
    EXPECT_FALSE(picture.IsPlaying());
    EXPECT_EQ(Pixel(6, 5), RGB(255, 0, 0));
}

TEST_F(PictureExTest, LoadsFromAFile)
{
    std::string path = hxtest::MakeTempFolder("gif") + "busy.gif";
    ASSERT_TRUE(hxtest::WriteFileBytes(path, BuildGif(16, 16, kThreeFrames)));
    ASSERT_TRUE(picture.Load(path.c_str()));
    EXPECT_EQ(picture.GetFrameCount(), 3);
    // A failed load also drops the frames from the earlier successful one.
    EXPECT_FALSE(picture.Load((path + ".missing").c_str()));
    EXPECT_EQ(picture.GetFrameCount(), 0);
    EXPECT_FALSE(picture.Draw());
}

TEST_F(PictureExTest, AnimationPlaysAndStopsAtOnceFromALongPause)
{
    // The first frame's delay of 0 gives a 100 ms pause. The second frame's 6000 hundredths give
    // 60 s by the delay × 10 rule.
    std::vector<GifFramePlan> frames = {{0, 0, 16, 16, 1, 0, 0}, {0, 0, 16, 16, 2, 6000, 0}};
    ASSERT_TRUE(Load(BuildGif(16, 16, frames)));
    EXPECT_FALSE(picture.Draw());
    EXPECT_TRUE(hxtest::WaitUntil([&] { return Pixel(8, 8) == RGB(0, 255, 0); }, 3000))
        << "the second frame is drawn after the first one's 100 ms";
    EXPECT_TRUE(picture.IsPlaying());
    DWORD start = ::GetTickCount();
    picture.Stop();
    // Stop has to end the thread well within the 60 s pause rather than wait it out.
    EXPECT_LT(::GetTickCount() - start, 2000u) << "the exit event ends the 60 s pause";
    EXPECT_FALSE(picture.IsPlaying());
}

// The animation thread never draws: it hands each turn over to the window's thread, so the surface
// stays as it is until this thread takes the posted turn.
TEST_F(PictureExTest, NextFrameIsDrawnOnlyOnTheWindowsThread)
{
    std::vector<GifFramePlan> frames = {{0, 0, 16, 16, 1, 0, 0}, {0, 0, 16, 16, 2, 6000, 0}};
    ASSERT_TRUE(Load(BuildGif(16, 16, frames)));
    // Lets the first frame be painted before the surface is checked.
    hxtest::PumpMessages(30);
    EXPECT_FALSE(picture.Draw());
    EXPECT_EQ(picture.Surface(8, 8), RGB(255, 0, 0)) << "the first frame is drawn at once";
    // Without dispatching anything, wait for the thread's turn to arrive in this thread's queue.
    if (!(HIWORD(::GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE))
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20000, QS_POSTMESSAGE);
    EXPECT_TRUE(HIWORD(::GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE) << "no turn was posted";
    // A turn is waiting, yet the surface still shows frame 0, so the animation thread has not
    // drawn anything itself.
    EXPECT_EQ(picture.Surface(8, 8), RGB(255, 0, 0)) << "drawn by another thread";
    EXPECT_TRUE(hxtest::WaitUntil([&] { return picture.Surface(8, 8) == RGB(0, 255, 0); }, 20000));
    picture.Stop();
    EXPECT_FALSE(picture.IsPlaying());
}

TEST_F(PictureExTest, WrongVersionGoesToThePictureLoaderWhole)
{
    // The version is not 89a, so the data is expected to go to the general picture loader. The
    // result is not checked; only that it is not taken as a GIF.
    Load(BuildGif(16, 16, kThreeFrames, "88a"));
    EXPECT_FALSE(picture.IsGIF());
    EXPECT_EQ(picture.GetFrameCount(), 0);
}

TEST_F(PictureExTest, DataCutShortAnywhereNeverReadsPastItsEnd)
{
    const std::string whole = BuildGif(16, 16, kThreeFrames);
    // Every prefix from empty up to one byte short. Each must load without crashing and give no
    // more than the three frames of the whole.
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        Load(whole.substr(0, length));
        EXPECT_LE(picture.GetFrameCount(), 3);
        // Unloaded between runs so frames from one prefix do not carry into the next.
        picture.UnLoad();
    }
    // A sub-block whose length byte points far past the end.
    std::string broken = whole;
    // 0xFF makes this length byte claim 255 data bytes, more than are left.
    broken[13 + 12 + 8 + 10 + 1] = static_cast<char>(0xFF);
    Load(broken);
    EXPECT_LE(picture.GetFrameCount(), 3);
}

// The same cuts with the data against an unreadable page: an over-read that changes no count still
// shows.
TEST_F(PictureExTest, DataCutShortAgainstAGuardPage)
{
    std::string whole = BuildGif(16, 16, kThreeFrames);
    std::string broken = whole;
    broken[13 + 12 + 8 + 10 + 1] = static_cast<char>(0xFF);
    GuardedBytes guarded(whole.size());
    ASSERT_TRUE(guarded.IsReady());
    for (const std::string* data : {&whole, &broken}) {
        // Starts at 13 because ParseInPlace reads byte 10 itself; shorter data would put that read
        // in the guard page and count as an over-read.
        for (size_t length = 13; length <= data->size(); ++length) {
            SCOPED_TRACE(length);
            const int blocks = picture.ParseInPlace(guarded.Place(data->substr(0, length)), static_cast<UINT>(length));
            // No read reached the guard page, even where counts would not show it.
            EXPECT_FALSE(guarded.OverRead());
            EXPECT_LE(blocks, 3);
            EXPECT_LE(picture.GetFrameCount(), 3);
            picture.UnLoad();
        }
    }
    // Uncut, the walk passes over all three graphic blocks.
    EXPECT_EQ(picture.ParseInPlace(guarded.Place(whole), static_cast<UINT>(whole.size())), 3) << "the whole GIF";
    EXPECT_EQ(picture.GetFrameCount(), 3);
    picture.UnLoad();
}

} // namespace
