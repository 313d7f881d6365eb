// The terminal appearance dialog against the real settings file and the fonts Wine offers.

#include "manager/datastore/HMDataManager.h"
#include "manager/shell/HMTerminalConfigDlg.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "tests/dialogs/DialogDriver.h"

#include <gtest/gtest.h>

using namespace dlgtest;

namespace {

std::string Selected(int id)
{
    HWND combo = ::GetDlgItem(Dialog(), id);
    int entry = static_cast<int>(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
    if (entry < 0)
        return "<none>";
    char text[256] = {};
    ::SendMessageA(combo, CB_GETLBTEXT, entry, reinterpret_cast<LPARAM>(text));
    return text;
}

// Collects every entry of a combo box in list order, reading each one into a 256-character buffer.
std::vector<std::string> Entries(int id)
{
    HWND combo = ::GetDlgItem(Dialog(), id);
    std::vector<std::string> entries;
    int count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        ::SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        entries.push_back(text);
    }
    return entries;
}

class TerminalConfigTest : public testing::Test {
protected:
    // Each test starts with different text and background colours, so a test can tell whether the
    // dialog left them alone or overwrote them.
    void SetUp() override
    {
        PrepareProgram();
        data = CHMDataManager::GetInstance();
        data->SetTerminalFontColor(RGB(1, 2, 3));
        data->SetTerminalBackColor(RGB(4, 5, 6));
    }

    CHMDataManager* data = nullptr;
};

} // namespace

TEST_F(TerminalConfigTest, ShowsStoredSizeByPrefixAndFallsBackToTen)
{
    struct Case { int stored; const char* shown; };
    // Traced: 24 is listed and shows itself. 7 has no entry of its own and shows 72, the first
    // entry that starts with 7. 13 and 1 both show 10. Every case also expects the size list to
    // hold 16 entries.
    const Case cases[] = {{13, "10"}, {7, "72"}, {24, "24"}, {1, "10"}};
    for (const Case& c : cases) {
        data->SetTerminalFontSize(c.stored);
        CHMTerminalConfigDlg dialog;
        ScriptResult result = RunScript(dialog, {
            Do([&] {
                EXPECT_EQ(Selected(IDC_TA_FONT_SIZE), c.shown) << "stored " << c.stored;
                EXPECT_EQ(Entries(IDC_TA_FONT_SIZE).size(), 16u);
                // Cancel closes each dialog, so the next pass of the loop opens a new one after
                // the stored size has been changed.
                Click(IDC_TA_CANCEL);
            }),
        });
        EXPECT_TRUE(result.finished);
    }
}

TEST_F(TerminalConfigTest, ListsFixedPitchTrueTypeFacesOnlyAndSavesTheChoice)
{
    // A face that is not installed forces the dialog to fall back to another. The size is set so
    // the test can check that OK stores it back unchanged.
    data->SetTerminalFontName("No Such Face");
    data->SetTerminalFontSize(12);
    std::vector<std::string> faces;
    CHMTerminalConfigDlg dialog;
    ScriptResult result = RunScript(dialog, {
        Do([&] {
            faces = Entries(IDC_TA_FONT_FACE);
            ASSERT_FALSE(faces.empty());
            // Not installed: the first face of the sorted list.
            EXPECT_EQ(Selected(IDC_TA_FONT_FACE), faces.front());
            Click(IDC_TA_OK);
        }),
    });
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.modalResult, IDOK);
    // Faces whose names begin with @, and the proportional and raster faces named here, must all
    // be left out of the list.
    for (const std::string& face : faces) {
        EXPECT_NE(face[0], '@') << face;
        EXPECT_NE(face, "Tahoma");        // proportional
        EXPECT_NE(face, "DejaVu Sans");   // proportional
        EXPECT_NE(face, "Courier");       // raster
    }
    // OK stores the fallback face in place of the missing one, while size and colours keep their
    // values.
    EXPECT_EQ(std::string(data->GetTerminalFontName()), faces.front());
    EXPECT_EQ(data->GetTerminalFontSize(), 12);
    EXPECT_EQ(data->GetTerminalFontColor(), RGB(1, 2, 3));
    EXPECT_EQ(data->GetTerminalBackColor(), RGB(4, 5, 6));
}

TEST_F(TerminalConfigTest, DefaultIsOnlyShownUntilOk)
{
    data->SetTerminalFontSize(20);
    CHMTerminalConfigDlg cancelled;
    // Default changes only the controls. The Until step waits for the size box to show 10 before
    // the script goes on.
    ScriptResult result = RunScript(cancelled, {
        Do([&] { Click(IDC_TA_DEFAULT); }),
        Until([] { return Selected(IDC_TA_FONT_SIZE) == "10"; }),
        Do([&] {
            EXPECT_EQ(Selected(IDC_TA_FONT_SIZE), "10");
            // Escape, Return and Alt+F4 are posted. Once they are handled the dialog must still be
            // visible, so only the Cancel button closes it.
            PostKey(WM_KEYDOWN, VK_ESCAPE);
            PostKey(WM_KEYDOWN, VK_RETURN);
            PostKey(WM_SYSKEYDOWN, VK_F4);
        }),
        PostedHandled(),
        Do([&] {
            EXPECT_TRUE(::IsWindowVisible(Dialog()));
            Click(IDC_TA_CANCEL);
        }),
    });
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
    EXPECT_EQ(result.modalResult, IDCANCEL);
    // Cancel after Default leaves the stored size of 20 and the stored text colour as they were.
    EXPECT_EQ(data->GetTerminalFontSize(), 20);
    EXPECT_EQ(data->GetTerminalFontColor(), RGB(1, 2, 3));

    // Default followed by OK does store the defaults: size 10, white text on a black background.
    CHMTerminalConfigDlg saved;
    result = RunScript(saved, {
        Do([&] { Click(IDC_TA_DEFAULT); }),
        Do([&] { Click(IDC_TA_OK); }),
    });
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(data->GetTerminalFontSize(), 10);
    EXPECT_EQ(data->GetTerminalFontColor(), RGB(255, 255, 255));
    EXPECT_EQ(data->GetTerminalBackColor(), RGB(0, 0, 0));
}

