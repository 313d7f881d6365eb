/*
 * Carries out the operations that a control's handler calls on its dialog, and routes the dialog's
 * window notices back to those handlers. Each operation finds the control's ControlWindows record
 * by searching the dialog's indexes in order, checks its type with CTRL_ASSERT, and addresses its
 * child windows as offsets from base_id, whose meaning depends on the type. layout_handle_message
 * turns WM_COMMAND, WM_DRAWITEM and drag-list notices into focus tracking and value-change, action
 * or selection events; it runs the file and font choosers itself, and the colour chooser only
 * after a handler has asked for it through dlg_colour_chooser_start. The chooser hooks, help file
 * and custom colours are process-wide, the last two guarded by critical sections made on first
 * use. Refresh raises dp->refreshing so that edit notices caused by text the program sets are
 * dropped.
 */
#include "manager/telnet/config/DialogControlOps.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// When set, each hook replaces the matching common dialog and gets the same structure; null means
// GetOpenFileNameA/GetSaveFileNameA, ChooseFontA or ChooseColorA is called instead.
FileChooserHook g_fileHook = nullptr;
FontChooserHook g_fontHook = nullptr;
ColourChooserHook g_colourHook = nullptr;

// Shared by every session's dialogs: the colour chooser's custom colours, kept for the process.
COLORREF g_customColours[16] = {};

// A process-wide critical section, made on first use and kept for the process.
struct OwnedSection {
    CRITICAL_SECTION cs;
    // Paired with the destructor, so a section lives exactly as long as the static that holds it.
    OwnedSection() { InitializeCriticalSection(&cs); }
    ~OwnedSection() { DeleteCriticalSection(&cs); }
};

// Enters in the constructor and leaves in the destructor, so every return path leaves the section;
// copying is deleted so one hold cannot leave it twice.
class SectionLock {
public:
    explicit SectionLock(CRITICAL_SECTION& cs) : m_cs(cs) { EnterCriticalSection(&m_cs); }
    ~SectionLock() { LeaveCriticalSection(&m_cs); }
    SectionLock(const SectionLock&) = delete;
    SectionLock& operator=(const SectionLock&) = delete;

private:
    CRITICAL_SECTION& m_cs;
};

// The section is a function-local static: C++ builds it once on the first call even with
// concurrent callers, and deletes it at process exit.
CRITICAL_SECTION& CustomColoursSection()
{
    static OwnedSection owned;
    return owned.cs;
}

// Every session's thread sets the help file when it starts while others read it.
std::string g_helpFile;
// Chooses HELP_FINDER over HELP_CONTENTS in dlg_open_help; read and written only while HelpSection
// is held.
bool g_helpContents = false;

CRITICAL_SECTION& HelpSection()
{
    static OwnedSection owned;
    return owned.cs;
}

// Searches the indexes in the order they were added and returns the first hit, so a control in two
// indexes resolves to the earlier one; null when no index holds it.
ControlWindows* FindControl(DialogState* dp, DialogControl* ctrl)
{
    for (int i = 0; i < dp->nctrltrees; ++i) {
        if (ControlWindows* c = control_index_find_control(dp->controltrees[i], ctrl))
            return c;
    }
    return nullptr;
}

// Same search by window id; the first index that knows the id wins.
ControlWindows* FindId(DialogState* dp, int id)
{
    for (int i = 0; i < dp->nctrltrees; ++i) {
        if (ControlWindows* c = control_index_find_id(dp->controltrees[i], id))
            return c;
    }
    return nullptr;
}

// The text passed to CTRL_ASSERT is the checked condition spelled out; a control not found gives a
// null c, which the same assertion covers.
ControlWindows* Expect(DialogState* dp, DialogControl* ctrl, int type, const char* text)
{
    ControlWindows* c = FindControl(dp, ctrl);
    CTRL_ASSERT(c && c->ctrl->generic.type == type, text);
    return c;
}

// A list is either a list-type control or an edit box built with a drop list, and both answer the
// same list operations.
ControlWindows* ExpectList(DialogState* dp, DialogControl* ctrl)
{
    ControlWindows* c = FindControl(dp, ctrl);
    CTRL_ASSERT(c && (c->ctrl->generic.type == CTRL_LISTBOX ||
                      (c->ctrl->generic.type == CTRL_EDITBOX && c->ctrl->editbox.has_list)),
                "c && (c->ctrl->generic.type == CTRL_LISTBOX || (c->ctrl->generic.type == CTRL_EDITBOX && "
                "c->ctrl->editbox.has_list))");
    return c;
}

// A list control of height zero is laid out as a drop-down combo, so this picks between LB_ and
// CB_ messages.
bool UsesListBox(const ControlWindows* c)
{
    return c->ctrl->generic.type == CTRL_LISTBOX && c->ctrl->listbox.height != 0;
}

// The list window is always base_id + 1; for a combo, for example, a call passing LB_ADDSTRING and
// CB_ADDSTRING sends CB_ADDSTRING.
LRESULT ListMessage(DialogState* dp, ControlWindows* c, UINT lbMsg, UINT cbMsg, WPARAM w, LPARAM l)
{
    return SendDlgItemMessageA(dp->hwnd, c->base_id + 1, UsesListBox(c) ? lbMsg : cbMsg, w, l);
}

