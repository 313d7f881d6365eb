/*
 * Builds Win32 child windows for the controls of a ControlSet and keeps an index from each
 * DialogControl to the contiguous range of window ids it was given. A LayoutCursor carries the
 * dialog handle, its font, the current x offset, usable width and next y position, all in dialog
 * units; each place_ function creates windows at the cursor and moves ypos down past them.
 * layout_control_set walks a set's controls in order, splitting the cursor into columns, deferring
 * tab-delayed controls and handing out ids from *id. It adds one heap ControlWindows record per
 * control to the index and claims the record's shortcut letters in the DialogState.
 * layout_destroy_controls undoes all of this, and a cursor with a null window handle creates
 * nothing but still advances, which is how space is measured without drawing.
 */
#include "manager/telnet/config/ControlLayout.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

// Every window this file creates is registered to this handle.
HINSTANCE layout_instance()
{
    // A null name gives the module of the process's executable, not of any DLL this code may be
    // linked into.
    return GetModuleHandleA(nullptr);
}

// ---- state and index ----

void dialog_state_init(DialogState* dp)
{
    // Only resets fields: it frees nothing, so private data marked needs_free has to go through
    // dialog_state_clear first or it is lost.
    dp->hwnd = nullptr;
    std::fill(std::begin(dp->controltrees), std::end(dp->controltrees), nullptr);
    dp->nctrltrees = 0;
    dp->wintitle.clear();
    dp->errtitle.clear();
    dp->data = nullptr;
    dp->focused = dp->lastfocused = nullptr;
    std::fill(std::begin(dp->shortcuts), std::end(dp->shortcuts), 0);
    dp->coloursel_wanted = 0;
    dp->coloursel_result = {};
    dp->privdata.clear();
    dp->ended = 0;
    dp->endresult = 0;
    dp->refreshing = 0;
}

void dialog_state_add_index(DialogState* dp, ControlWindowIndex* index)
{
    // At most DIALOG_MAX_INDEXES indexes can be attached; the assert stops a panel description
    // that needs more.
    CTRL_ASSERT(dp->nctrltrees < DIALOG_MAX_INDEXES, "dp->nctrltrees < lenof(dp->controltrees)");
    dp->controltrees[dp->nctrltrees++] = index;
}

void dialog_state_clear(DialogState* dp)
{
    // Only entries flagged needs_free are released, and with std::free, so such data must come
    // from the malloc family; the others are owned elsewhere.
    for (auto& entry : dp->privdata) {
        if (entry.second.needs_free)
            std::free(entry.second.data);
    }
    dp->privdata.clear();
    dp->wintitle.clear();
    dp->errtitle.clear();
}

namespace {

// Orders records by their control pointer, the key of the byctrl tree.
int CompareByCtrl(void* a, void* b)
{
    auto* x = static_cast<ControlWindows*>(a)->ctrl;
    auto* y = static_cast<ControlWindows*>(b)->ctrl;
    // std::less gives a total order even over pointers into unrelated objects, where a plain <
    // between them would be unspecified.
    return std::less<DialogControl*>()(x, y) ? -1 : std::less<DialogControl*>()(y, x) ? 1 : 0;
}

// Orders by base_id only, so two records starting at the same id compare equal; id ranges handed
// out by layout_control_set never overlap.
int CompareById(void* a, void* b)
{
    int x = static_cast<ControlWindows*>(a)->base_id;
    int y = static_cast<ControlWindows*>(b)->base_id;
    return x < y ? -1 : x > y ? 1 : 0;
}

int FindCtrl(void* key, void* elem)
{
    auto* x = static_cast<DialogControl*>(key);
    auto* y = static_cast<ControlWindows*>(elem)->ctrl;
    return std::less<DialogControl*>()(x, y) ? -1 : std::less<DialogControl*>()(y, x) ? 1 : 0;
}

// Search probe for the byid tree: it matches the record whose range [base_id, base_id + num_ids)
// holds the id, so any window id of a control finds its record.
int FindId(void* key, void* elem)
{
    int id = *static_cast<int*>(key);
    auto* c = static_cast<ControlWindows*>(elem);
    // Example: a record with base_id 10 and num_ids 3 matches ids 10, 11 and 12; 9 goes left and
    // 13 goes right.
    if (id < c->base_id)
        return -1;
    if (id >= c->base_id + c->num_ids)
        return 1;
    return 0;
}

} // namespace

void control_index_init(ControlWindowIndex* index)
{
    // One record can sit in both trees at once; the trees hold pointers and never own the records.
    index->byctrl = tree234_create(CompareByCtrl);
    index->byid = tree234_create(CompareById);
}

void control_index_clear(ControlWindowIndex* index)
{
    // Every record goes into the id tree, so draining it empties the control tree too; each record
    // is removed before it is deleted so neither tree keeps a dangling pointer.
    if (index->byid) {
        while (auto* c = static_cast<ControlWindows*>(tree234_index(index->byid, 0))) {
            control_index_remove(index, c);
            delete c;
        }
    }
    // Either tree may be null when the index was never initialised or was already cleared; both
    // are then reset to null so a second clear is harmless.
    if (index->byctrl)
        tree234_free(index->byctrl);
    if (index->byid)
        tree234_free(index->byid);
    index->byctrl = index->byid = nullptr;
}

