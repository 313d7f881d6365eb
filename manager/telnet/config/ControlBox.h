#pragma once
// The settings panels described once, apart from any window system: a box of control sets, each
// set a group of controls on one panel of the category tree. The layout code turns a set into real
// windows and routes the user's actions back to each control's handler.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

struct DialogControl;
struct DialogState;

enum {
    CTRL_TEXT = 0,
    CTRL_EDITBOX = 1,
    CTRL_RADIO = 2,
    CTRL_CHECKBOX = 3,
    CTRL_BUTTON = 4,
    CTRL_LISTBOX = 5,
    CTRL_COLUMNS = 6,
    CTRL_FILESELECT = 7,
    CTRL_FONTSELECT = 8,
    CTRL_TABDELAY = 9,
};

// What a handler is asked to do.
enum {
    EVENT_REFRESH = 0,     // show the data's value in the control
    EVENT_ACTION = 1,      // a button was pressed or a list item activated
    EVENT_VALCHANGE = 2,   // store the control's value in the data
    EVENT_SELCHANGE = 3,
    EVENT_CALLBACK = 4,    // a result delivered later by the dialog (a chosen colour)
};

// Checkbox context bit: the box shows the inverse of its field.
enum { CHECKBOX_INVERT = 0x40000000 };

// Second context of an edit box: > 0 a text field of that many bytes, EDIT_INTEGER an integer,
// -N (N > 1) a scaled field shown divided by N.
enum { EDIT_INTEGER = -1, EDIT_SCALED_MS = -1000 };

typedef std::intptr_t ControlContext;
typedef void (*ControlHandler)(DialogControl* ctrl, DialogState* dlg, void* data, int event);

// An owned copy of a text, or none.
class ControlText {
public:
    ControlText() = default;
    explicit ControlText(const char* text);
    const char* get() const { return m_text.get(); }

private:
    std::unique_ptr<char[]> m_text;
};

struct DialogControl {
    struct {
        int type;
        ControlText label;
        int tabdelay;
        int column;            // low 16 bits the first column, high 16 bits the span less one
        ControlHandler handler;
        ControlContext context;
        const char* helpctx;   // help key, or null
    } generic{};
    struct {
        char shortcut;
        int percentwidth;
        int password;
        int has_list;
        ControlContext context2;
    } editbox{};
    struct {
        char shortcut;
        int ncolumns;
        int nbuttons;
        std::vector<ControlText> buttons;
        std::vector<char> shortcuts;   // empty unless the control's own shortcut is 0
        std::vector<int> buttondata;
    } radio{};
    struct {
        char shortcut;
    } checkbox{};
    struct {
        char shortcut;
        int isdefault;
        int iscancel;
    } button{};
    struct {
        char shortcut;
        int height;            // lines; 0 = drop-down list
        int draglist;
        int multisel;
        int percentwidth;
        int ncols;
        std::vector<int> percentages;
    } listbox{};
    struct {
        int ncols;
        std::vector<int> percentages;   // empty when ncols is 1
    } columns{};
    struct {
        char shortcut;
        const char* filter;    // not copied
        int for_writing;
        ControlText title;
    } fileselect{};
    struct {
        char shortcut;
    } fontselect{};
    struct {
        DialogControl* ctrl;
    } tabdelay{};
};

struct ControlSet {
    ControlText pathname;
    ControlText boxname;
    ControlText boxtitle;
    int ncolumns = 1;
    std::vector<std::unique_ptr<DialogControl>> ctrls;
};

struct ControlBox {
    std::vector<std::unique_ptr<ControlSet>> ctrlsets;
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
};

// One button of a radio group: its shortcut counts only when the group has none of its own.
struct RadioButtonSpec {
    const char* label;
    char shortcut;
    int value;
};

// A panel description error (never the user's input): reports the broken rule and stops.
[[noreturn]] void ctrl_assert_failed(const char* text);
#define CTRL_ASSERT(cond, text) ((cond) ? (void)0 : ctrl_assert_failed(text))

std::unique_ptr<ControlBox> ctrl_box_create();
void ctrl_box_free(std::unique_ptr<ControlBox>& box);

ControlSet* ctrl_get_set(ControlBox* box, const char* path, const char* boxname, const char* boxtitle);
ControlSet* ctrl_add_title_set(ControlBox* box, const char* path, const char* title);
void* ctrl_box_alloc_block(ControlBox* box, std::size_t size);

DialogControl* ctrl_add_text(ControlSet* s, const char* text, const char* helpctx);
DialogControl* ctrl_add_editbox(ControlSet* s, const char* label, char shortcut, int percentage,
                                const char* helpctx, ControlHandler handler, ControlContext context,
                                ControlContext context2);
DialogControl* ctrl_add_combo(ControlSet* s, const char* label, char shortcut, int percentage,
                              const char* helpctx, ControlHandler handler, ControlContext context,
                              ControlContext context2);
DialogControl* ctrl_add_radio(ControlSet* s, const char* label, char shortcut, int ncolumns,
                              const char* helpctx, ControlHandler handler, ControlContext context,
                              std::initializer_list<RadioButtonSpec> buttons);
DialogControl* ctrl_add_checkbox(ControlSet* s, const char* label, char shortcut, const char* helpctx,
                                 ControlHandler handler, ControlContext context);
DialogControl* ctrl_add_button(ControlSet* s, const char* label, char shortcut, const char* helpctx,
                               ControlHandler handler, ControlContext context);
DialogControl* ctrl_add_listbox(ControlSet* s, const char* label, char shortcut, const char* helpctx,
                                ControlHandler handler, ControlContext context);
DialogControl* ctrl_add_droplist(ControlSet* s, const char* label, char shortcut, int percentage,
                                 const char* helpctx, ControlHandler handler, ControlContext context);
DialogControl* ctrl_add_draglist(ControlSet* s, const char* label, char shortcut, const char* helpctx,
                                 ControlHandler handler, ControlContext context);
DialogControl* ctrl_add_filesel(ControlSet* s, const char* label, char shortcut, const char* filter,
                                int forWriting, const char* title, const char* helpctx,
                                ControlHandler handler, ControlContext context);
DialogControl* ctrl_add_fontsel(ControlSet* s, const char* label, char shortcut, const char* helpctx,
                                ControlHandler handler, ControlContext context);
DialogControl* ctrl_set_columns(ControlSet* s, std::initializer_list<int> percentages);
DialogControl* ctrl_add_tabdelay(ControlSet* s, DialogControl* target);

// Column field of a control placed in column first, spanning span columns.
inline int ctrl_column(int first, int span) { return ((span - 1) << 16) | first; }

int ctrl_path_elements(const char* path);
// Leading elements the two paths share; 0x7FFFFFFF when they are identical.
int ctrl_path_shared(const char* path1, const char* path2);
int ctrl_set_position(const ControlBox* box, const char* path, int exact);
// The first set of exactly this path (previous < 0) or the one after previous; -1 when none.
int ctrl_next_set_of_path(const ControlBox* box, const char* path, int previous);