// Handlers are optional: a null control or handler makes the call do nothing. The handler gets
// dp->data, the record being edited.
void CallHandler(DialogControl* ctrl, DialogState* dp, int event)
{
    if (ctrl && ctrl->generic.handler)
        ctrl->generic.handler(ctrl, dp, dp->data, event);
}

// A refresh shows the record: what the controls report meanwhile is not the user's doing.
void Refresh(DialogControl* ctrl, DialogState* dp)
{
    // A counter rather than a flag, so a handler that refreshes other controls keeps it raised
    // until the outermost refresh returns.
    ++dp->refreshing;
    CallHandler(ctrl, dp, EVENT_REFRESH);
    --dp->refreshing;
}

} // namespace

// Stored without a lock, unlike the help file; passing null for one restores its system dialog.
void dlg_set_chooser_hooks(FileChooserHook file, FontChooserHook font, ColourChooserHook colour)
{
    g_fileHook = file;
    g_fontHook = font;
    g_colourHook = colour;
}

// A null path stores an empty name, which makes dlg_open_help and layout_context_help do nothing.
void dlg_set_help_file(const char* path, bool hasContents)
{
    SectionLock hold(HelpSection());
    g_helpFile = path ? path : "";
    g_helpContents = hasContents;
}

std::string dlg_help_file()
{
    SectionLock hold(HelpSection());
    return g_helpFile;
}

// Copies the name and flag under the lock and calls WinHelpA after releasing it, so the help
// window never runs with the section held. False when no help file is set or WinHelpA fails.
bool dlg_open_help(HWND owner)
{
    bool contents = false;
    std::string file;
    {
        SectionLock hold(HelpSection());
        file = g_helpFile;
        contents = g_helpContents;
    }
    if (file.empty())
        return false;
    return WinHelpA(owner, file.c_str(), contents ? HELP_FINDER : HELP_CONTENTS, 0) != FALSE;
}

// ---- dialog operations ----

static const char kRadioCheck[] = "c && c->ctrl->generic.type == CTRL_RADIO";
// These strings are the assertion messages for the type checks below, written as the conditions
// they test.
static const char kCheckCheck[] = "c && c->ctrl->generic.type == CTRL_CHECKBOX";
static const char kEditCheck[] = "c && c->ctrl->generic.type == CTRL_EDITBOX";
static const char kFileCheck[] = "c && c->ctrl->generic.type == CTRL_FILESELECT";
static const char kFontCheck[] = "c && c->ctrl->generic.type == CTRL_FONTSELECT";

// Radio buttons take ids base_id + 1 to base_id + nbuttons, with the label at base_id. Example:
// base_id 40 and 3 buttons, which = 2 checks 43 and unchecks 41 and 42.
void dlg_radio_select(DialogControl* ctrl, DialogState* dp, int which)
{
    ControlWindows* c = Expect(dp, ctrl, CTRL_RADIO, kRadioCheck);
    int first = c->base_id + 1;
    int last = c->base_id + c->ctrl->radio.nbuttons;
    // Covers -1 too, which is what dlg_radio_selected returns when nothing is checked.
    if (which < 0 || which >= c->ctrl->radio.nbuttons) {
        // A value without a button: none is checked until the user picks one.
        for (int id = first; id <= last; ++id)
            CheckDlgButton(dp->hwnd, id, BST_UNCHECKED);
        return;
    }
    CheckRadioButton(dp->hwnd, first, last, first + which);
}

// Index of the first checked button, or -1 when none is checked.
int dlg_radio_selected(DialogControl* ctrl, DialogState* dp)
{
    ControlWindows* c = Expect(dp, ctrl, CTRL_RADIO, kRadioCheck);
    for (int i = 0; i < c->ctrl->radio.nbuttons; ++i) {
        if (IsDlgButtonChecked(dp->hwnd, c->base_id + 1 + i))
            return i;
    }
    return -1;
}

void dlg_check_set(DialogControl* ctrl, DialogState* dp, int checked)
{
    ControlWindows* c = Expect(dp, ctrl, CTRL_CHECKBOX, kCheckCheck);
    // A checkbox is one window at base_id, its text on the button itself, so no offset is added.
    CheckDlgButton(dp->hwnd, c->base_id, checked ? BST_CHECKED : BST_UNCHECKED);
}

int dlg_check_get(DialogControl* ctrl, DialogState* dp)
{
    ControlWindows* c = Expect(dp, ctrl, CTRL_CHECKBOX, kCheckCheck);
    return IsDlgButtonChecked(dp->hwnd, c->base_id) != 0;
}

void dlg_edit_set_text(DialogControl* ctrl, DialogState* dp, const char* text)
{
    ControlWindows* c = Expect(dp, ctrl, CTRL_EDITBOX, kEditCheck);
    SetDlgItemTextA(dp->hwnd, c->base_id + 1, text);
}

// A length of zero or less leaves the buffer untouched.
void dlg_edit_get_text(DialogControl* ctrl, DialogState* dp, char* buffer, int length)
{
    ControlWindows* c = Expect(dp, ctrl, CTRL_EDITBOX, kEditCheck);
    if (length <= 0)
        return;
    // Cleared first so the buffer holds an empty string if GetDlgItemTextA fails.
    buffer[0] = '\0';
    GetDlgItemTextA(dp->hwnd, c->base_id + 1, buffer, length);
    // Forces a terminator; longer text is cut to length - 1 characters.
    buffer[length - 1] = '\0';
}

