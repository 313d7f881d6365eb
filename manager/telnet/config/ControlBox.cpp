/*
 * Builds a ControlBox, an ordered list of control sets, each holding the dialog controls filed
 * under one slash-separated path and an optional box name. Sets with a common leading path are
 * kept together: ctrl_set_position finds where a path belongs by counting shared path elements,
 * and ctrl_get_set and ctrl_add_title_set insert new sets at that spot. The ctrl_add_* functions
 * append typed controls to a set through NewControl, which fills the shared fields and places each
 * control by the set's current column count. ctrl_set_columns changes that count only for controls
 * added after it, so calls must come in layout order.
 */
#include "manager/telnet/config/ControlBox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// A null text leaves the holder empty; otherwise the whole string, terminator included, is copied
// into storage the holder owns.
ControlText::ControlText(const char* text)
{
    if (!text)
        return;
    std::size_t n = std::strlen(text) + 1;
    m_text.reset(new char[n]);
    std::memcpy(m_text.get(), text, n);
}

// Reports the failed condition on stderr and aborts, so it never returns to the caller.
void ctrl_assert_failed(const char* text)
{
    std::fprintf(stderr, "Assertion failed: %s\n", text);
    std::fflush(stderr);
    std::abort();
}

std::unique_ptr<ControlBox> ctrl_box_create()
{
    return std::make_unique<ControlBox>();
}

void ctrl_box_free(std::unique_ptr<ControlBox>& box)
{
    box.reset();
}

// Counts elements as separators plus one, so "a/b" gives 2 and the empty path gives 1.
int ctrl_path_elements(const char* path)
{
    int n = 1;
    for (; *path; ++path) {
        if (*path == '/')
            ++n;
    }
    return n;
}

// Counts the leading elements two paths share, returning 0x7FFFFFFF for identical paths. For
// "a/b/c" and "a/b/d" the loop matches "a" and "b" and then stops at the differing "c", giving 2.
// For "a/b" and "a/b/c" it stops when the shorter path ends, also giving 2.
int ctrl_path_shared(const char* path1, const char* path2)
{
    if (std::strcmp(path1, path2) == 0)
        return 0x7FFFFFFF;
    int shared = 0;
    for (;;) {
        std::size_t n1 = std::strcspn(path1, "/");
        std::size_t n2 = std::strcspn(path2, "/");
        if (n1 != n2 || std::memcmp(path1, path2, n1) != 0)
            return shared;
        ++shared;
        if (!path1[n1] || !path2[n2])
            return shared;
        path1 += n1 + 1;
        path2 += n2 + 1;
    }
}

// Returns the index of the first set whose shared count drops below the count for the set before
// it. With sets "A", "A/B" and "C", the path "A/C" shares 1, 1 and then 0, so it lands at index 2,
// after A's group. With exact set, a set with the identical path is returned at once.
int ctrl_set_position(const ControlBox* box, const char* path, int exact)
{
    int last = 0;
    int count = static_cast<int>(box->ctrlsets.size());
    for (int i = 0; i < count; ++i) {
        int shared = ctrl_path_shared(path, box->ctrlsets[i]->pathname.get());
        if (exact && shared == 0x7FFFFFFF)
            return i;
        if (shared < last)
            return i;
        last = shared;
    }
    return count;
}

int ctrl_next_set_of_path(const ControlBox* box, const char* path, int previous)
{
    int count = static_cast<int>(box->ctrlsets.size());
    // A negative previous starts the walk at the first set with exactly this path. Otherwise it
    // resumes just past the last hit, and it ends with -1 at the first set whose path differs.
    int i = previous < 0 ? ctrl_set_position(box, path, 1) : previous + 1;
    if (i < 0 || i >= count)
        return -1;
    return std::strcmp(box->ctrlsets[i]->pathname.get(), path) == 0 ? i : -1;
}