void control_index_add(ControlWindowIndex* index, ControlWindows* c)
{
    // A record with no control, such as a group box or panel title, goes only into the id tree and
    // can then be found only by id.
    if (c->ctrl) {
        void* ret = tree234_add(index->byctrl, c);
        CTRL_ASSERT(ret == c, "ret == c");
    }
    // The assert requires the tree to have taken c itself, which fails when an equal record, by
    // control or by base id, is already there.
    void* ret = tree234_add(index->byid, c);
    CTRL_ASSERT(ret == c, "ret == c");
}

void control_index_remove(ControlWindowIndex* index, ControlWindows* c)
{
    if (c->ctrl) {
        void* ret = tree234_delete(index->byctrl, c);
        CTRL_ASSERT(ret == c, "ret == c");
    }
    void* ret = tree234_delete(index->byid, c);
    CTRL_ASSERT(ret == c, "ret == c");
}

ControlWindows* control_index_find_control(ControlWindowIndex* index, DialogControl* ctrl)
{
    // A cleared or never initialised index finds nothing instead of touching a null tree.
    if (!index->byctrl)
        return nullptr;
    return static_cast<ControlWindows*>(tree234_find(index->byctrl, ctrl, FindCtrl));
}

ControlWindows* control_index_find_id(ControlWindowIndex* index, int id)
{
    if (!index->byid)
        return nullptr;
    // The position of the match is filled in but not used; only the record is returned.
    int index_found = 0;
    auto* c = static_cast<ControlWindows*>(
        tree234_find_relative(index->byid, &id, FindId, REL234_EQ, &index_found));
    return c;
}

// Positions count records in base_id order; a position past the end gives null, which is how
// layout_destroy_controls knows it has finished.
ControlWindows* control_index_at(ControlWindowIndex* index, int position)
{
    if (!index->byid)
        return nullptr;
    return static_cast<ControlWindows*>(tree234_index(index->byid, position));
}

void shortcuts_claim(DialogState* dp, ControlWindows* c)
{
    // Zero entries are unused slots of the record's fixed letter array.
    for (char ch : c->shortcuts) {
        if (!ch)
            continue;
        // Letters are folded to lower case and masked to 0..127, so 'W' and 'w' claim the same
        // slot.
        int s = std::tolower(static_cast<unsigned char>(ch)) & 0x7F;
        // Two controls on one dialog may not share a shortcut letter; the clash is a panel
        // description error and stops the program.
        CTRL_ASSERT(!dp->shortcuts[s], "!dp->shortcuts[s]");
        dp->shortcuts[s] = 1;
    }
}

void shortcuts_release(DialogState* dp, ControlWindows* c)
{
    for (char ch : c->shortcuts) {
        if (!ch)
            continue;
        int s = std::tolower(static_cast<unsigned char>(ch)) & 0x7F;
        CTRL_ASSERT(dp->shortcuts[s], "dp->shortcuts[s]");
        dp->shortcuts[s] = 0;
    }
}

// ---- windows ----

void cursor_init(LayoutCursor* cp, HWND hwnd, int leftborder, int rightborder, int topborder)
{
    // Maps a 4 by 8 dialog-unit rectangle to pixels so the cursor knows how many pixels four
    // horizontal dialog units take in the dialog's font.
    RECT r = {0, 0, 4, 8};
    MapDialogRect(hwnd, &r);
    cp->hwnd = hwnd;
    cp->font = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
    // Guards the division below when the mapping gives no width.
    cp->dlu4inpix = r.right > 0 ? r.right : 1;
    RECT client = {};
    GetClientRect(hwnd, &client);
    // Client width in dialog units, less 3 units of margin on each side and the borders. Example:
    // 400 pixels with 8 pixels per 4 units gives 200, and with no borders 194.
    cp->width = (client.right * 4) / cp->dlu4inpix - 6 - leftborder - rightborder;
    cp->xoff = leftborder;
    cp->ypos = topborder;
    cp->boxystart = 0;
    cp->boxid = 0;
    cp->boxtext = nullptr;
}

HWND create_control_window(LayoutCursor* cp, int x, int y, int w, int h, const char* wclass,
                           DWORD style, DWORD exstyle, const char* text, int id)
{
    // The offset is applied before the null-window check, so a dry run and a real run see the same
    // coordinates.
    x += cp->xoff;
    // A measuring cursor has no window: nothing is created and null is returned, while the callers
    // still move ypos.
    if (!cp->hwnd)
        return nullptr;
    // Coordinates arrive in dialog units and are turned into pixels by the dialog's own font
    // metrics.
    RECT r = {x, y, x + w, y + h};
    MapDialogRect(cp->hwnd, &r);
    // For a child window the menu argument carries the control id, which is how GetDlgItem and the
    // id index find the window later.
    HWND ctl = CreateWindowExA(exstyle, wclass, text, style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, cp->hwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), layout_instance(), nullptr);
    if (!ctl)
        return nullptr;
    // Every control is given the dialog's font; without it a created window would use the system
    // font.
    SendMessageA(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(cp->font), MAKELPARAM(TRUE, 0));
    if (std::strcmp(wclass, "LISTBOX") == 0) {
        // A list box rounds itself down to whole lines (some systems even with
        // LBS_NOINTEGRALHEIGHT at creation); keep the size the layout gave it.
        SetWindowPos(ctl, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                     SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOMOVE | SWP_NOZORDER);
    }
    return ctl;
}