void dlg_list_clear(DialogControl* ctrl, DialogState* dp)
{
    ControlWindows* c = ExpectList(dp, ctrl);
    ListMessage(dp, c, LB_RESETCONTENT, CB_RESETCONTENT, 0, 0);
}

void dlg_list_delete(DialogControl* ctrl, DialogState* dp, int index)
{
    ControlWindows* c = ExpectList(dp, ctrl);
    ListMessage(dp, c, LB_DELETESTRING, CB_DELETESTRING, index, 0);
}

void dlg_list_add(DialogControl* ctrl, DialogState* dp, const char* text)
{
    ControlWindows* c = ExpectList(dp, ctrl);
    ListMessage(dp, c, LB_ADDSTRING, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// The id is stored at the index ADDSTRING returned, which in a sorted list need not be the last
// item.
void dlg_list_add_with_id(DialogControl* ctrl, DialogState* dp, const char* text, int id)
{
    ControlWindows* c = ExpectList(dp, ctrl);
    LRESULT index = ListMessage(dp, c, LB_ADDSTRING, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    ListMessage(dp, c, LB_SETITEMDATA, CB_SETITEMDATA, index, id);
}

// Accepts only list-type controls, not edit boxes with a drop list.
int dlg_list_get_id(DialogControl* ctrl, DialogState* dp, int index)
{
    ControlWindows* c = Expect(dp, ctrl, CTRL_LISTBOX, "c && c->ctrl->generic.type == CTRL_LISTBOX");
    return static_cast<int>(ListMessage(dp, c, LB_GETITEMDATA, CB_GETITEMDATA, index, 0));
}

static const char kSingleCheck[] = "c && c->ctrl->generic.type == CTRL_LISTBOX && !c->ctrl->listbox.multisel";

// LB_ERR and CB_ERR are both -1, so one comparison covers list and combo.
int dlg_list_current(DialogControl* ctrl, DialogState* dp)
{
    ControlWindows* c = FindControl(dp, ctrl);
    CTRL_ASSERT(c && c->ctrl->generic.type == CTRL_LISTBOX && !c->ctrl->listbox.multisel, kSingleCheck);
    LRESULT r = ListMessage(dp, c, LB_GETCURSEL, CB_GETCURSEL, 0, 0);
    return r == LB_ERR ? -1 : static_cast<int>(r);
}

// Only a multi-select list box with height has per-item selection, so LB_GETSEL is sent directly;
// its -1 error reads as not selected.
int dlg_list_is_selected(DialogControl* ctrl, DialogState* dp, int index)
{
    ControlWindows* c = FindControl(dp, ctrl);
    CTRL_ASSERT(c && c->ctrl->generic.type == CTRL_LISTBOX && c->ctrl->listbox.multisel &&
                    c->ctrl->listbox.height != 0,
                "c && c->ctrl->generic.type == CTRL_LISTBOX && c->ctrl->listbox.multisel && "
                "c->ctrl->listbox.height != 0");
    LRESULT r = SendDlgItemMessageA(dp->hwnd, c->base_id + 1, LB_GETSEL, index, 0);
    return r > 0;
}

void dlg_list_select(DialogControl* ctrl, DialogState* dp, int index)
{
    ControlWindows* c = FindControl(dp, ctrl);
    CTRL_ASSERT(c && c->ctrl->generic.type == CTRL_LISTBOX && !c->ctrl->listbox.multisel, kSingleCheck);
    ListMessage(dp, c, LB_SETCURSEL, CB_SETCURSEL, index, 0);
}

// fn is taken by value, so terminating its path changes only this copy.
void dlg_file_set(DialogControl* ctrl, DialogState* dp, Filename fn)
{
    ControlWindows* c = Expect(dp, ctrl, CTRL_FILESELECT, kFileCheck);
    fn.path[FILENAME_MAX_PATH - 1] = '\0';
    SetDlgItemTextA(dp->hwnd, c->base_id + 1, fn.path);
}

void dlg_file_get(DialogControl* ctrl, DialogState* dp, Filename* fn)
{
    ControlWindows* c = Expect(dp, ctrl, CTRL_FILESELECT, kFileCheck);
    fn->path[0] = '\0';
    GetDlgItemTextA(dp->hwnd, c->base_id + 1, fn->path, FILENAME_MAX_PATH);
    fn->path[FILENAME_MAX_PATH - 1] = '\0';
}

// font.name may fill its array without a terminator, so it is copied into a zeroed buffer one byte
// longer. Example: bold, height -12 gives "Font: <name>, bold, 12-pixel"; height 10 gives
// "10-point"; height 0 gives "default height".
std::string dlg_font_description(const FontSpec& font)
{
    char name[sizeof font.name + 1] = {};
    std::memcpy(name, font.name, sizeof font.name);
    // The extra 64 bytes hold the fixed words and the number; snprintf truncates anything longer.
    char text[sizeof name + 64];
    const char* bold = font.isBold ? "bold, " : "";
    if (font.height == 0)
        std::snprintf(text, sizeof text, "Font: %s, %sdefault height", name, bold);
    else
        std::snprintf(text, sizeof text, "Font: %s, %s%d-%s", name, bold, std::abs(font.height),
                      font.height < 0 ? "pixel" : "point");
    return text;
}

// The record's font is what dlg_font_get returns and what the font chooser starts from; base_id +
// 1 shows its description.
void dlg_font_set(DialogControl* ctrl, DialogState* dp, FontSpec font)
{
    ControlWindows* c = Expect(dp, ctrl, CTRL_FONTSELECT, kFontCheck);
    *c->font = font;
    SetDlgItemTextA(dp->hwnd, c->base_id + 1, dlg_font_description(font).c_str());
}

void dlg_font_get(DialogControl* ctrl, DialogState* dp, FontSpec* font)
{
    ControlWindows* c = Expect(dp, ctrl, CTRL_FONTSELECT, kFontCheck);
    *font = *c->font;
}

// Turns off drawing while many items are added; any other type, or a control not found, is
// ignored. Pair with dlg_update_end.
void dlg_update_begin(DialogControl* ctrl, DialogState* dp)
{
    ControlWindows* c = FindControl(dp, ctrl);
    if (c && c->ctrl->generic.type == CTRL_LISTBOX)
        SendDlgItemMessageA(dp->hwnd, c->base_id + 1, WM_SETREDRAW, FALSE, 0);
}

// Redraw is turned back on and the list invalidated, so the changes made meanwhile appear at once.
void dlg_update_end(DialogControl* ctrl, DialogState* dp)
{
    ControlWindows* c = FindControl(dp, ctrl);
    if (!c || c->ctrl->generic.type != CTRL_LISTBOX)
        return;
    HWND list = GetDlgItem(dp->hwnd, c->base_id + 1);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// Focus goes to the window the user works in: base_id + 1 for edit, list and file controls, the
// button at base_id + 2 for a font control, base_id for the rest.
void dlg_focus_control(DialogControl* ctrl, DialogState* dp)
{
    ControlWindows* c = FindControl(dp, ctrl);
    if (!c)
        return;
    int id = c->base_id;
    switch (ctrl->generic.type) {
    case CTRL_EDITBOX:
    case CTRL_LISTBOX:
    case CTRL_FILESELECT:
        id = c->base_id + 1;
        break;
    case CTRL_FONTSELECT:
        id = c->base_id + 2;
        break;
    case CTRL_RADIO: {
        // A value without a button leaves none checked: the first takes the focus then.
        int which = dlg_radio_selected(ctrl, dp);
        // Example: nothing checked gives which -1, so focus goes to base_id + 1.
        id = c->base_id + 1 + (which < 0 ? 0 : which);
        break;
    }
    default:
        break;
    }
    SetFocus(GetDlgItem(dp->hwnd, id));
}

// The control is ignored; MessageBeep(0) plays the default sound.
void dlg_alert_beep(DialogControl*, DialogState*)
{
    MessageBeep(0);
}

// Owned by the dialog window, with errtitle as its caption.
void dlg_error_box(DialogState* dp, const char* text)
{
    MessageBoxA(dp->hwnd, text, dp->errtitle.c_str(), MB_OK | MB_ICONERROR);
}

// Only sets the fields; no window is closed in this call.
void dlg_finish(DialogState* dp, int result)
{
    dp->ended = 1;
    dp->endresult = result;
}

// A null control refreshes every control with a handler in every index, in index order; records
// without a control, such as boxes and titles, are skipped.
void dlg_refresh_control(DialogControl* ctrl, DialogState* dp)
{
    if (ctrl) {
        Refresh(ctrl, dp);
        return;
    }
    for (int i = 0; i < dp->nctrltrees; ++i) {
        ControlWindowIndex* index = dp->controltrees[i];
        // control_index_at returns null past the last position, which ends the scan.
        for (int j = 0;; ++j) {
            ControlWindows* c = control_index_at(index, j);
            if (!c)
                break;
            if (c->ctrl && c->ctrl->generic.handler)
                Refresh(c->ctrl, dp);
        }
    }
}

// Only records the request and the starting colour; layout_handle_message runs the chooser once
// the current handler returns, then calls it again with EVENT_CALLBACK. The control is ignored.
void dlg_colour_chooser_start(DialogControl*, DialogState* dp, int r, int g, int b)
{
    dp->coloursel_wanted = 1;
    dp->coloursel_result.r = static_cast<unsigned char>(r);
    dp->coloursel_result.g = static_cast<unsigned char>(g);
    dp->coloursel_result.b = static_cast<unsigned char>(b);
}

// Fills r, g and b and returns 1 only when the last chooser was confirmed; otherwise returns 0 and
// leaves them alone.
int dlg_colour_chooser_result(DialogControl*, DialogState* dp, int* r, int* g, int* b)
{
    if (!dp->coloursel_result.ok)
        return 0;
    *r = dp->coloursel_result.r;
    *g = dp->coloursel_result.g;
    *b = dp->coloursel_result.b;
    return 1;
}

// When ctrl holds the focus, the answer is the control that held it before; otherwise it is the
// one holding it now, possibly null.
DialogControl* dlg_previous_focus(DialogControl* ctrl, DialogState* dp)
{
    return dp->focused == ctrl ? dp->lastfocused : dp->focused;
}

// Null for a control that never had data allocated.
void* dlg_private_get(DialogControl* ctrl, DialogState* dp)
{
    auto it = dp->privdata.find(ctrl);
    return it == dp->privdata.end() ? nullptr : it->second.data;
}

// operator[] makes the entry on first use; a second allocation for the same control fails the
// assertion. Size 0 is raised to 1 so a successful malloc returns a distinct block.
void* dlg_private_alloc(DialogControl* ctrl, DialogState* dp, std::size_t size)
{
    ControlPrivateData& p = dp->privdata[ctrl];
    CTRL_ASSERT(!p.needs_free, "!p->needs_free");
    p.data = std::malloc(size ? size : 1);
    p.needs_free = true;
    return p.data;
}

// ---- drag lists ----

UINT draglist_message()
{
    // Registered once on first call and cached; the system gives the same id for the same string
    // within a session.
    static UINT message = RegisterWindowMessageA(DRAGLISTMSGSTRING);
    return message;
}

// Returns an insertion point: the item under pt, or the one after it when pt is nearer its bottom
// edge. The first call may scroll the list and gives -1 outside it.
int draglist_item_at_point(HWND list, POINT pt, BOOL scroll)
{
    int ret = LBItemFromPt(list, pt, scroll);
    if (ret == -1)
        return ret;
    ret = LBItemFromPt(list, pt, FALSE);
    int updist = 0, downdist = 0;
    // Probes pixel by pixel up and down, up to 4095, until both item edges are found. Example:
    // item 3 on rows 48 to 63, pt.y 60: down edge at 4, up at 13, so 4 is returned.
    for (int i = 1; i < 4096 && (!updist || !downdist); ++i) {
        POINT up = {pt.x, pt.y - i}, down = {pt.x, pt.y + i};
        if (!updist && LBItemFromPt(list, up, FALSE) != ret)
            updist = i;
        if (!downdist && LBItemFromPt(list, down, FALSE) != ret)
            downdist = i;
    }
    return downdist < updist ? ret + 1 : ret;
}

// Moves by deleting and reinserting, carrying the text and item data along, then selects the item
// at its new place.
void draglist_move_item(HWND hwnd, int listid, int from, int to)
{
    HWND list = GetDlgItem(hwnd, listid);
    LRESULT length = SendMessageA(list, LB_GETTEXTLEN, from, 0);
    // LB_ERR for a bad index: nothing is moved.
    if (length < 0)
        return;
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    SendMessageA(list, LB_GETTEXT, from, reinterpret_cast<LPARAM>(text.data()));
    LRESULT data = SendMessageA(list, LB_GETITEMDATA, from, 0);
    // Deselects the source first so no selection mark is left behind in a multi-select list.
    SendMessageA(list, LB_SETSEL, FALSE, from);
    SendMessageA(list, LB_DELETESTRING, from, 0);
    SendMessageA(list, LB_INSERTSTRING, to, reinterpret_cast<LPARAM>(text.data()));
    SendMessageA(list, LB_SETITEMDATA, to, data);
    SendMessageA(list, LB_SETCURSEL, to, 0);
}

// Finds the drag state through the control owning LOWORD(wParam). Bit 1 of the result means the
// message was answered through DWLP_MSGRESULT; bit 2 means the order may have changed. When ids is
// given, it receives the item data of the first count items.
int draglist_handle(DialogState* dp, int* ids, int count, int isDragMessage, HWND hwnd, WPARAM wParam,
                    LPARAM lParam)
{
    ControlWindows* rec = nullptr;
    for (int i = 0; i < dp->nctrltrees && !rec; ++i)
        rec = control_index_find_id(dp->controltrees[i], LOWORD(wParam));
    int ret = 0;
    DragListState* s = rec && rec->drag ? rec->drag.get() : nullptr;
    if (!s)
        return 0;
    HWND list = GetDlgItem(hwnd, s->listid);
    if (isDragMessage) {
        // For drag notices wParam is the list's own id; notices for other windows are left alone.
        if (static_cast<int>(wParam) != s->listid)
            return 0;
        auto* dlm = reinterpret_cast<DRAGLISTINFO*>(lParam);
        switch (dlm->uNotification) {
        case DL_BEGINDRAG:
            // A blank item at the end lets a drop land after the last real item, and its index
            // caps every destination below.
            s->dummyitem = static_cast<int>(SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("")));
            s->srcitem = LBItemFromPt(list, dlm->ptCursor, TRUE);
            s->dragging = 0;
            // Returning TRUE lets the drag begin.
            SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, TRUE);
            ret |= 1;
            break;
        case DL_CANCELDRAG:
            DrawInsert(hwnd, list, -1);
            SendMessageA(list, LB_DELETESTRING, s->dummyitem, 0);
            s->dragging = 0;
            ret |= 1;
            break;
        case DL_DRAGGING: {
            s->dragging = 1;
            int dest = draglist_item_at_point(list, dlm->ptCursor, TRUE);
            if (dest > s->dummyitem)
                dest = s->dummyitem;
            DrawInsert(hwnd, list, dest);
            // The cursor shows a drop is possible only over a valid destination.
            SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, dest >= 0 ? DL_MOVECURSOR : DL_STOPCURSOR);
            ret |= 1;
            break;
        }
        case DL_DROPPED: {
            int dest = -1;
            // A press and release without motion leaves dragging 0, so nothing moves.
            if (s->dragging) {
                dest = draglist_item_at_point(list, dlm->ptCursor, TRUE);
                if (dest > s->dummyitem)
                    dest = s->dummyitem;
                DrawInsert(hwnd, list, -1);
            }
            // The blank item goes before the move so indexes refer to real items only.
            SendMessageA(list, LB_DELETESTRING, s->dummyitem, 0);
            if (s->dragging) {
                s->dragging = 0;
                if (dest >= 0) {
                    // Removing the source shifts later items up one. Example: src 1, dest 4
                    // becomes 3, landing between old items 3 and 4.
                    if (dest > s->srcitem)
                        dest--;
                    draglist_move_item(hwnd, s->listid, s->srcitem, dest);
                }
            }
            ret |= 3;
            break;
        }
        default:
            break;
        }
    } else {
        int id = LOWORD(wParam);
        int code = HIWORD(wParam);
        // The up and down buttons move the selected item one place; at the top or bottom it stays
        // put.
        if ((id == s->upbid || id == s->dnbid) && (code == BN_CLICKED || code == BN_DOUBLECLICKED)) {
            int items = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
            int sel = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
            // No selection: beep, and bit 2 stays clear so no change is reported.
            if (sel == LB_ERR) {
                MessageBeep(0);
            } else {
                if (id == s->upbid && sel > 0)
                    draglist_move_item(hwnd, s->listid, sel, sel - 1);
                else if (id == s->dnbid && sel < items - 1)
                    draglist_move_item(hwnd, s->listid, sel, sel + 1);
                ret |= 2;
            }
        }
    }
    if (ids) {
        for (int i = 0; i < count; ++i)
            ids[i] = static_cast<int>(SendMessageA(list, LB_GETITEMDATA, i, 0));
    }
    return ret;
}

// ---- choosers ----

namespace {

// Starts from the text in the edit at base_id + 1; on confirmation writes the chosen path back and
// raises EVENT_VALCHANGE, while a cancel changes nothing.
void RunFileChooser(DialogState* dp, ControlWindows* c)
{
    DialogControl* ctrl = c->ctrl;
    OPENFILENAMEA of;
    std::memset(&of, 0, sizeof of);
    of.lStructSize = kOpenFileRecordSize;
    of.hwndOwner = dp->hwnd;
    of.lpstrFilter = ctrl->fileselect.filter ? ctrl->fileselect.filter : "All Files (*.*)\0*\0\0\0";
    of.nFilterIndex = 1;
    char filename[FILENAME_MAX_PATH] = {};
    GetDlgItemTextA(dp->hwnd, c->base_id + 1, filename, sizeof filename);
    filename[sizeof filename - 1] = '\0';
    of.lpstrFile = filename;
    of.nMaxFile = sizeof filename;
    of.lpstrFileTitle = nullptr;
    of.lpstrInitialDir = nullptr;
    of.lpstrTitle = ctrl->fileselect.title.get();
    of.Flags = 0;
    int save = ctrl->fileselect.for_writing;
    // for_writing chooses the save dialog over the open dialog; a hook gets the same flag.
    BOOL ok = g_fileHook ? g_fileHook(&of, save) : save ? GetSaveFileNameA(&of) : GetOpenFileNameA(&of);
    if (!ok)
        return;
    SetDlgItemTextA(dp->hwnd, c->base_id + 1, filename);
    CallHandler(ctrl, dp, EVENT_VALCHANGE);
}

void RunFontChooser(DialogState* dp, ControlWindows* c)
{
    const FontSpec& fs = *c->font;
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof lf);
    HDC hdc = GetDC(nullptr);
    // Points become a negative character height in screen pixels: 10 points at 96 per inch gives
    // MulDiv(10, 96, 72) = 13, so -13.
    lf.lfHeight = -MulDiv(fs.height, GetDeviceCaps(hdc, LOGPIXELSY), 72);
    ReleaseDC(nullptr, hdc);
    // 0 is FW_DONTCARE, letting the chooser pick the normal weight.
    lf.lfWeight = fs.isBold ? FW_BOLD : 0;
    lf.lfCharSet = static_cast<BYTE>(fs.charSet);
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_DONTCARE;
    std::strncpy(lf.lfFaceName, fs.name, sizeof lf.lfFaceName - 1);
    lf.lfFaceName[sizeof lf.lfFaceName - 1] = '\0';

    CHOOSEFONTA cf;
    std::memset(&cf, 0, sizeof cf);
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = dp->hwnd;
    cf.lpLogFont = &lf;
    // Only fixed-pitch screen fonts are offered, starting from lf.
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_FIXEDPITCHONLY | CF_FORCEFONTEXIST;
    BOOL ok = g_fontHook ? g_fontHook(&cf) : ChooseFontA(&cf);
    if (!ok)
        return;
    FontSpec chosen = {};
    std::strncpy(chosen.name, lf.lfFaceName, sizeof chosen.name - 1);
    // Only exactly FW_BOLD counts as bold.
    chosen.isBold = lf.lfWeight == FW_BOLD;
    chosen.charSet = lf.lfCharSet;
    // iPointSize is in tenths of a point: 105 becomes 10.
    chosen.height = cf.iPointSize / 10;
    dlg_font_set(c->ctrl, dp, chosen);
    CallHandler(c->ctrl, dp, EVENT_VALCHANGE);
}

// Starts from the colour stored in coloursel_result and writes the choice back there with ok set;
// a cancel clears ok.
void RunColourChooser(DialogState* dp)
{
    CHOOSECOLORA cc;
    std::memset(&cc, 0, sizeof cc);
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = dp->hwnd;
    cc.rgbResult = RGB(dp->coloursel_result.r, dp->coloursel_result.g, dp->coloursel_result.b);
    cc.Flags = CC_FULLOPEN | CC_RGBINIT;
    // The custom colours are the process's: a private copy for this chooser, merged back after.
    COLORREF custom[16];
    {
        SectionLock hold(CustomColoursSection());
        std::memcpy(custom, g_customColours, sizeof custom);
    }
    cc.lpCustColors = custom;
    BOOL ok = g_colourHook ? g_colourHook(&cc) : ChooseColorA(&cc);
    {
        SectionLock hold(CustomColoursSection());
        // Copied back whether or not the user confirmed, so custom colours edited before a cancel
        // are kept; when two choosers overlap, the later to close wins.
        std::memcpy(g_customColours, custom, sizeof custom);
    }
    if (ok) {
        dp->coloursel_result.r = GetRValue(cc.rgbResult);
        dp->coloursel_result.g = GetGValue(cc.rgbResult);
        dp->coloursel_result.b = GetBValue(cc.rgbResult);
        dp->coloursel_result.ok = 1;
    } else {
        dp->coloursel_result.ok = 0;
    }
}

// A gain moves the old focus to lastfocused. A loss counts only for the control holding the focus,
// so a late kill notice from another control does not clear it.
void FocusNotice(DialogState* dp, DialogControl* ctrl, bool gained)
{
    if (gained) {
        if (dp->focused)
            dp->lastfocused = dp->focused;
        dp->focused = ctrl;
    } else if (dp->focused == ctrl) {
        dp->lastfocused = dp->focused;
        dp->focused = nullptr;
    }
}

// Owner-drawn panel title: an etched frame with the title centred inside it.
void PaintTitle(ControlWindows* c, LPARAM lParam)
{
    auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    HDC hdc = di->hDC;
    RECT r = di->rcItem;
    SetMapMode(hdc, MM_TEXT);
    SIZE s = {};
    GetTextExtentPoint32A(hdc, c->title.c_str(), static_cast<int>(c->title.size()), &s);
    // BF_ADJUST shrinks r to the inside of the edge before the text is centred in it.
    DrawEdge(hdc, &r, EDGE_ETCHED, BF_RECT | BF_ADJUST);
    TextOutA(hdc, r.left + (r.right - r.left - s.cx) / 2, r.top + (r.bottom - r.top - s.cy) / 2,
             c->title.c_str(), static_cast<int>(c->title.size()));
}

// The edit-change notices of a plain edit box and of a combo's edit part.
bool IsEditNotice(int code)
{
    return code == EN_CHANGE || code == CBN_EDITCHANGE;
}

} // namespace

