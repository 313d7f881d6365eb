#pragma once
// Turns the control sets of one panel into child windows of a dialog, in dialog units, and keeps
// the per-dialog state through which the controls' handlers reach their windows: which window ids
// each control holds, the shortcut letters in use, the focus, private data and the dialog's end.

#include "manager/telnet/config/ControlBox.h"
#include "manager/telnet/core/SessionConfig.h"
#include "manager/telnet/core/Tree234.h"

#include <windows.h>

#include <map>
#include <memory>
#include <string>

enum {
    MAX_SHORTCUTS_PER_CTRL = 16,
    DIALOG_MAX_INDEXES = 8,
    LAYOUT_MAX_COLUMNS = 16,
    LAYOUT_MAX_TABDELAYS = 16,
};

// Where the next control goes, in dialog units.
struct LayoutCursor {
    HWND hwnd = nullptr;      // none: lay out without creating windows
    HFONT font = nullptr;
    int dlu4inpix = 0;        // pixels per 4 horizontal dialog units
    int ypos = 0;
    int width = 0;
    int xoff = 0;
    int boxystart = 0;
    int boxid = 0;
    const char* boxtext = nullptr;
};

struct DragListState {
    int listid;
    int upbid;
    int dnbid;
    int srcitem;
    int dummyitem;
    int dragging;
};

// The windows of one placed control (or of a group box or panel title, without control).
struct ControlWindows {
    DialogControl* ctrl = nullptr;
    int base_id = 0;
    int num_ids = 0;
    char shortcuts[MAX_SHORTCUTS_PER_CTRL] = {};
    // Private data, owned with the record: the panel title's text, a drag list's state or a font
    // selector's font.
    std::string title;
    std::unique_ptr<DragListState> drag;
    std::unique_ptr<FontSpec> font;
};

struct ControlWindowIndex {
    tree234* byctrl = nullptr;
    tree234* byid = nullptr;
};

struct ControlPrivateData {
    void* data = nullptr;
    bool needs_free = false;
};

struct DialogState {
    HWND hwnd = nullptr;
    ControlWindowIndex* controltrees[DIALOG_MAX_INDEXES] = {};
    int nctrltrees = 0;
    std::string wintitle;
    std::string errtitle;
    void* data = nullptr;              // the record the handlers edit
    DialogControl* focused = nullptr;
    DialogControl* lastfocused = nullptr;
    unsigned char shortcuts[128] = {};
    int coloursel_wanted = 0;
    struct {
        unsigned char r, g, b;
        int ok;
    } coloursel_result = {};
    std::map<DialogControl*, ControlPrivateData> privdata;
    int ended = 0;
    int endresult = 0;
    // Set while handlers show the record: the notices a control raises for a text set by the
    // program are not the user's edits.
    int refreshing = 0;
};

void dialog_state_init(DialogState* dp);
void dialog_state_add_index(DialogState* dp, ControlWindowIndex* index);
void dialog_state_clear(DialogState* dp);

void control_index_init(ControlWindowIndex* index);
void control_index_clear(ControlWindowIndex* index);
void control_index_add(ControlWindowIndex* index, ControlWindows* c);
void control_index_remove(ControlWindowIndex* index, ControlWindows* c);
ControlWindows* control_index_find_control(ControlWindowIndex* index, DialogControl* ctrl);
ControlWindows* control_index_find_id(ControlWindowIndex* index, int id);
ControlWindows* control_index_at(ControlWindowIndex* index, int position);

void shortcuts_claim(DialogState* dp, ControlWindows* c);
void shortcuts_release(DialogState* dp, ControlWindows* c);

void cursor_init(LayoutCursor* cp, HWND hwnd, int leftborder, int rightborder, int topborder);
HWND create_control_window(LayoutCursor* cp, int x, int y, int w, int h, const char* wclass,
                           DWORD style, DWORD exstyle, const char* text, int id);

void place_static_text(LayoutCursor* cp, const char* text, int lines, int id);
void place_panel_title(LayoutCursor* cp, const char* title, int id);
void place_checkbox(LayoutCursor* cp, const char* text, int id);
void place_button(LayoutCursor* cp, const char* text, int id, int isdefault);
struct RadioPlace {
    const char* text;
    int id;
};
void place_radio_group(LayoutCursor* cp, const char* label, int labelid, int ncolumns,
                       const RadioPlace* buttons, int nbuttons);
void place_edit_row(LayoutCursor* cp, int password, const char* label, int labelid, int editid, int percentage);
void place_label_and_edit(LayoutCursor* cp, const char* label, int labelid, int editid, int percentage,
                          int password);
void place_combo_full(LayoutCursor* cp, const char* label, int labelid, int comboid);
void place_label_and_combo(LayoutCursor* cp, const char* label, int labelid, int comboid, int percentage);
void place_droplist_full(LayoutCursor* cp, const char* label, int labelid, int listid);
void place_label_and_droplist(LayoutCursor* cp, const char* label, int labelid, int listid, int percentage);
void place_listbox(LayoutCursor* cp, const char* label, int labelid, int listid, int lines, int multiple);
void place_edit_and_button(LayoutCursor* cp, const char* label, int labelid, int editid,
                           const char* buttontext, int buttonid);
void place_label_and_button(LayoutCursor* cp, const char* label, int labelid, const char* buttontext,
                            int buttonid);
void place_draglist(LayoutCursor* cp, DragListState* state, int lines, const char* label, int labelid,
                    int listid, int upbid, int dnbid);
void begin_box(LayoutCursor* cp, const char* caption, int id);
void end_box(LayoutCursor* cp);

// The text with "&" before the first occurrence of the shortcut (either case) and every other "&"
// doubled; null for a null text.
std::unique_ptr<char[]> escape_label(const char* text, char shortcut);
// The text broken into lines that fit the cursor's width in the dialog's font.
std::string wrap_static_text(LayoutCursor* cp, HWND hwnd, const char* text, int* lines);

void layout_control_set(DialogState* dp, ControlWindowIndex* index, LayoutCursor* cp, ControlSet* s, int* id);
// Destroys the windows of every control in the index, frees their letters and records: what a
// change of panel does before it lays out the next one.
void layout_destroy_controls(DialogState* dp, ControlWindowIndex* index);

// The program's instance, owner of every window made here.
HINSTANCE layout_instance();
