// The control-box engine without windows: set order, set lookup, paths, columns and buttons.

#include "manager/telnet/config/ControlBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lists each set as "pathname:boxname", with "-" for a set that has no box name (a title set), in
// the order of box.ctrlsets. A single vector comparison then checks both which sets exist and
// their order.
std::vector<std::string> Paths(const ControlBox& box)
{
    std::vector<std::string> paths;
    for (const auto& s : box.ctrlsets)
        paths.push_back(std::string(s->pathname.get()) + ":" + (s->boxname.get() ? s->boxname.get() : "-"));
    return paths;
}

TEST(ControlBox, SetsKeepTheDepthFirstOrderOfTheirPaths)
{
    // The sets are created out of order; the expected list shows that ctrl_get_set keeps them
    // sorted by path, with a parent path before its child ("Session" before "Session/Logging"),
    // the title set first among its path's sets, and sets of one path in creation order ("b"
    // before "c").
    auto box = ctrl_box_create();
    ctrl_get_set(box.get(), "", "", nullptr);
    ctrl_get_set(box.get(), "Session", "a", "A");
    ctrl_get_set(box.get(), "Terminal", "b", "B");
    ctrl_get_set(box.get(), "Window", "w", "W");
    ctrl_get_set(box.get(), "Terminal/Keyboard", "k", "K");
    ctrl_get_set(box.get(), "Terminal", "c", "C");
    ctrl_add_title_set(box.get(), "Terminal", "Title");
    ctrl_get_set(box.get(), "Session/Logging", "l", "L");
    EXPECT_EQ(Paths(*box), (std::vector<std::string>{":", "Session:a", "Session/Logging:l", "Terminal:-",
                                                      "Terminal:b", "Terminal:c", "Terminal/Keyboard:k",
                                                      "Window:w"}));
    // Index 3 is Terminal's title set, which gets no columns; the ordinary set after it has one.
    EXPECT_EQ(box->ctrlsets[3]->ncolumns, 0);   // the title set
    EXPECT_EQ(box->ctrlsets[4]->ncolumns, 1);
}

TEST(ControlBox, AnExistingPathAndBoxNameGiveTheSameSet)
{
    auto box = ctrl_box_create();
    ControlSet* a = ctrl_get_set(box.get(), "Terminal", "general", "G");
    ctrl_get_set(box.get(), "Window", "size", "S");
    // Asking again for an existing path and box name, here with a null title, returns the set
    // already made instead of adding one.
    EXPECT_EQ(ctrl_get_set(box.get(), "Terminal", "general", nullptr), a);
    ControlSet* b = ctrl_get_set(box.get(), "Terminal", "ldisc", "L");
    EXPECT_NE(b, a);
    // The new "ldisc" set is inserted at index 1, after Terminal:general and before Window:size,
    // not appended at the end.
    EXPECT_EQ(box->ctrlsets[1].get(), b);
    // ctrl_next_set_of_path takes the previous index (-1 to begin) and returns the next index
    // whose path matches, or -1 once there are no more or the path has no sets.
    EXPECT_EQ(ctrl_next_set_of_path(box.get(), "Terminal", -1), 0);
    EXPECT_EQ(ctrl_next_set_of_path(box.get(), "Terminal", 0), 1);
    EXPECT_EQ(ctrl_next_set_of_path(box.get(), "Terminal", 1), -1);
    EXPECT_EQ(ctrl_next_set_of_path(box.get(), "Bell", -1), -1);
}

TEST(ControlBox, PathsShareTheirLeadingElements)
{
    // ctrl_path_shared counts whole leading elements, so "Term" and "Terminal" share none; two
    // identical paths give the largest int rather than their element count.
    struct Case {
        const char* a;
        const char* b;
        int shared;
    } cases[] = {
        {"Terminal/Keyboard", "Terminal/Bell", 1},
        {"Terminal", "Terminal", 0x7FFFFFFF},
        {"Session", "Terminal", 0},
        {"Terminal", "Terminal/Bell", 1},
        {"Term", "Terminal", 0},
        {"", "Session", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ctrl_path_shared(c.a, c.b), c.shared) << c.a << " | " << c.b;
    EXPECT_EQ(ctrl_path_elements("Terminal/Keyboard"), 2);
    // The empty path counts as one element.
    EXPECT_EQ(ctrl_path_elements(""), 1);
}

TEST(ControlBox, ControlsTakeTheirSetsColumnsAndCopyTheirTexts)
{
    auto box = ctrl_box_create();
    ControlSet* s = ctrl_get_set(box.get(), "Session", "hostport", "Host");
    std::string label = "Host Name";
    // The expected column value packs 1 into the upper 16 bits and the first column, 0, into the
    // lower 16, for a control added while the set has two columns of 75 and 25 percent.
    ctrl_set_columns(s, {75, 25});
    DialogControl* edit = ctrl_add_editbox(s, label.c_str(), 'n', 100, "help", nullptr, 8, 512);
    // Changing the caller's string after the call leaves the stored label as it was, so the
    // control keeps its own copy of the text.
    label[0] = 'X';
    EXPECT_STREQ(edit->generic.label.get(), "Host Name");
    EXPECT_EQ(edit->generic.column, (1 << 16) | 0);   // spans both columns
    // ctrl_set_columns returns the control it adds; a single full-width column stores no
    // percentages.
    DialogControl* cols = ctrl_set_columns(s, {100});
    EXPECT_EQ(cols->columns.ncols, 1);
    EXPECT_TRUE(cols->columns.percentages.empty());
    // Added after the set went back to one column, the radio control sits in column 0. Its button
    // list ends at the first null label, so the "X" entry after it is never added.
    DialogControl* radio = ctrl_add_radio(s, "Protocol:", 0, 3, "help", nullptr, 4,
                                          {{"Raw", 'r', 0}, {"Telnet", 't', 1}, {nullptr, 0, 0}, {"X", 'x', 9}});
    EXPECT_EQ(radio->radio.nbuttons, 2);   // a null label ends the list
    EXPECT_EQ(radio->radio.shortcuts, (std::vector<char>{'r', 't'}));
    EXPECT_EQ(radio->radio.buttondata, (std::vector<int>{0, 1}));
    EXPECT_EQ(radio->generic.column, 0);
    // Given a shortcut of its own ('l'), the control stores no per-button shortcuts, even though
    // its button names 'a'.
    DialogControl* withOwn = ctrl_add_radio(s, "Echo:", 'l', 3, nullptr, nullptr, 0, {{"Auto", 'a', 2}});
    EXPECT_TRUE(withOwn->radio.shortcuts.empty());

    // A block from ctrl_box_alloc_block comes back zero-filled.
    auto* block = static_cast<unsigned char*>(ctrl_box_alloc_block(box.get(), 16));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(block[i], 0);
}

} // namespace