namespace {

// Two nulls count as equal, and a null never equals a string.
bool SameText(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    return std::strcmp(a, b) == 0;
}

// Each set is owned through its own heap allocation, so the returned pointer stays valid when
// later inserts shift the vector.
ControlSet* InsertSet(ControlBox* box, int index, const char* path, const char* boxname,
                      const char* boxtitle, int ncolumns)
{
    auto set = std::make_unique<ControlSet>();
    set->pathname = ControlText(path);
    set->boxname = ControlText(boxname);
    set->boxtitle = ControlText(boxtitle);
    set->ncolumns = ncolumns;
    ControlSet* result = set.get();
    box->ctrlsets.insert(box->ctrlsets.begin() + index, std::move(set));
    return result;
}

DialogControl* NewControl(ControlSet* s, int type, const char* label, const char* helpctx,
                          ControlHandler handler, ControlContext context)
{
    auto c = std::make_unique<DialogControl>();
    c->generic.type = type;
    c->generic.label = ControlText(label);
    c->generic.tabdelay = 0;
    // A title set has ncolumns 0, so its controls are placed as if in one column.
    c->generic.column = ctrl_column(0, s->ncolumns > 0 ? s->ncolumns : 1);
    c->generic.handler = handler;
    c->generic.context = context;
    c->generic.helpctx = helpctx;
    DialogControl* result = c.get();
    // Capacity grows in steps of 32. The controls themselves are separately allocated, so pointers
    // already handed out survive the reallocation.
    if (s->ctrls.size() == s->ctrls.capacity())
        s->ctrls.reserve(s->ctrls.size() + 32);
    s->ctrls.push_back(std::move(c));
    return result;
}

} // namespace

// Among the sets that already have this exact path, the one whose box name matches is reused.
// Otherwise a one-column set is inserted after the last of them, so sets for one path stay in
// creation order.
ControlSet* ctrl_get_set(ControlBox* box, const char* path, const char* boxname, const char* boxtitle)
{
    int index = ctrl_set_position(box, path, 1);
    int count = static_cast<int>(box->ctrlsets.size());
    while (index < count && std::strcmp(box->ctrlsets[index]->pathname.get(), path) == 0) {
        ControlSet* s = box->ctrlsets[index].get();
        if (SameText(s->boxname.get(), boxname))
            return s;
        ++index;
    }
    return InsertSet(box, index, path, boxname, boxtitle, 1);
}

// The exact position is the first set with this path, so the title set goes in front of that
// path's other sets.
ControlSet* ctrl_add_title_set(ControlBox* box, const char* path, const char* title)
{
    return InsertSet(box, ctrl_set_position(box, path, 1), path, nullptr, title, 0);
}

// The block is zero-filled and owned by the box, so it lives until the box is freed. A zero size
// still gets one byte, giving a distinct pointer.
void* ctrl_box_alloc_block(ControlBox* box, std::size_t size)
{
    box->blocks.emplace_back(new unsigned char[size ? size : 1]());
    return box->blocks.back().get();
}

DialogControl* ctrl_add_text(ControlSet* s, const char* text, const char* helpctx)
{
    return NewControl(s, CTRL_TEXT, text, helpctx, nullptr, 0);
}

namespace {

DialogControl* AddEdit(ControlSet* s, const char* label, char shortcut, int percentage,
                       const char* helpctx, ControlHandler handler, ControlContext context,
                       ControlContext context2, int hasList)
{
    DialogControl* c = NewControl(s, CTRL_EDITBOX, label, helpctx, handler, context);
    c->editbox.shortcut = shortcut;
    c->editbox.percentwidth = percentage;
    c->editbox.password = 0;
    c->editbox.has_list = hasList;
    c->editbox.context2 = context2;
    return c;
}

// Height picks the kind of list: ctrl_add_listbox and ctrl_add_draglist ask for 5 rows at full
// width, while ctrl_add_droplist passes 0 with a caller-chosen width.
DialogControl* AddList(ControlSet* s, const char* label, char shortcut, int height, int draglist,
                       int percentage, const char* helpctx, ControlHandler handler,
                       ControlContext context)
{
    DialogControl* c = NewControl(s, CTRL_LISTBOX, label, helpctx, handler, context);
    c->listbox.shortcut = shortcut;
    c->listbox.height = height;
    c->listbox.draglist = draglist;
    c->listbox.multisel = 0;
    c->listbox.percentwidth = percentage;
    c->listbox.ncols = 0;
    return c;
}

} // namespace

DialogControl* ctrl_add_editbox(ControlSet* s, const char* label, char shortcut, int percentage,
                                const char* helpctx, ControlHandler handler, ControlContext context,
                                ControlContext context2)
{
    return AddEdit(s, label, shortcut, percentage, helpctx, handler, context, context2, 0);
}

DialogControl* ctrl_add_combo(ControlSet* s, const char* label, char shortcut, int percentage,
                              const char* helpctx, ControlHandler handler, ControlContext context,
                              ControlContext context2)
{
    return AddEdit(s, label, shortcut, percentage, helpctx, handler, context, context2, 1);
}

