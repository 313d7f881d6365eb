// The layout of control sets measured in a real dialog: every window where the dialog units say,
// ids, shortcut letters, label escapes, wrapping and the font description.

#include "manager/telnet/config/ControlLayout.h"
#include "manager/telnet/config/DialogControlOps.h"
#include "tests/term_dialog/ConfigDriver.h"
#include "tests/term_dialog/TermDialogTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Raw window text with its '&' marks kept, unlike Plain.
std::string cfgtext(HWND window)
{
    return cfgtest::TextOf(window);
}

// Answers only WM_INITDIALOG; the layout under test needs no message handling.
INT_PTR CALLBACK ProbeProc(HWND, UINT msg, WPARAM, LPARAM)
{
    return msg == WM_INITDIALOG;
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_LAYOUT_PROBE), nullptr,
                                      ProbeProc, 0);
        ASSERT_NE(m_dialog, nullptr);
        dialog_state_init(&m_dp);
        m_dp.hwnd = m_dialog;
        control_index_init(&m_index);
        dialog_state_add_index(&m_dp, &m_index);
        m_box = ctrl_box_create();
        m_set = ctrl_get_set(m_box.get(), "Probe", "", nullptr);
    }

    void TearDown() override
    {
        control_index_clear(&m_index);
        dialog_state_clear(&m_dp);
        if (m_dialog)
            DestroyWindow(m_dialog);
    }

    // Lays the set out with a cursor of this x offset and width, from y 10 and id 100.
    int LayOut(int xoff, int width)
    {
        cursor_init(&m_cursor, m_dialog, 0, 0, 10);
        m_cursor.xoff = xoff;
        m_cursor.width = width;
        int id = 100;
        layout_control_set(&m_dp, &m_index, &m_cursor, m_set, &id);
        return id;
    }

    // Dialog units converted to pixels with the dialog's own font, the same conversion the layout
    // uses.
    RECT Dlu(int x, int y, int w, int h) const
    {
        RECT r = {x, y, x + w, y + h};
        MapDialogRect(m_dialog, &r);
        return r;
    }

    // Screen rectangle mapped into the dialog's client area. A missing window gives an empty
    // rectangle, so every side of ExpectAt fails.
    RECT Placed(int id) const
    {
        HWND w = GetDlgItem(m_dialog, id);
        RECT r = {};
        if (!w)
            return r;
        GetWindowRect(w, &r);
        MapWindowPoints(nullptr, m_dialog, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    void ExpectAt(int id, int x, int y, int w, int h) const
    {
        RECT want = Dlu(x, y, w, h), got = Placed(id);
        EXPECT_EQ(got.left, want.left) << "id " << id;
        EXPECT_EQ(got.top, want.top) << "id " << id;
        EXPECT_EQ(got.right, want.right) << "id " << id;
        EXPECT_EQ(got.bottom, want.bottom) << "id " << id;
    }

    HWND m_dialog = nullptr;
    DialogState m_dp;
    ControlWindowIndex m_index;
    std::unique_ptr<ControlBox> m_box;
    ControlSet* m_set = nullptr;
    LayoutCursor m_cursor;
};

TEST_F(LayoutTest, ColumnsSplitTheWidthByTheirPercentages)
{
    ctrl_set_columns(m_set, {75, 25});
    ctrl_add_editbox(m_set, "Host", 'n', 100, nullptr, nullptr, 0, 10)->generic.column = 0;
    ctrl_add_editbox(m_set, "Port", 'p', 100, nullptr, nullptr, 0, 10)->generic.column = 1;
    ctrl_set_columns(m_set, {100});
    ctrl_add_checkbox(m_set, "Below", 'b', nullptr, nullptr, 0);
    // Five windows: a label and an edit for each column, then the check box.
    EXPECT_EQ(LayOut(80, 200), 100 + 2 + 2 + 1);
    ExpectAt(100, 83, 10, 149, 8);        // column 0: x offset 80, width 149
    ExpectAt(101, 83, 19, 149, 12);
    ExpectAt(102, 235, 10, 48, 8);        // column 1: x offset 232, width 48
    ExpectAt(103, 235, 19, 48, 12);
    ExpectAt(104, 83, 34, 200, 8);        // back to one column below both
    // The check box at y 34, 8 high, plus a 3 unit gap gives 45.
    EXPECT_EQ(m_cursor.ypos, 45);
}

// A row ends below the taller of its columns, the right one here, so that what follows (or the
// frame of the group) never cuts through it.
TEST_F(LayoutTest, ARowEndsBelowItsTallerColumn)
{
    ctrl_set_columns(m_set, {50, 50});
    ctrl_add_checkbox(m_set, "Left", 'l', nullptr, nullptr, 0)->generic.column = 0;
    ctrl_add_button(m_set, "Right", 'r', nullptr, nullptr, 0)->generic.column = 1;
    ctrl_set_columns(m_set, {100});
    ctrl_add_checkbox(m_set, "Below", 'b', nullptr, nullptr, 0);
    LayOut(0, 200);
    ExpectAt(101, 104, 10, 99, 14);
    ExpectAt(102, 3, 10 + 14 + 3, 200, 8);   // below the button and its gap, not the check box
    // The button is 14 high with a 3 unit gap (17); the check box below it is 8 high with its gap
    // (11).
    EXPECT_EQ(m_cursor.ypos, 10 + 17 + 11);
}

TEST_F(LayoutTest, RadioButtonsFillRowsOfTheirColumns)
{
    // Three buttons in two columns: two fill the first row, and the third starts the next row 11
    // units down (8 high plus a 3 unit gap).
    ctrl_add_radio(m_set, nullptr, 0, 2, nullptr, nullptr, 0, {{"One", 'o', 0}, {"Two", 't', 1}, {"Three", 'h', 2}});
    LayOut(0, 200);
    ExpectAt(101, 3, 10, 98, 8);
    ExpectAt(102, 104, 10, 99, 8);
    ExpectAt(103, 3, 21, 197, 8);         // the last button alone spans its row
    EXPECT_EQ(m_cursor.ypos, 32);
    // The first radio button starts the group, so the arrow keys move only among these buttons.
    EXPECT_TRUE(GetWindowLongA(GetDlgItem(m_dialog, 101), GWL_STYLE) & WS_GROUP);
    EXPECT_EQ(cfgtext(GetDlgItem(m_dialog, 102)), "&Two");
}

TEST_F(LayoutTest, NarrowEditSitsBesideItsLabel)
{
    ctrl_add_editbox(m_set, "Lines", 's', 50, nullptr, nullptr, 0, 10);
    LayOut(0, 200);
    // At half width the label sits beside the edit, 2 units lower than the 12 unit high edit; ypos
    // is 10 + 12 + 3.
    ExpectAt(100, 3, 12, 98, 8);
    ExpectAt(101, 104, 10, 99, 12);
    EXPECT_EQ(m_cursor.ypos, 25);
}

TEST_F(LayoutTest, ListsTakeTheirLinesAndDragListsTheirButtons)
{
    DialogControl* list = ctrl_add_listbox(m_set, "Pick:", 'k', nullptr, nullptr, 0);
    list->listbox.height = 7;
    ctrl_add_draglist(m_set, nullptr, 0, nullptr, nullptr, 0);
    LayOut(0, 200);
    // Label 9, list 8 per line: 8 x 7 + 3 = 59, then a 3 unit gap, which gives the 62 used below.
    ExpectAt(101, 3, 19, 200, 59);        // 9 for the label, 8 x 7 + 3 for the list
    // Drag list of 5 lines below: 43 high, its buttons centred on it.
    int top = 10 + 9 + 62;
    RECT listRect = Placed(103), up = Placed(104), down = Placed(105);
    EXPECT_EQ(listRect.top, Dlu(0, top, 1, 1).top);
    EXPECT_EQ(listRect.bottom, Dlu(0, top + 43, 1, 1).top);
    EXPECT_EQ(up.top, Dlu(0, top + 6, 1, 1).top);
    EXPECT_EQ(down.top, Dlu(0, top + 23, 1, 1).top);
    EXPECT_EQ(cfgtext(GetDlgItem(m_dialog, 104)), "&Up");
    EXPECT_EQ(m_cursor.ypos, top + 43 + 3);
}

TEST_F(LayoutTest, CancelButtonTakesIdTwoAndLeavesItsIdToTheNext)
{
    DialogControl* cancel = ctrl_add_button(m_set, "Cancel", 'c', nullptr, nullptr, 0);
    cancel->button.iscancel = 1;
    ctrl_add_button(m_set, "Next", 'x', nullptr, nullptr, 0);
    // The cancel button takes IDCANCEL instead of 100, so "Next" gets 100 and the next free id is
    // 101.
    EXPECT_EQ(LayOut(0, 200), 101);
    EXPECT_EQ(cfgtext(GetDlgItem(m_dialog, IDCANCEL)), "&Cancel");
    EXPECT_EQ(cfgtext(GetDlgItem(m_dialog, 100)), "Ne&xt");
}

TEST_F(LayoutTest, LongTextsWrapAtTheLastSpaceThatFitsAndLongWordsAreCut)
{
    ctrl_add_text(m_set, "alpha beta gamma delta epsilon zeta eta theta iota kappa", nullptr);
    ctrl_add_text(m_set, "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", nullptr);
    // A 60 unit width forces both texts onto several lines.
    LayOut(0, 60);
    std::string words = cfgtext(GetDlgItem(m_dialog, 100));
    ASSERT_NE(words.find('\n'), std::string::npos);
    int lines = 1;
    for (size_t at = words.find('\n'); at != std::string::npos; at = words.find('\n', at + 1)) {
        ++lines;
        EXPECT_NE(words[at - 1], ' ');     // broken at a space, which is dropped
        EXPECT_NE(words[at + 1], ' ');
    }
    RECT r = Placed(100);
    // Each line of text is 8 dialog units high.
    EXPECT_EQ(r.bottom - r.top, Dlu(0, 0, 1, 8 * lines).bottom);
    std::string word = cfgtext(GetDlgItem(m_dialog, 101));
    ASSERT_NE(word.find('\n'), std::string::npos);
    std::string joined;
    for (char c : word) {
        if (c != '\n')
            joined += c;
    }
    // The cut word loses no characters; only line breaks are added.
    EXPECT_EQ(joined, "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz");
}

TEST_F(LayoutTest, ChangingThePanelFreesItsLettersOnly)
{
    ControlWindowIndex root;
    control_index_init(&root);
    dialog_state_add_index(&m_dp, &root);
    // A letter held before any layout, as the dialog's own controls would hold one.
    m_dp.shortcuts['g'] = 1;
    ControlSet* rootSet = ctrl_get_set(m_box.get(), "", "", nullptr);
    ctrl_add_button(rootSet, "Apply", 'a', nullptr, nullptr, 0);
    cursor_init(&m_cursor, m_dialog, 3, 3, 200);
    int id = 50;
    layout_control_set(&m_dp, &root, &m_cursor, rootSet, &id);
    ctrl_add_checkbox(m_set, "Exit", 'x', nullptr, nullptr, 0);
    ctrl_add_filesel(m_set, "Log file", 'f', nullptr, 1, "t", nullptr, nullptr, 0);
    LayOut(0, 200);
    // 'w' is held as well, though the file selector was added with 'f' only.
    EXPECT_TRUE(m_dp.shortcuts['x'] && m_dp.shortcuts['f'] && m_dp.shortcuts['w']);
    // Destroys only the windows of m_index, so only the panel's letters are freed; the root set's
    // 'a' and the preset 'g' stay held.
    layout_destroy_controls(&m_dp, &m_index);
    EXPECT_FALSE(m_dp.shortcuts['x'] || m_dp.shortcuts['f'] || m_dp.shortcuts['w']);
    EXPECT_TRUE(m_dp.shortcuts['g'] && m_dp.shortcuts['a']);
    EXPECT_EQ(GetDlgItem(m_dialog, 100), nullptr);
    EXPECT_NE(GetDlgItem(m_dialog, 50), nullptr);
    // The same panel again claims its letters without a clash.
    LayOut(0, 200);
    EXPECT_TRUE(m_dp.shortcuts['x']);
    control_index_clear(&root);
}

TEST_F(LayoutTest, EditTextReadsBackWithinTheCallersBuffer)
{
    DialogControl* edit = ctrl_add_editbox(m_set, "Type", 't', 100, nullptr, nullptr, 0, 10);
    LayOut(0, 200);
    SetDlgItemTextA(m_dialog, 101, "telnet");
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    // A 4 byte limit gives "tel" and its NUL. Byte 4 still holds 'x', so nothing past the limit
    // was written.
    dlg_edit_get_text(edit, &m_dp, buffer, 4);
    EXPECT_STREQ(buffer, "tel");
    EXPECT_EQ(buffer[4], 'x');
}

// The shortcut letter is marked at its first match, whatever its case, and each literal '&' is
// doubled. For example, "R&D" with 'd' gives "R&&" followed by "&D".
TEST(LayoutTexts, LabelsMarkTheirShortcutOnceAndDoubleOtherAmpersands)
{
    struct Case {
        const char* text;
        char shortcut;
        const char* want;
    } cases[] = {
        {"Auto wrap mode initially on", 'w', "Auto &wrap mode initially on"},
        {"R&D", 'd', "R&&&D"},
        {"Rows", 'z', "Rows"},
        {"Window", 'W', "&Window"},
        {"Window", 0, "Window"},
        {"Bro&wse...", 0, "Bro&&wse..."},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(escape_label(c.text, c.shortcut).get(), c.want) << c.text;
    EXPECT_EQ(escape_label(nullptr, 'a'), nullptr);
}

TEST(LayoutTexts, FontDescriptions)
{
    // A positive height is read as points, a negative one as pixels, and 0 as the default height.
    FontSpec f = {"Courier New", 0, 10, 0};
    EXPECT_EQ(dlg_font_description(f), "Font: Courier New, 10-point");
    f.isBold = 1;
    f.height = -12;
    EXPECT_EQ(dlg_font_description(f), "Font: Courier New, bold, 12-pixel");
    f.isBold = 0;
    f.height = 0;
    EXPECT_EQ(dlg_font_description(f), "Font: Courier New, default height");
    FontSpec full;
    std::memset(full.name, 'x', sizeof full.name);   // no terminator in the record
    full.isBold = 0;
    full.height = 9;
    full.charSet = 0;
    // The description takes at most 64 characters of the name when the record holds no terminator.
    EXPECT_EQ(dlg_font_description(full), "Font: " + std::string(64, 'x') + ", 9-point");
}

} // namespace