namespace {

const DWORD kChild = WS_CHILD | WS_VISIBLE;

// Returns the x at which the field of a label-and-field row begins, so the field takes percentage
// per cent of the row. Example: width 197 and 40 per cent give 3 + 60 * 200 / 100 = 123; the label
// gets 117 units and the field 77, ending at 200, the row's right edge.
int SplitPoint(int width, int percentage)
{
    return 3 + (100 - percentage) * (width + 3) / 100;
}

// The same split with the field at three quarters: width 197 gives 153, leaving 47 units for the
// button.
int SplitThreeQuarters(int width)
{
    return 3 + 3 * (width + 3) / 4;
}

// A one-line label, 8 units high.
void Label(LayoutCursor* cp, int x, int y, int w, const char* text, int id)
{
    create_control_window(cp, x, y, w, 8, "STATIC", kChild, 0, text, id);
}

// Edit boxes are 12 units high and scroll horizontally when the text is longer than the box.
HWND Edit(LayoutCursor* cp, int x, int y, int w, int id, int password)
{
    DWORD style = kChild | ES_AUTOHSCROLL | WS_TABSTOP | (password ? ES_PASSWORD : 0);
    return create_control_window(cp, x, y, w, 12, "EDIT", style, WS_EX_CLIENTEDGE, "", id);
}

// The 120-unit height is the size of the open list; the closed box takes one row.
void Combo(LayoutCursor* cp, int x, int y, int w, int id)
{
    create_control_window(cp, x, y, w, 120, "COMBOBOX",
                          kChild | CBS_DROPDOWN | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP,
                          WS_EX_CLIENTEDGE, "", id);
}

// A drop-down list takes no typed text, and its open list is 48 units high.
void DropList(LayoutCursor* cp, int x, int y, int w, int id)
{
    create_control_window(cp, x, y, w, 48, "COMBOBOX",
                          kChild | CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_TABSTOP, WS_EX_CLIENTEDGE, "", id);
}

// extra chooses between a default and an ordinary push button.
void PushButton(LayoutCursor* cp, int x, int y, int w, const char* text, int id, DWORD extra)
{
    create_control_window(cp, x, y, w, 14, "BUTTON", kChild | extra | BS_NOTIFY | WS_TABSTOP, 0, text, id);
}

} // namespace

// The caller gives the number of lines, so text must already carry its line breaks; the row
// advances 8 units per line plus a 3-unit gap.
void place_static_text(LayoutCursor* cp, const char* text, int lines, int id)
{
    create_control_window(cp, 3, cp->ypos, cp->width, 8 * lines, "STATIC", kChild | SS_LEFTNOWORDWRAP, 0,
                          text, id);
    cp->ypos += 8 * lines + 3;
}

void place_panel_title(LayoutCursor* cp, const char* title, int id)
{
    // Drawn by its owner; the text is kept as well, for whoever reads the window's text.
    create_control_window(cp, 3, cp->ypos, cp->width, 12, "STATIC", kChild | SS_OWNERDRAW, 0, title, id);
    // 12 units of title and a 3-unit gap.
    cp->ypos += 15;
}

// 8 units of box and a 3-unit gap.
void place_checkbox(LayoutCursor* cp, const char* text, int id)
{
    create_control_window(cp, 3, cp->ypos, cp->width, 8, "BUTTON",
                          kChild | BS_AUTOCHECKBOX | BS_NOTIFY | WS_TABSTOP, 0, text, id);
    cp->ypos += 11;
}