// The colour chooser opens on black whatever the swatch shows: taking it as it opens gives black.
TEST_F(TerminalConfigTest, ColourChooserOpensOnBlackAndCancelKeepsTheSwatch)
{
    data->SetTerminalFontColor(RGB(255, 255, 255));
    data->SetTerminalBackColor(RGB(0, 0, 255));
    CHMTerminalConfigDlg dialog;
    // Builds a step that returns false while no popup is open. Once a popup appears, the step
    // answers it with the given button and returns true.
    auto takeChooser = [](int answer) {
        return [answer] {
            HWND chooser = FindAnyPopup();
            if (chooser == nullptr)
                return false;
            Answer(chooser, answer);
            return true;
        };
    };
    // The text colour chooser is taken as it opens, which gives black. The background chooser is
    // cancelled, which keeps blue. After each chooser the script waits until no popup is left
    // before the next click.
    ScriptResult result = RunScript(dialog, {
        Do([&] { Click(IDC_TA_TEXT_COLOR); }),
        takeChooser(IDOK),
        [] { return FindAnyPopup() == nullptr; },
        Do([&] { Click(IDC_TA_BACK_COLOR); }),
        takeChooser(IDCANCEL),
        [] { return FindAnyPopup() == nullptr; },
        Do([&] { Click(IDC_TA_OK); }),
    });
    EXPECT_TRUE(result.finished) << "stuck at step " << result.failedStep;
    EXPECT_EQ(data->GetTerminalFontColor(), RGB(0, 0, 0));
    EXPECT_EQ(data->GetTerminalBackColor(), RGB(0, 0, 255));
}

// The face that is stored shows whole in the box near the top of the dialog; a stored face that is
// not installed is named in a note beside the one that OK will store in its place.
TEST_F(TerminalConfigTest, ShowsTheStoredFaceWholeAndSaysWhenAnotherWillBeSaved)
{
    // Each case holds the stored face, the face the box should show, and whether the note should
    // be visible. The shown face is null where it depends on which fonts are installed.
    const struct {
        const char* stored;
        const char* shown;
        bool note;
    } cases[] = {
        {"DejaVu Sans Mono", "DejaVu Sans Mono", false},
        {"Liberation Mono", "Liberation Mono", false},
        {"DejaVu Sans", "DejaVu Sans Mono", true},  // proportional: not listed, the first that begins so
        {"No Such Face", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        data->SetTerminalFontName(c.stored);
        CHMTerminalConfigDlg dialog;
        ScriptResult result = RunScript(dialog, {
            Do([&] {
                std::string shown = Selected(IDC_TA_FONT_FACE);
                // When no face is expected, the text that is shown is still used below for the
                // note and width checks.
                if (c.shown != nullptr) {
                    EXPECT_EQ(shown, c.shown);
                }
                HWND note = ::GetDlgItem(Dialog(), IDC_TA_FACE_NOTE);
                ASSERT_NE(note, nullptr);
                EXPECT_EQ(::IsWindowVisible(note) != FALSE, c.note);
                if (c.note) {
                    std::string text = ItemText(Dialog(), IDC_TA_FACE_NOTE);
                    EXPECT_NE(text.find(c.stored), std::string::npos) << text;
                    // The note must name the stored face, and also, in double quotes, the face
                    // that OK will store.
                    EXPECT_NE(text.find("\"" + shown + "\""), std::string::npos) << text;
                }
                // The whole name fits the box beside its arrow.
                HWND face = ::GetDlgItem(Dialog(), IDC_TA_FONT_FACE);
                RECT box;
                ::GetClientRect(face, &box);
                HDC dc = ::GetDC(face);
                // WM_GETFONT gives the font the box draws with, so the text is measured as it is
                // shown. The old object is put back before the DC is released.
                HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(face, WM_GETFONT, 0, 0)));
                SIZE extent = {};
                ::GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
                ::SelectObject(dc, old);
                ::ReleaseDC(face, dc);
                // The text must fit the client width, less a drop arrow taken as one scroll bar
                // wide, less six pixels. For example, a 200-pixel box with a 17-pixel arrow leaves
                // 177 pixels for the text.
                EXPECT_LE(extent.cx, box.right - ::GetSystemMetrics(SM_CXVSCROLL) - 6) << shown << " is cut";
                // No empty band above the first row of controls: it starts in the top quarter.
                RECT client, first;
                ::GetClientRect(Dialog(), &client);
                ::GetWindowRect(face, &first);
                ::MapWindowPoints(nullptr, Dialog(), reinterpret_cast<LPPOINT>(&first), 2);
                // first is mapped from screen to dialog client coordinates. With a client 400
                // pixels high, the face box must start above row 100.
                EXPECT_LT(first.top, client.bottom / 4) << "the first control starts at " << first.top;
                Click(IDC_TA_CANCEL);
            }),
        });
        EXPECT_TRUE(result.finished);
    }
}
