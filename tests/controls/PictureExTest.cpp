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

    COLORREF Surface(int x, int y) const { return ::GetPixel(m_hMemDC, x, y); }
};

class Memory {
public:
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

    bool Load(const std::string& bytes)
    {
        Memory memory(bytes);
        return picture.Load(memory.get(), static_cast<DWORD>(bytes.size())) != FALSE;
    }
    COLORREF Pixel(int x, int y)
    {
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
    picture.SetBkColor(RGB(10, 20, 30));
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
    picture.DrawFrame(picture.m_arrFrames[0]);
    EXPECT_EQ(picture.Surface(5, 5), red);
    picture.NextFrame();   // disposal 0: the red stays
    EXPECT_EQ(picture.Surface(5, 5), red);

    picture.DrawFrame(picture.m_arrFrames[1]);
    EXPECT_EQ(picture.Surface(5, 5), green);
    EXPECT_EQ(picture.Surface(1, 1), red);
    picture.NextFrame();   // disposal 2: its area turns to the background
    EXPECT_EQ(picture.Surface(5, 5), RGB(10, 20, 30));
    EXPECT_EQ(picture.Surface(1, 1), red);

    picture.DrawFrame(picture.m_arrFrames[2]);
    EXPECT_EQ(picture.Surface(3, 3), blue);
    EXPECT_EQ(picture.Surface(5, 5), blue);
    EXPECT_EQ(picture.Surface(6, 6), RGB(10, 20, 30));
    picture.NextFrame();   // disposal 3: what lay under it comes back, then the round starts clean
    EXPECT_EQ(picture.m_nCurrFrame, 0);
    EXPECT_EQ(picture.Surface(3, 3), RGB(10, 20, 30));
    EXPECT_EQ(picture.Surface(1, 1), RGB(10, 20, 30));
}

TEST_F(PictureExTest, DisposalThreeRestoresTheSavedArea)
{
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
    EXPECT_FALSE(picture.Load((path + ".missing").c_str()));
    EXPECT_EQ(picture.GetFrameCount(), 0);
    EXPECT_FALSE(picture.Draw());
}

TEST_F(PictureExTest, AnimationPlaysAndStopsAtOnceFromALongPause)
{
    std::vector<GifFramePlan> frames = {{0, 0, 16, 16, 1, 0, 0}, {0, 0, 16, 16, 2, 6000, 0}};
    ASSERT_TRUE(Load(BuildGif(16, 16, frames)));
    EXPECT_FALSE(picture.Draw());
    EXPECT_TRUE(hxtest::WaitUntil([&] { return Pixel(8, 8) == RGB(0, 255, 0); }, 3000))
        << "the second frame is drawn after the first one's 100 ms";
    EXPECT_TRUE(picture.IsPlaying());
    DWORD start = ::GetTickCount();
    picture.Stop();
    EXPECT_LT(::GetTickCount() - start, 2000u) << "the exit event ends the 60 s pause";
    EXPECT_FALSE(picture.IsPlaying());
}

TEST_F(PictureExTest, WrongVersionGoesToThePictureLoaderWhole)
{
    Load(BuildGif(16, 16, kThreeFrames, "88a"));
    EXPECT_FALSE(picture.IsGIF());
    EXPECT_EQ(picture.GetFrameCount(), 0);
}

TEST_F(PictureExTest, DataCutShortAnywhereNeverReadsPastItsEnd)
{
    const std::string whole = BuildGif(16, 16, kThreeFrames);
    for (size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        Load(whole.substr(0, length));
        EXPECT_LE(picture.GetFrameCount(), 3);
        picture.UnLoad();
    }
    // A sub-block whose length byte points far past the end.
    std::string broken = whole;
    broken[13 + 12 + 8 + 10 + 1] = static_cast<char>(0xFF);
    Load(broken);
    EXPECT_LE(picture.GetFrameCount(), 3);
}

} // namespace