// Buttons take the full width of the cursor and advance 17 units: 14 of button and 3 of gap.
void place_button(LayoutCursor* cp, const char* text, int id, int isdefault)
{
    // The dialog is told its default button id before the button exists; a dry run sends nothing.
    if (isdefault && cp->hwnd)
        SendMessageA(cp->hwnd, DM_SETDEFID, id, 0);
    PushButton(cp, 3, cp->ypos, cp->width, text, id, isdefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    cp->ypos += 17;
}

// Lays buttons out row by row, ncolumns to a row, under an optional label.
void place_radio_group(LayoutCursor* cp, const char* label, int labelid, int ncolumns,
                       const RadioPlace* buttons, int nbuttons)
{
    if (label) {
        Label(cp, 3, cp->ypos, cp->width, label, labelid);
        cp->ypos += 9;
    }
    int column = 0;
    for (int i = 0; i < nbuttons; ++i) {
        // A new row begins only when the next button exists, so the last row's height is added
        // once, after the loop.
        if (column == ncolumns) {
            // Rows in a single column sit 9 units apart, rows of several columns 11.
            cp->ypos += ncolumns == 1 ? 8 + 1 : 8 + 3;
            column = 0;
        }
        // Each column takes an equal share of width plus the 3-unit gap. Example: width 197 and 2
        // columns put column 0 at 3 with width 97 and column 1 at 103.
        int left = 3 + column * (cp->width + 3) / ncolumns;
        int width = (column + 1) * (cp->width + 3) / ncolumns - left;
        // The last button stretches to cp->width from its left edge, past its column, which gives
        // a long final label room.
        if (i == nbuttons - 1)
            width = cp->width - left;
        // WS_GROUP on the first button only marks the start of the group, so arrow keys move
        // within these buttons.
        DWORD style = kChild | BS_AUTORADIOBUTTON | BS_NOTIFY | WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
        create_control_window(cp, left, cp->ypos, width, 8, "BUTTON", style, 0, buttons[i].text, buttons[i].id);
        ++column;
    }
    cp->ypos += 11;
}

// Label on one row and edit box on the next, taking 24 units in all.
void place_edit_row(LayoutCursor* cp, int password, const char* label, int labelid, int editid, int)
{
    Label(cp, 3, cp->ypos, cp->width, label, labelid);
    Edit(cp, 3, cp->ypos + 9, cp->width, editid, password);
    cp->ypos += 24;
}

void place_label_and_edit(LayoutCursor* cp, const char* label, int labelid, int editid, int percentage,
                          int password)
{
    // The label starts 2 units lower than the field so its text lines up with the field's text.
    int r = SplitPoint(cp->width, percentage);
    Label(cp, 3, cp->ypos + 2, r - 6, label, labelid);
    Edit(cp, r, cp->ypos, cp->width + 3 - r, editid, password);
    cp->ypos += 15;
}

void place_combo_full(LayoutCursor* cp, const char* label, int labelid, int comboid)
{
    Label(cp, 3, cp->ypos, cp->width, label, labelid);
    Combo(cp, 3, cp->ypos + 9, cp->width, comboid);
    cp->ypos += 24;
}

void place_label_and_combo(LayoutCursor* cp, const char* label, int labelid, int comboid, int percentage)
{
    int r = SplitPoint(cp->width, percentage);
    Label(cp, 3, cp->ypos + 2, r - 6, label, labelid);
    Combo(cp, r, cp->ypos, cp->width + 3 - r, comboid);
    cp->ypos += 15;
}

void place_droplist_full(LayoutCursor* cp, const char* label, int labelid, int listid)
{
    Label(cp, 3, cp->ypos, cp->width, label, labelid);
    // Label and list advance 8 and 15 units, 23 in all, one less than the label-above combo row.
    cp->ypos += 8;
    DropList(cp, 3, cp->ypos, cp->width, listid);
    cp->ypos += 15;
}

void place_label_and_droplist(LayoutCursor* cp, const char* label, int labelid, int listid, int percentage)
{
    int r = SplitPoint(cp->width, percentage);
    Label(cp, 3, cp->ypos + 2, r - 6, label, labelid);
    DropList(cp, r, cp->ypos, cp->width + 3 - r, listid);
    cp->ypos += 15;
}

// lines sets the list height in 8-unit text lines, plus 3 for its border.
void place_listbox(LayoutCursor* cp, const char* label, int labelid, int listid, int lines, int multiple)
{
    if (label) {
        Label(cp, 3, cp->ypos, cp->width, label, labelid);
        cp->ypos += 9;
    }
    // LBS_NOINTEGRALHEIGHT keeps the height asked for instead of rounding down to whole lines;
    // create_control_window resizes list boxes once more for the same reason.
    DWORD style = kChild | LBS_NOTIFY | LBS_HASSTRINGS | LBS_USETABSTOPS | WS_VSCROLL | WS_TABSTOP |
                  LBS_NOINTEGRALHEIGHT | (multiple ? LBS_MULTIPLESEL : 0);
    create_control_window(cp, 3, cp->ypos, cp->width, 8 * lines + 3, "LISTBOX", style, WS_EX_CLIENTEDGE, "",
                          listid);
    // 3 more units than the list's height leave the gap before the next row.
    cp->ypos += 8 * lines + 6;
}

void place_edit_and_button(LayoutCursor* cp, const char* label, int labelid, int editid,
                           const char* buttontext, int buttonid)
{
    Label(cp, 3, cp->ypos, cp->width, label, labelid);
    cp->ypos += 9;
    int r = SplitThreeQuarters(cp->width);
    Edit(cp, 3, cp->ypos + 1, r - 6, editid, 0);
    PushButton(cp, r, cp->ypos, cp->width + 3 - r, buttontext, buttonid, BS_PUSHBUTTON);
    cp->ypos += 17;
}

void place_label_and_button(LayoutCursor* cp, const char* label, int labelid, const char* buttontext,
                            int buttonid)
{
    int r = SplitThreeQuarters(cp->width);
    Label(cp, 3, cp->ypos + 3, r - 6, label, labelid);
    PushButton(cp, r, cp->ypos, cp->width + 3 - r, buttontext, buttonid, BS_PUSHBUTTON);
    cp->ypos += 17;
}

// Lays out a reorderable list in the middle column with Up and Down buttons on the right, and
// records the three ids in state.
void place_draglist(LayoutCursor* cp, DragListState* state, int lines, const char* label, int labelid,
                    int listid, int upbid, int dnbid)
{
    state->listid = listid;
    state->upbid = upbid;
    state->dnbid = dnbid;
    if (label) {
        Label(cp, 3, cp->ypos, cp->width, label, labelid);
        cp->ypos += 9;
    }
    // The row is at least 31 units high, two 14-unit buttons 17 apart, and the buttons are centred
    // beside a taller list. Example: 5 lines give a list of 43 and buttons starting 6 units down.
    int listheight = 8 * lines + 3;
    int totalheight = listheight > 31 ? listheight : 31;
    int buttonpos = listheight > 31 ? (listheight - 31) / 2 : 0;
    // Three columns of 5, 75 and 20 per cent, as a column split computes them.
    const int percents[3] = {5, 75, 20};
    int lx[3], widths[3];
    int sum = 0;
    for (int i = 0; i < 3; ++i) {
        // Example: width 197 gives x positions 0, 10 and 160 and widths 7, 147 and 37; the first
        // column stays empty.
        lx[i] = sum * (cp->width + 3) / 100;
        int rx = (sum + percents[i]) * (cp->width + 3) / 100;
        widths[i] = rx - lx[i] - 3;
        sum += percents[i];
    }
    HWND list = create_control_window(cp, 3 + lx[1], cp->ypos, widths[1], listheight, "LISTBOX",
                                      kChild | LBS_HASSTRINGS | LBS_USETABSTOPS | WS_VSCROLL | WS_TABSTOP |
                                          LBS_NOINTEGRALHEIGHT,
                                      WS_EX_CLIENTEDGE, "", listid);
    // MakeDragList lets the user drag items within the list; it is only called when the list
    // window exists.
    if (list)
        MakeDragList(list);
    // The & marks make u and d the buttons' shortcut letters, which PlaceControl claims for the
    // control.
    PushButton(cp, 3 + lx[2], cp->ypos + buttonpos, widths[2], "&Up", upbid, BS_PUSHBUTTON);
    PushButton(cp, 3 + lx[2], cp->ypos + buttonpos + 17, widths[2], "&Down", dnbid, BS_PUSHBUTTON);
    cp->ypos += totalheight + 3;
}

// Opens a group box: its contents are indented 7 units on each side, and the box itself is drawn
// by end_box once its height is known.
void begin_box(LayoutCursor* cp, const char* caption, int id)
{
    cp->boxystart = cp->ypos;
    // Without a caption the frame starts 4 units higher, and the contents begin 4 units below
    // where the cursor was; a caption adds 8 units for the caption line.
    if (!caption)
        cp->boxystart -= 4;
    else
        cp->ypos += 8;
    cp->ypos += 4;
    cp->width -= 14;
    cp->xoff += 7;
    cp->boxid = id;
    cp->boxtext = caption;
}

// Must follow the matching begin_box on the same cursor, since it undoes that call's indent.
void end_box(LayoutCursor* cp)
{
    cp->xoff -= 7;
    cp->width += 14;
    cp->ypos += 1;
    // The frame runs from the saved start to just below the contents, so its height comes from how
    // far the contents moved ypos.
    create_control_window(cp, 3, cp->boxystart, cp->width, cp->ypos - cp->boxystart, "BUTTON",
                          kChild | BS_GROUPBOX, 0, cp->boxtext ? cp->boxtext : "", cp->boxid);
    cp->ypos += 4;
}

// ---- texts ----

std::unique_ptr<char[]> escape_label(const char* text, char shortcut)
{
    // Returns a copy of text in which each & is doubled, so it shows as itself, and the first
    // character matching shortcut, in either case, gets an & before it so it is underlined.
    // Example: "A&B" with shortcut 'b' becomes "A&&&B". A null text gives null, a zero shortcut
    // marks nothing, and 2n + 2 bytes cover the worst case of every character doubled.
    if (!text)
        return nullptr;
    std::size_t n = std::strlen(text);
    std::unique_ptr<char[]> out(new char[2 * n + 2]);
    char* p = out.get();
    int want = shortcut ? std::tolower(static_cast<unsigned char>(shortcut)) : -1;
    for (const char* q = text; *q; ++q) {
        if (*q == '&') {
            *p++ = '&';
        } else if (want >= 0 && std::tolower(static_cast<unsigned char>(*q)) == want) {
            *p++ = '&';
            want = -1;
        }
        *p++ = *q;
    }
    *p = '\0';
    return out;
}

// Breaks text into lines that fit the cursor's width in the cursor's font, inserting newlines, and
// reports the line count through lines; text must not be null.
std::string wrap_static_text(LayoutCursor* cp, HWND hwnd, const char* text, int* lines)
{
    // The width is in dialog units and is mapped to pixels because text extents are measured in
    // pixels.
    RECT r = {0, 0, cp->width, 8};
    MapDialogRect(hwnd, &r);
    int width = r.right;
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, cp->font);
    std::string out;
    int nlines = 1;
    const char* p = text;
    while (*p) {
        int fit = 0;
        SIZE size = {};
        int len = static_cast<int>(std::strlen(p));
        // When the rest fits, or the measurement fails, it is appended unwrapped and the loop
        // ends.
        if (!GetTextExtentExPointA(dc, p, len, width, &fit, nullptr, &size) || fit >= len) {
            out += p;
            break;
        }
        int cut = fit;
        int j = fit;
        // Backs up to the last space at or before the first character that does not fit; with none
        // past the start, the line is cut mid-word at the fit.
        while (j > 0 && !std::isspace(static_cast<unsigned char>(p[j])))
            --j;
        if (j > 0)
            cut = j;
        if (cut <= 0)
            cut = 1;   // not even one character fits: still make progress
        out.append(p, static_cast<std::size_t>(cut));
        out += '\n';
        p += cut;
        // Spaces at the break are dropped so the next line does not start with them; trailing
        // spaces end the text without adding a line.
        while (*p && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        if (*p)
            ++nlines;
        else
            break;
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    *lines = nlines;
    return out;
}

// ---- laying out a set ----

namespace {

// Zero means no shortcut and takes no slot; more than MAX_SHORTCUTS_PER_CTRL letters for one
// control is a panel description error.
void AddShortcut(char* list, int* count, char c)
{
    if (!c)
        return;
    CTRL_ASSERT(*count < MAX_SHORTCUTS_PER_CTRL, "nshortcuts < MAX_SHORTCUTS_PER_CTRL");
    list[(*count)++] = c;
}

// The escaped label as a string, empty when the label is null.
std::string Escaped(const char* text, char shortcut)
{
    auto e = escape_label(text, shortcut);
    return e ? std::string(e.get()) : std::string();
}

// Keeps a missing label missing: the callees get null rather than a pointer to an empty string.
const char* OrNull(const std::string& s, const char* original)
{
    return original ? s.c_str() : nullptr;
}

// Places one control at the cursor; fills the record's ids, letters and private data.
void PlaceControl(LayoutCursor* pos, DialogControl* ctrl, ControlWindows* rec, int base, HWND hwnd)
{
    // Ids are handed out from base: base itself is the label or the only window, the control's own
    // windows follow, and num_ids tells the caller how many were used.
    int nshortcuts = 0;
    char* letters = rec->shortcuts;
    const char* label = ctrl->generic.label.get();
    rec->base_id = base;
    switch (ctrl->generic.type) {
    case CTRL_TEXT: {
        int lines = 1;
        // Only a real window can measure text for wrapping; without one the text is used as given.
        std::string wrapped = hwnd ? wrap_static_text(pos, hwnd, label, &lines) : std::string(label ? label : "");
        // A dry run counts lines from the newlines alone, so it reserves one line plus one per
        // newline.
        if (!hwnd && label) {
            lines = 1;
            for (const char* p = label; *p; ++p)
                lines += *p == '\n';
        }
        // Escaping with no shortcut only doubles the & signs, so static text shows them instead of
        // underlining.
        place_static_text(pos, Escaped(wrapped.c_str(), 0).c_str(), lines, base);
        rec->num_ids = 1;
        break;
    }
    case CTRL_EDITBOX: {
        std::string esc = Escaped(label, ctrl->editbox.shortcut);
        int pct = ctrl->editbox.percentwidth;
        // At 100 per cent the label gets its own row above the field; below 100 it sits to the
        // left, and has_list makes the field a combo box instead of an edit box.
        if (pct == 100 && !ctrl->editbox.has_list)
            place_edit_row(pos, ctrl->editbox.password, OrNull(esc, label), base, base + 1, 100);
        else if (pct == 100)
            place_combo_full(pos, OrNull(esc, label), base, base + 1);
        else if (ctrl->editbox.has_list)
            place_label_and_combo(pos, OrNull(esc, label), base, base + 1, pct);
        else
            place_label_and_edit(pos, OrNull(esc, label), base, base + 1, pct, ctrl->editbox.password);
        AddShortcut(letters, &nshortcuts, ctrl->editbox.shortcut);
        rec->num_ids = 2;
        break;
    }
    case CTRL_RADIO: {
        std::string esc = Escaped(label, ctrl->radio.shortcut);
        AddShortcut(letters, &nshortcuts, ctrl->radio.shortcut);
        std::vector<std::string> texts;
        std::vector<RadioPlace> buttons;
        // Per-button letters exist only when the group has no shortcut of its own, so buttons then
        // take their own letters.
        bool own = !ctrl->radio.shortcuts.empty();
        for (int i = 0; i < ctrl->radio.nbuttons; ++i) {
            char sc = own ? ctrl->radio.shortcuts[i] : 0;
            texts.push_back(Escaped(ctrl->radio.buttons[i].get(), sc));
            AddShortcut(letters, &nshortcuts, sc);
        }
        // The pointers are taken only after every string is built, because growing the texts
        // vector could move the strings and leave earlier c_str pointers dangling.
        for (int i = 0; i < ctrl->radio.nbuttons; ++i)
            buttons.push_back({texts[i].c_str(), base + 1 + i});
        place_radio_group(pos, OrNull(esc, label), base, ctrl->radio.ncolumns, buttons.data(),
                          static_cast<int>(buttons.size()));
        rec->num_ids = ctrl->radio.nbuttons + 1;
        break;
    }
    case CTRL_CHECKBOX:
        place_checkbox(pos, Escaped(label, ctrl->checkbox.shortcut).c_str(), base);
        AddShortcut(letters, &nshortcuts, ctrl->checkbox.shortcut);
        rec->num_ids = 1;
        break;
    case CTRL_BUTTON: {
        // A cancel button takes IDCANCEL, so the dialog's cancel handling reaches it, and its
        // record starts there instead of at base.
        int id = ctrl->button.iscancel ? IDCANCEL : base;
        place_button(pos, Escaped(label, ctrl->button.shortcut).c_str(), id, ctrl->button.isdefault);
        AddShortcut(letters, &nshortcuts, ctrl->button.shortcut);
        rec->base_id = id;
        rec->num_ids = 1;
        break;
    }
    case CTRL_LISTBOX: {
        std::string esc = Escaped(label, ctrl->listbox.shortcut);
        AddShortcut(letters, &nshortcuts, ctrl->listbox.shortcut);
        // A drag list uses four ids: label, list, Up and Down.
        if (ctrl->listbox.draglist) {
            rec->drag = std::make_unique<DragListState>();
            *rec->drag = {};
            place_draglist(pos, rec->drag.get(), ctrl->listbox.height, OrNull(esc, label), base, base + 1,
                           base + 2, base + 3);
            // These match the & marks in the Up and Down texts set by place_draglist.
            AddShortcut(letters, &nshortcuts, 'u');
            AddShortcut(letters, &nshortcuts, 'd');
            rec->num_ids = 4;
        } else if (ctrl->listbox.height == 0 && ctrl->listbox.percentwidth == 100) {
            place_droplist_full(pos, OrNull(esc, label), base, base + 1);
            rec->num_ids = 2;
        } else if (ctrl->listbox.height == 0) {
            place_label_and_droplist(pos, OrNull(esc, label), base, base + 1, ctrl->listbox.percentwidth);
            rec->num_ids = 2;
        } else {
            place_listbox(pos, OrNull(esc, label), base, base + 1, ctrl->listbox.height, ctrl->listbox.multisel);
            rec->num_ids = 2;
        }
        break;
    }
    case CTRL_FILESELECT:
        // Three ids: label, path field and the Browse button, whose w letter is claimed below.
        place_edit_and_button(pos, Escaped(label, ctrl->fileselect.shortcut).c_str(), base, base + 1,
                              "Bro&wse...", base + 2);
        AddShortcut(letters, &nshortcuts, ctrl->fileselect.shortcut);
        AddShortcut(letters, &nshortcuts, 'w');
        rec->num_ids = 3;
        break;
    case CTRL_FONTSELECT:
        place_static_text(pos, Escaped(label, ctrl->fontselect.shortcut).c_str(), 1, base);
        // The second row is an empty label at base + 1 beside the button at base + 2.
        place_label_and_button(pos, "", base + 1, "Change...", base + 2);
        AddShortcut(letters, &nshortcuts, ctrl->fontselect.shortcut);
        // A fresh zeroed font value is kept in the record for this control.
        rec->font = std::make_unique<FontSpec>();
        *rec->font = {};
        rec->num_ids = 3;
        break;
    default:
        // Columns and tab-delay entries are handled by layout_control_set and never get here, so
        // any other type stops the program.
        ctrl_assert_failed("Can't happen");
    }
}

// Sets tab stops in the list so tab-separated item text lines up in columns of the given
// percentages; nothing happens with no columns or no window.
void SetListTabStops(LayoutCursor* cp, DialogControl* ctrl, int listid)
{
    int n = ctrl->listbox.ncols;
    if (n <= 0 || !cp->hwnd)
        return;
    std::vector<int> stops;
    // The list's width is the cursor width scaled by percentwidth, and each stop scales that by
    // the running percentage sum, hence the division by 10000. Example: width 197, 100 per cent
    // and columns of 50 and 50 give one stop at 19700 * 50 / 10000 = 98.
    int w = cp->width * ctrl->listbox.percentwidth;
    int sum = 0;
    for (int k = 0; k < n - 1; ++k) {
        sum += ctrl->listbox.percentages[k];
        stops.push_back(w * sum / 10000);
    }
    SendDlgItemMessageA(cp->hwnd, listid, LB_SETTABSTOPS, stops.size(),
                        reinterpret_cast<LPARAM>(stops.data()));
}

} // namespace

// Lays out one set at the cursor, taking window ids from *id and writing back the next free id;
// records go into index and letters into dp.
void layout_control_set(DialogState* dp, ControlWindowIndex* index, LayoutCursor* cp, ControlSet* s, int* id)
{
    int base = *id;
    bool boxed = false;
    const char* boxname = s->boxname.get();
    // A non-empty box name puts the set inside a group box captioned by its title, and the frame
    // takes one id.
    if (boxname && *boxname) {
        auto* rec = new ControlWindows;
        rec->base_id = base;
        rec->num_ids = 1;
        control_index_add(index, rec);
        begin_box(cp, s->boxtitle.get(), base);
        boxed = true;
        ++base;
    } else if (!boxname && s->boxtitle.get()) {
        auto* rec = new ControlWindows;
        rec->base_id = base;
        rec->num_ids = 1;
        rec->title = s->boxtitle.get();
        control_index_add(index, rec);
        place_panel_title(cp, s->boxtitle.get(), base);
        ++base;
    }

    // Each column keeps its own cursor, so controls in different columns grow downwards
    // independently.
    LayoutCursor columns[LAYOUT_MAX_COLUMNS];
    int ncols = 1;
    columns[0] = *cp;
    struct Delayed {
        DialogControl* ctrl;
        LayoutCursor pos;
    } tabdelays[LAYOUT_MAX_TABDELAYS];
    int ntabdelays = 0;

    for (auto& owned : s->ctrls) {
        DialogControl* ctrl = owned.get();
        // A columns entry either splits a single column or returns to one column; the assert
        // forbids splitting again while already split.
        if (ctrl->generic.type == CTRL_COLUMNS) {
            CTRL_ASSERT((ctrl->columns.ncols == 1) ^ (ncols == 1), "(ctrl->columns.ncols == 1) ^ (ncols == 1)");
            if (ncols == 1) {
                ncols = ctrl->columns.ncols;
                CTRL_ASSERT(ncols <= LAYOUT_MAX_COLUMNS, "ncols <= lenof(columns)");
                int sum = 0;
                int x0 = columns[0].xoff, w0 = columns[0].width;
                // Each column takes its percentage of width plus gap. Example: xoff 0, width 197
                // and {50, 50} give columns at 0 and 100, each 97 wide.
                for (int i = 0; i < ncols; ++i) {
                    columns[i] = columns[0];
                    int p = ctrl->columns.percentages[i];
                    int lx = x0 + sum * (w0 + 3) / 100;
                    int rx = x0 + (sum + p) * (w0 + 3) / 100;
                    columns[i].xoff = lx;
                    columns[i].width = rx - lx - 3;
                    sum += p;
                }
            } else {
                // Going back to one column restarts below the lowest of the columns, at the set's
                // full width.
                int maxy = 0;
                for (int i = 0; i < ncols; ++i)
                    maxy = std::max(maxy, columns[i].ypos);
                ncols = 1;
                // *cp is not moved inside the loop, so its offset and width are still the set's
                // full row.
                columns[0] = *cp;
                columns[0].ypos = maxy;
            }
            continue;
        }

        LayoutCursor pos;
        int colstart = 0, colspan = 1;
        bool fromDelay = false;
        if (ctrl->generic.type == CTRL_TABDELAY) {
            CTRL_ASSERT(!ctrl->generic.tabdelay, "!ctrl->generic.tabdelay");
            DialogControl* target = ctrl->tabdelay.ctrl;
            int i = 0;
            while (i < ntabdelays && tabdelays[i].ctrl != target)
                ++i;
            CTRL_ASSERT(i < ntabdelays, "i < ntabdelays");
            ctrl = target;
            pos = tabdelays[i].pos;
            fromDelay = true;
        } else {
            // Decodes ctrl_column's packing: low 16 bits the first column, high 16 bits the span
            // less one.
            colstart = ctrl->generic.column & 0xFFFF;
            colspan = ((ctrl->generic.column >> 16) & 0xFFFF) + 1;
            int last = colstart + colspan - 1;
            pos = columns[colstart];
            // A spanning control runs from the left edge of its first column to the right edge of
            // its last. Example: with the columns above, a span of 2 from column 0 is 97 + 100 =
            // 197 wide.
            pos.width = columns[last].width + (columns[last].xoff - columns[colstart].xoff);
            // It starts below whatever is already in any column it covers.
            for (int i = colstart; i <= last; ++i)
                pos.ypos = std::max(pos.ypos, columns[i].ypos);
            // A tab-delayed control has its place kept but is not created yet: its windows come
            // later, when its tab-delay entry is reached, so it follows that entry in creation
            // order, the order dialog keyboard navigation takes.
            if (ctrl->generic.tabdelay) {
                CTRL_ASSERT(ntabdelays < LAYOUT_MAX_TABDELAYS, "ntabdelays < lenof(tabdelays)");
                tabdelays[ntabdelays++] = {ctrl, pos};
                // A dry run with no window measures the control's height without creating
                // anything, and the columns it covers move down by that much.
                LayoutCursor dry = pos;
                dry.hwnd = nullptr;
                ControlWindows scratch;
                // The scratch record takes the dry run's ids and letters and is thrown away, so it
                // claims no ids and no letters.
                PlaceControl(&dry, ctrl, &scratch, base, nullptr);
                // Every covered column moves down to the same line, so the next control in any of
                // them starts below this one.
                for (int i = colstart; i <= last; ++i)
                    columns[i].ypos = dry.ypos;
                continue;
            }
        }

        auto rec = std::make_unique<ControlWindows>();
        rec->ctrl = ctrl;
        PlaceControl(&pos, ctrl, rec.get(), base, cp->hwnd);
        // Tab stops need the list window and are set right after it is created; drag lists keep
        // their default stops.
        if (ctrl->generic.type == CTRL_LISTBOX && !ctrl->listbox.draglist)
            SetListTabStops(cp, ctrl, base + 1);
        // A cancel button's windows sit at IDCANCEL and use none of the running range, so base
        // does not move for it.
        bool fixedId = ctrl->generic.type == CTRL_BUTTON && ctrl->button.iscancel;
        int nids = rec->num_ids;
        // From here the index owns the record and deletes it in control_index_clear or
        // layout_destroy_controls.
        ControlWindows* placed = rec.release();
        control_index_add(index, placed);
        // A letter already used elsewhere on the dialog stops the program here.
        shortcuts_claim(dp, placed);
        if (!fixedId)
            base += nids;
        // A delayed control was given its space when its place was kept, so the columns are not
        // moved a second time.
        if (!fromDelay) {
            for (int i = colstart; i < colstart + colspan; ++i)
                columns[i].ypos = pos.ypos;
        }
    }

    // The set ends below its lowest column, and any frame is closed only after that, so it
    // encloses every column.
    for (int i = 0; i < ncols; ++i)
        cp->ypos = std::max(cp->ypos, columns[i].ypos);
    *id = base;
    if (boxed)
        end_box(cp);
}

// Removes every record in id order: destroys its windows, frees its letters and deletes it.
void layout_destroy_controls(DialogState* dp, ControlWindowIndex* index)
{
    // Each pass takes whichever record is now first by id; the loop stops when the index is empty.
    while (ControlWindows* c = control_index_at(index, 0)) {
        // Every id in the record's range is looked up, including the label and any buttons; ids
        // with no window, or a state with no dialog window, are skipped.
        for (int id = c->base_id; id < c->base_id + c->num_ids; ++id) {
            if (HWND w = dp->hwnd ? GetDlgItem(dp->hwnd, id) : nullptr)
                DestroyWindow(w);
        }
        // The letters are freed before the record is deleted, so a later layout can claim them
        // again.
        shortcuts_release(dp, c);
        control_index_remove(index, c);
        delete c;
    }
}