DialogControl* ctrl_add_radio(ControlSet* s, const char* label, char shortcut, int ncolumns,
                              const char* helpctx, ControlHandler handler, ControlContext context,
                              std::initializer_list<RadioButtonSpec> buttons)
{
    DialogControl* c = NewControl(s, CTRL_RADIO, label, helpctx, handler, context);
    c->radio.shortcut = shortcut;
    c->radio.ncolumns = ncolumns;
    // The list ends early at the first button without a label. A button's own shortcut is kept
    // only when the control as a whole has none.
    for (const RadioButtonSpec& b : buttons) {
        if (!b.label)
            break;
        c->radio.buttons.emplace_back(b.label);
        c->radio.buttondata.push_back(b.value);
        if (shortcut == 0)
            c->radio.shortcuts.push_back(b.shortcut);
    }
    c->radio.nbuttons = static_cast<int>(c->radio.buttons.size());
    return c;
}

DialogControl* ctrl_add_checkbox(ControlSet* s, const char* label, char shortcut, const char* helpctx,
                                 ControlHandler handler, ControlContext context)
{
    DialogControl* c = NewControl(s, CTRL_CHECKBOX, label, helpctx, handler, context);
    c->checkbox.shortcut = shortcut;
    return c;
}

DialogControl* ctrl_add_button(ControlSet* s, const char* label, char shortcut, const char* helpctx,
                               ControlHandler handler, ControlContext context)
{
    DialogControl* c = NewControl(s, CTRL_BUTTON, label, helpctx, handler, context);
    c->button.shortcut = shortcut;
    c->button.isdefault = 0;
    c->button.iscancel = 0;
    return c;
}

DialogControl* ctrl_add_listbox(ControlSet* s, const char* label, char shortcut, const char* helpctx,
                                ControlHandler handler, ControlContext context)
{
    return AddList(s, label, shortcut, 5, 0, 100, helpctx, handler, context);
}

DialogControl* ctrl_add_droplist(ControlSet* s, const char* label, char shortcut, int percentage,
                                 const char* helpctx, ControlHandler handler, ControlContext context)
{
    return AddList(s, label, shortcut, 0, 0, percentage, helpctx, handler, context);
}

DialogControl* ctrl_add_draglist(ControlSet* s, const char* label, char shortcut, const char* helpctx,
                                 ControlHandler handler, ControlContext context)
{
    return AddList(s, label, shortcut, 5, 1, 100, helpctx, handler, context);
}

DialogControl* ctrl_add_filesel(ControlSet* s, const char* label, char shortcut, const char* filter,
                                int forWriting, const char* title, const char* helpctx,
                                ControlHandler handler, ControlContext context)
{
    DialogControl* c = NewControl(s, CTRL_FILESELECT, label, helpctx, handler, context);
    c->fileselect.shortcut = shortcut;
    c->fileselect.filter = filter;
    c->fileselect.for_writing = forWriting;
    c->fileselect.title = ControlText(title);
    return c;
}

DialogControl* ctrl_add_fontsel(ControlSet* s, const char* label, char shortcut, const char* helpctx,
                                ControlHandler handler, ControlContext context)
{
    DialogControl* c = NewControl(s, CTRL_FONTSELECT, label, helpctx, handler, context);
    c->fontselect.shortcut = shortcut;
    return c;
}

DialogControl* ctrl_set_columns(ControlSet* s, std::initializer_list<int> percentages)
{
    int ncolumns = static_cast<int>(percentages.size());
    // The count may only change from one column or back to one. Going from {50,50} straight to
    // {30,70} aborts, so {100} must come between them.
    CTRL_ASSERT(s->ncolumns == 1 || ncolumns == 1, "s->ncolumns == 1 || ncolumns == 1");
    DialogControl* c = NewControl(s, CTRL_COLUMNS, nullptr, nullptr, nullptr, 0);
    c->columns.ncols = ncolumns;
    // Percentages are stored only for a real split; a single column needs none.
    if (ncolumns != 1)
        c->columns.percentages.assign(percentages.begin(), percentages.end());
    s->ncolumns = ncolumns;
    return c;
}

DialogControl* ctrl_add_tabdelay(ControlSet* s, DialogControl* target)
{
    DialogControl* c = NewControl(s, CTRL_TABDELAY, nullptr, nullptr, nullptr, 0);
    // Only the target pointer is recorded, so the target control must belong to a set in the same
    // box.
    c->tabdelay.ctrl = target;
    return c;
}