// Returns nonzero only when a panel title was painted or a drag notice was answered; everything
// else returns 0 so the dialog's default handling still runs.
INT_PTR layout_handle_message(DialogState* dp, UINT msg, WPARAM wParam, LPARAM lParam)
{
    bool dragMessage = msg == draglist_message();
    if (msg != WM_COMMAND && msg != WM_DRAWITEM && !dragMessage)
        return 0;
    // Drag notices carry the list's id in wParam too, so one lookup serves every message.
    ControlWindows* c = FindId(dp, LOWORD(wParam));
    if (!c)
        return 0;
    // An owner-drawn record without a control is a panel title.
    if (msg == WM_DRAWITEM) {
        if (c->ctrl)
            return 0;
        PaintTitle(c, lParam);
        return 1;
    }
    DialogControl* ctrl = c->ctrl;
    if (!ctrl || !ctrl->generic.handler)
        return 0;

    // Cleared so the colour chooser runs only for a request made while handling this message.
    dp->coloursel_wanted = 0;
    // Offset within the control: 0 is the label, 1 the main window, 2 the button.
    int id = LOWORD(wParam) - c->base_id;
    int code = HIWORD(wParam);
    int dragResult = -1;
    // A text the program sets raises the same notice as the user's typing.
    if (msg == WM_COMMAND && dp->refreshing && IsEditNotice(code))
        return 0;

    switch (ctrl->generic.type) {
    case CTRL_EDITBOX:
        if (!ctrl->editbox.has_list) {
            if (code == EN_SETFOCUS || code == EN_KILLFOCUS)
                FocusNotice(dp, ctrl, code == EN_SETFOCUS);
            else if (code == EN_CHANGE)
                CallHandler(ctrl, dp, EVENT_VALCHANGE);
            break;
        }
        // An edit box with a drop list is a combo, whose notices are CBN_ codes.
        if (code == CBN_SETFOCUS || code == CBN_KILLFOCUS)
            FocusNotice(dp, ctrl, code == CBN_SETFOCUS);
        // At CBN_SELCHANGE the edit part still shows the old text, so the chosen item's text is
        // copied in before the handler reads it; refreshing is raised so any edit notice this
        // causes is dropped.
        if (code == CBN_SELCHANGE) {
            HWND combo = GetDlgItem(dp->hwnd, c->base_id + 1);
            int index = static_cast<int>(SendMessageA(combo, CB_GETCURSEL, 0, 0));
            if (index != CB_ERR) {
                LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, index, 0);
                std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 0) + 1);
                SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
                ++dp->refreshing;
                SetWindowTextA(combo, text.data());
                --dp->refreshing;
            }
            CallHandler(ctrl, dp, EVENT_VALCHANGE);
        } else if (code == CBN_EDITCHANGE) {
            CallHandler(ctrl, dp, EVENT_VALCHANGE);
        } else if (code == CBN_KILLFOCUS) {
            // On leaving the combo the handler shows the record again, replacing whatever text it
            // did not accept.
            Refresh(ctrl, dp);
        }
        break;
    case CTRL_RADIO:
        // A click raises a change only when the clicked button ends up checked.
        if (code == BN_SETFOCUS || code == BN_KILLFOCUS)
            FocusNotice(dp, ctrl, code == BN_SETFOCUS);
        else if ((code == BN_CLICKED || code == BN_DOUBLECLICKED) && IsDlgButtonChecked(dp->hwnd, LOWORD(wParam)))
            CallHandler(ctrl, dp, EVENT_VALCHANGE);
        break;
    case CTRL_CHECKBOX:
        if (code == BN_SETFOCUS || code == BN_KILLFOCUS)
            FocusNotice(dp, ctrl, code == BN_SETFOCUS);
        else if (code == BN_CLICKED || code == BN_DOUBLECLICKED)
            CallHandler(ctrl, dp, EVENT_VALCHANGE);
        break;
    case CTRL_BUTTON:
        if (code == BN_SETFOCUS || code == BN_KILLFOCUS)
            FocusNotice(dp, ctrl, code == BN_SETFOCUS);
        else if (code == BN_CLICKED || code == BN_DOUBLECLICKED)
            CallHandler(ctrl, dp, EVENT_ACTION);
        break;
    // Focus notices come from the list (LBN_ codes), from a combo when height is 0 (CBN_ codes),
    // or from the buttons at offset 2 and up; drag lists take every other message.
    case CTRL_LISTBOX:
        if (msg == WM_COMMAND && ctrl->listbox.height != 0 && (code == LBN_SETFOCUS || code == LBN_KILLFOCUS))
            FocusNotice(dp, ctrl, code == LBN_SETFOCUS);
        else if (msg == WM_COMMAND && ctrl->listbox.height == 0 && (code == CBN_SETFOCUS || code == CBN_KILLFOCUS))
            FocusNotice(dp, ctrl, code == CBN_SETFOCUS);
        else if (msg == WM_COMMAND && id >= 2 && (code == BN_SETFOCUS || code == BN_KILLFOCUS))
            FocusNotice(dp, ctrl, code == BN_SETFOCUS);
        else if (ctrl->listbox.draglist) {
            dragResult = draglist_handle(dp, nullptr, 0, dragMessage, dp->hwnd, wParam, lParam);
            // Bit 2 reports a possible reorder, which the handler reads as a change of value.
            if (dragResult & 2)
                CallHandler(ctrl, dp, EVENT_VALCHANGE);
        } else if (code == LBN_DBLCLK) {
            SetCapture(dp->hwnd);
            CallHandler(ctrl, dp, EVENT_ACTION);
        } else if (code == LBN_SELCHANGE) {
            CallHandler(ctrl, dp, EVENT_SELCHANGE);
        }
        break;
    // The edit is at offset 1 and the browse button at offset 2.
    case CTRL_FILESELECT:
        if (id == 1 && (code == EN_SETFOCUS || code == EN_KILLFOCUS))
            FocusNotice(dp, ctrl, code == EN_SETFOCUS);
        else if (id == 2 && (code == BN_SETFOCUS || code == BN_KILLFOCUS))
            FocusNotice(dp, ctrl, code == BN_SETFOCUS);
        else if (id == 1 && code == EN_CHANGE)
            CallHandler(ctrl, dp, EVENT_VALCHANGE);
        else if (id == 2 && (code == BN_CLICKED || code == BN_DOUBLECLICKED))
            RunFileChooser(dp, c);
        break;
    case CTRL_FONTSELECT:
        if (id == 2 && (code == BN_SETFOCUS || code == BN_KILLFOCUS))
            FocusNotice(dp, ctrl, code == BN_SETFOCUS);
        else if (id == 2 && (code == BN_CLICKED || code == BN_DOUBLECLICKED))
            RunFontChooser(dp, c);
        break;
    default:
        break;
    }

    // Runs the colour chooser a handler asked for, then tells the same handler the outcome through
    // EVENT_CALLBACK.
    if (dp->coloursel_wanted) {
        RunColourChooser(dp);
        CallHandler(ctrl, dp, EVENT_CALLBACK);
    }
    // Only drag results become the return value, and only their bit 1.
    return dragResult >= 0 ? (dragResult & 1) : 0;
}

// Shows the help topic for the control owning id; returns 0 when there is no control, no help
// context or no help file.
int layout_context_help(DialogState* dp, HWND hwnd, int id)
{
    ControlWindows* c = FindId(dp, id);
    const std::string file = dlg_help_file();
    if (!c || !c->ctrl || !c->ctrl->generic.helpctx || file.empty())
        return 0;
    char command[256];
    // The context is quoted into a JI macro; snprintf cuts the command at 255 characters.
    std::snprintf(command, sizeof command, "JI(`',`%s')", c->ctrl->generic.helpctx);
    WinHelpA(hwnd, file.c_str(), HELP_COMMAND, reinterpret_cast<ULONG_PTR>(command));
    return 1;
}
