/*
 * Drives the terminal's configuration dialog and its companion windows. RunConfig copies the
 * session record and builds the control box. It then runs a modal dialog whose ConfigProc lays out
 * the root controls, fills a category tree from the control sets' path names, and rebuilds the
 * right-hand panel whenever the tree selection changes. Edits land in the copy, which is sanitised
 * and written back into the caller's record only when the dialog returns non-zero. The same object
 * keeps a capped list of time-stamped event lines for a modeless event-log window, and runs the
 * about and licence boxes. Every dialog procedure finds the object through the pointer stored in
 * DWLP_USER at WM_INITDIALOG.
 */
#include "manager/telnet/config/CWindowDlg.h"

#include "manager/telnet/config/ConfigPanels.h"
#include "manager/telnet/config/DialogControlOps.h"
#include "manager/telnet/config/ModalDialog.h"
#include "manager/telnet/core/SessionLog.h"
#include "res/HollixManager/TermConfigRes.h"

#include <commctrl.h>
#include <shellapi.h>

#include <atomic>
#include <cstring>
#include <ctime>

namespace {

const char kBuildText[] = "Unidentified build, Feb 14 2006 14:58:45";
const char kWebPage[] = "https://www.orlandwick.com/hollix/";

// Owner returns null until WM_INITDIALOG has stored the pointer, which is why each procedure
// checks for null before using it.
CWindowDlg* Owner(HWND hwnd)
{
    return reinterpret_cast<CWindowDlg*>(GetWindowLongPtrA(hwnd, DWLP_USER));
}

CWindowDlg* Attach(HWND hwnd, LPARAM lParam)
{
    SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
    return reinterpret_cast<CWindowDlg*>(lParam);
}

// Copies the text, including its terminating NUL, into a movable global block and hands the block
// to the clipboard as CF_TEXT. After a successful SetClipboardData the clipboard owns the block,
// so it is freed here only when locking or handing over failed. EmptyClipboard runs only after the
// copy succeeded, so a failed allocation leaves the old clipboard contents in place.
bool WriteClipboardText(HWND owner, const std::string& text)
{
    if (!OpenClipboard(owner))
        return false;
    bool ok = false;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
    if (mem) {
        if (void* p = GlobalLock(mem)) {
            std::memcpy(p, text.c_str(), text.size() + 1);
            GlobalUnlock(mem);
            EmptyClipboard();
            ok = SetClipboardData(CF_TEXT, mem) != nullptr;
        }
        if (!ok)
            GlobalFree(mem);
    }
    CloseClipboard();
    return ok;
}

// Keeps what the session's record points at its own: the dialog's copy holds the same pointers.
void CopyRecord(SessionConfig* to, const SessionConfig& from)
{
    char* ptr = to->RemoteCommandPtr;
    char* ptr2 = to->RemoteCommandPtr2;
    // Every field other than the two restored afterwards comes from this byte-for-byte copy.
    std::memcpy(to, &from, sizeof *to);
    to->RemoteCommandPtr = ptr;
    to->RemoteCommandPtr2 = ptr2;
}

HFONT DialogFont(HWND hwnd)
{
    return reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
}

// Coordinates are given in dialog units, and MapDialogRect turns them into pixels for this
// dialog's font. The new child is then given the dialog's own font, so it matches the template's
// controls.
HWND CreateDialogChild(HWND hwnd, const char* cls, const char* text, DWORD style, DWORD exstyle, int x, int y,
                       int w, int h, int id)
{
    RECT r = {x, y, x + w, y + h};
    MapDialogRect(hwnd, &r);
    HWND child = CreateWindowExA(exstyle, cls, text, style, r.left, r.top, r.right - r.left, r.bottom - r.top, hwnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), layout_instance(), nullptr);
    if (child)
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont(hwnd)), MAKELPARAM(TRUE, 0));
    return child;
}

// Centres the dialog on the whole desktop window rather than the work area. For example, a 400x300
// dialog on a 1280x1024 desktop goes to (440, 362).
void CentreOnDesktop(HWND hwnd)
{
    RECT desk = {}, r = {};
    GetWindowRect(GetDesktopWindow(), &desk);
    GetWindowRect(hwnd, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(hwnd, nullptr, (desk.right - desk.left - w) / 2, (desk.bottom - desk.top - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// This flag is set while RestoreFromMaximised runs, so a nested WM_SIZE arriving during
// SetWindowPlacement returns at once instead of recursing.
std::atomic<bool> g_restoring{false};

// The root's About button (outside a session) opens the about box of the dialog's owner.
void AboutButtonHandler(DialogControl* ctrl, DialogState* dp, void*, int event)
{
    if (event == EVENT_ACTION)
        reinterpret_cast<CWindowDlg*>(ctrl->generic.context)->ShowAbout(dp->hwnd);
}

// The root's Help button (outside a session, with a help file) opens the help's contents.
void HelpButtonHandler(DialogControl*, DialogState* dp, void*, int event)
{
    if (event == EVENT_ACTION && !dlg_open_help(dp->hwnd))
        MessageBeep(0);
}

// Walks every control set on the empty root path and rewires buttons by their label text. About
// gets the owner as its context so its handler can call ShowAbout, and Help gets the help handler.
// Unlabelled controls, non-buttons and other labels are left as they were built.
void BindRootButtons(ControlBox* box, CWindowDlg* owner)
{
    for (int i = ctrl_next_set_of_path(box, "", -1); i >= 0; i = ctrl_next_set_of_path(box, "", i)) {
        for (auto& c : box->ctrlsets[i]->ctrls) {
            const char* label = c->generic.label.get();
            if (c->generic.type != CTRL_BUTTON || !label)
                continue;
            if (std::strcmp(label, "About") == 0) {
                c->generic.handler = AboutButtonHandler;
                c->generic.context = reinterpret_cast<ControlContext>(owner);
            } else if (std::strcmp(label, "Help") == 0) {
                c->generic.handler = HelpButtonHandler;
            }
        }
    }
}

} // namespace

// The clipboard writer is held as a member callable that starts as WriteClipboardText, and a null
// title becomes an empty one.
CWindowDlg::CWindowDlg(const char* title) : m_title(title ? title : ""), m_clipboard(WriteClipboardText)
{
    m_rootIndex = {};
    m_panelIndex = {};
}

CWindowDlg::~CWindowDlg()
{
    // m_eventLog is cleared on WM_DESTROY, so a log window that is already gone is not destroyed a
    // second time here.
    if (m_eventLog)
        DestroyWindow(m_eventLog);
}

int CWindowDlg::DoReconfig(HWND parent, SessionConfig* cfg)
{
    // This call always runs in mid-session mode, so the saved-session list is never read.
    return RunConfig(parent, cfg, 1);
}

int CWindowDlg::RunConfig(HWND parent, SessionConfig* cfg, int midsession)
{
    if (m_configOpen) {
        // The session window stays usable under the dialog: its second request only finds it.
        if (m_dp.hwnd)
            SetForegroundWindow(m_dp.hwnd);
        // Returning 0 reports no change, so the caller's record stays as it is.
        return 0;
    }
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);

    // The controls edit a copy: the session runs on meanwhile and must not see half-typed values.
    auto edited = std::make_unique<SessionConfig>();
    std::memcpy(edited.get(), cfg, sizeof *cfg);
    SessionList sessions;
    // Saved sessions are listed only outside a session. The list is released by the second
    // settings_list_sessions call, with 0, after the dialog ends.
    if (!midsession)
        settings_list_sessions(&sessions, 1);
    auto box = ctrl_box_create();
    config_build_panels(box.get(), &sessions, midsession, cfg->Protocol, m_title.c_str());
    // The help file is looked up once per run, so the Help buttons and context help agree for the
    // whole dialog.
    m_helpAvailable = !dlg_help_file().empty();
    m_midsession = midsession != 0;
    win_config_add_panels(box.get(), parent, m_helpAvailable ? 1 : 0, midsession);
    BindRootButtons(box.get(), this);

    dialog_state_init(&m_dp);
    control_index_init(&m_rootIndex);
    control_index_init(&m_panelIndex);
    // Both indexes are registered with the dialog state: the root index receives the controls laid
    // out once at init, and the panel index those rebuilt on each category change.
    dialog_state_add_index(&m_dp, &m_rootIndex);
    dialog_state_add_index(&m_dp, &m_panelIndex);
    m_dp.wintitle = m_title + " Reconfiguration";
    m_dp.errtitle = m_title + " Error";
    m_dp.data = edited.get();
    // g is marked as held before any control is laid out, because the category label created in
    // OnConfigInit uses it.
    m_dp.shortcuts['g'] = 1;   // "Cate&gory:"
    m_box = box.get();
    m_configOpen = true;
    m_ready = false;

    int result = dialog_run_modal(layout_instance(), IDD_TERM_CONFIG, parent, ConfigProc,
                                  reinterpret_cast<LPARAM>(this));

    m_box = nullptr;
    control_index_clear(&m_rootIndex);
    control_index_clear(&m_panelIndex);
    dialog_state_clear(&m_dp);
    m_dp.hwnd = nullptr;
    m_dp.nctrltrees = 0;
    // Everything is reset by hand after dialog_state_clear, with m_configOpen dropped last, so a
    // new RunConfig can start once this one has returned.
    m_configOpen = false;
    ctrl_box_free(box);
    settings_list_sessions(&sessions, 0);

    // Only a non-zero result commits the edits. A result of 0 from cancel, close or a second
    // request leaves cfg untouched, and the edited copy is freed with its unique_ptr.
    if (result) {
        config_sanitise(edited.get());
        CopyRecord(cfg, *edited);
    }
    return result;
}

std::string CWindowDlg::HeldShortcuts() const
{
    std::string held;
    // Lists, as characters, every index whose shortcut slot is set. For example, with only slot
    // 'g' set it returns "g".
    for (int letter = 0; letter < static_cast<int>(sizeof m_dp.shortcuts); ++letter) {
        if (m_dp.shortcuts[letter])
            held += static_cast<char>(letter);
    }
    return held;
}

void CWindowDlg::OnConfigInit(HWND hwnd)
{
    m_dp.hwnd = hwnd;
    LayoutCursor cp;
    cursor_init(&cp, hwnd, 3, 3, 235);
    // The root controls are laid out here once, into m_rootIndex, with ids numbered upward from
    // IDC_TERM_ROOT_FIRST.
    int id = IDC_TERM_ROOT_FIRST;
    for (int i = ctrl_next_set_of_path(m_box, "", -1); i >= 0; i = ctrl_next_set_of_path(m_box, "", i))
        layout_control_set(&m_dp, &m_rootIndex, &cp, m_box->ctrlsets[i].get(), &id);
    SetWindowTextA(hwnd, m_dp.wintitle.c_str());
    m_ready = false;
    ShowHelpButtons(hwnd);
    m_helpStarted = false;
    SendMessageA(hwnd, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(LoadIconA(layout_instance(), MAKEINTRESOURCEA(IDI_TERM_CONFIG))));
    CentreOnDesktop(hwnd);

    // Positions here are in dialog units. The label and the tree fill a left column 75 units wide,
    // and OnCategoryChanged lays out panels from x = 80.
    CreateDialogChild(hwnd, "STATIC", "Cate&gory:", WS_CHILD | WS_VISIBLE, 0, 3, 3, 75, 10, -1);
    HWND tree = CreateDialogChild(hwnd, WC_TREEVIEWA, "",
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_LINESATROOT |
                                      TVS_HASLINES | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS,
                                  WS_EX_CLIENTEDGE, 3, 13, 75, 219, IDC_TERM_CATEGORY_TREE);
    // FillCategoryTree selects the first item, which raises TVN_SELCHANGED while m_ready is still
    // false. ConfigProc handles that notification before its m_ready check, so the first panel is
    // already built during init.
    FillCategoryTree(tree);
    SetFocus(tree);
    m_ready = true;
}

// The caption's "?" and the Help button only where there is a help file to show; outside a
// session the root's own Help button stands where this one would.
void CWindowDlg::ShowHelpButtons(HWND hwnd)
{
    HWND help = GetDlgItem(hwnd, IDC_TERM_HELP);
    if (!m_helpAvailable) {
        if (help)
            DestroyWindow(help);
        return;
    }
    // WS_EX_CONTEXTHELP adds the caption's help button, and SWP_FRAMECHANGED makes the frame
    // recompute so the new style shows.
    SetWindowLongA(hwnd, GWL_EXSTYLE, GetWindowLongA(hwnd, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (!help)
        return;
    if (m_midsession)
        ShowWindow(help, SW_SHOWNA);
    else
        DestroyWindow(help);
}

void CWindowDlg::FillCategoryTree(HWND tree)
{
    HTREEITEM levels[4] = {};
    const char* previous = nullptr;
    HTREEITEM first = nullptr;
    for (auto& set : m_box->ctrlsets) {
        const char* path = set->pathname.get();
        // Root sets, with an empty path, get no tree entry; OnConfigInit lays out their controls
        // instead.
        if (!*path)
            continue;
        if (previous && std::strcmp(previous, path) == 0)
            continue;
        int level = previous ? ctrl_path_shared(path, previous) : 0;
        if (level == 0x7FFFFFFF)
            level = 0;
        previous = path;
        if (level != ctrl_path_elements(path) - 1 || level >= 4)
            continue;   // a panel whose parent is missing has no place in the tree
        const char* name = std::strrchr(path, '/');
        name = name ? name + 1 : path;
        TVINSERTSTRUCTA ins = {};
        ins.hParent = level > 0 ? levels[level - 1] : TVI_ROOT;
        ins.hInsertAfter = levels[level] ? levels[level] : TVI_FIRST;
        ins.item.mask = TVIF_TEXT | TVIF_PARAM;
        ins.item.pszText = const_cast<char*>(name);
        // The item keeps a pointer into the control set's own path string, which stays valid while
        // m_box lives. OnCategoryChanged reads it back.
        ins.item.lParam = reinterpret_cast<LPARAM>(path);
        HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
        // Each child expands its parent as it is added, so the tree starts fully open.
        if (level > 0)
            SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(levels[level - 1]));
        levels[level] = item;
        // Deeper slots are cleared, so a later, deeper item cannot attach under a stale sibling's
        // subtree.
        for (int k = level + 1; k < 4; ++k)
            levels[k] = nullptr;
        if (!first)
            first = item;
    }
    if (first)
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
}

void CWindowDlg::ClearPanel()
{
    // Destroys only the panel's controls. Focus pointers are kept only when they point into the
    // root index, so the dialog state never refers to a destroyed panel control.
    layout_destroy_controls(&m_dp, &m_panelIndex);
    if (m_dp.focused && !control_index_find_control(&m_rootIndex, m_dp.focused))
        m_dp.focused = nullptr;
    if (m_dp.lastfocused && !control_index_find_control(&m_rootIndex, m_dp.lastfocused))
        m_dp.lastfocused = nullptr;
}

void CWindowDlg::OnCategoryChanged(HWND hwnd)
{
    HWND tree = GetDlgItem(hwnd, IDC_TERM_CATEGORY_TREE);
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (!item)
        return;
    TVITEMA tv = {};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    char path[64] = {};
    // Paths of 64 or more characters are cut to their first 63 when matching control sets.
    std::strncpy(path, reinterpret_cast<const char*>(tv.lParam), sizeof path - 1);

    // Redraw is switched off while the old panel is torn down and the new one laid out. The dialog
    // is then invalidated once, so intermediate controls are never painted.
    SendMessageA(hwnd, WM_SETREDRAW, FALSE, 0);
    ClearPanel();
    LayoutCursor cp;
    cursor_init(&cp, hwnd, 80, 3, 13);
    int id = IDC_TERM_PANEL_FIRST;
    for (int i = ctrl_next_set_of_path(m_box, path, -1); i >= 0; i = ctrl_next_set_of_path(m_box, path, i))
        layout_control_set(&m_dp, &m_panelIndex, &cp, m_box->ctrlsets[i].get(), &id);
    dlg_refresh_control(nullptr, &m_dp);
    SendMessageA(hwnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
    // Focus goes back to the tree, so arrow keys keep moving through the categories.
    SetFocus(tree);
}

void CWindowDlg::EndIfFinished(HWND hwnd)
{
    // An end requested by a control is deferred while the dialog holds the mouse capture.
    // WM_LBUTTONUP releases the capture and finishes the end there instead.
    if (m_dp.ended && GetCapture() != hwnd)
        dialog_end_modal(hwnd, m_dp.endresult);
}

INT_PTR CALLBACK CWindowDlg::ConfigProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        Attach(hwnd, lParam)->OnConfigInit(hwnd);
        return FALSE;   // the focus is set
    }
    CWindowDlg* self = Owner(hwnd);
    if (!self)
        return FALSE;
    switch (msg) {
    case WM_NOTIFY: {
        auto* nm = reinterpret_cast<NMHDR*>(lParam);
        // Both the ANSI and the Unicode notification codes are accepted.
        if (nm->idFrom == IDC_TERM_CATEGORY_TREE && (nm->code == TVN_SELCHANGEDA || nm->code == TVN_SELCHANGEDW)) {
            self->OnCategoryChanged(hwnd);
            return FALSE;
        }
        break;
    }
    case WM_SIZE:
        // Any maximise is undone at once by restoring the normal placement.
        if (wParam == SIZE_MAXIMIZED)
            RestoreFromMaximised(hwnd);
        return FALSE;
    case WM_CLOSE:
        // WinHelp is closed with the dialog, but only if this dialog started it.
        if (self->m_helpStarted)
            WinHelpA(hwnd, dlg_help_file().c_str(), HELP_QUIT, 0);
        dialog_end_modal(hwnd, 0);
        return TRUE;
    case WM_COMMAND:
        // Other commands, and Help when no help file exists, fall through to the layout code
        // below.
        if (LOWORD(wParam) != IDC_TERM_HELP || !self->m_helpAvailable)
            break;
        if (dlg_open_help(hwnd))
            self->m_helpStarted = true;
        else
            MessageBeep(0);
        return TRUE;
    case WM_HELP: {
        if (!self->m_helpAvailable)
            break;
        auto* hi = reinterpret_cast<HELPINFO*>(lParam);
        // Help is looked up by the clicked control's id. Other context types, or an id with no
        // help, just beep.
        if (hi->iContextType == HELPINFO_WINDOW && layout_context_help(&self->m_dp, hwnd, hi->iCtrlId))
            self->m_helpStarted = true;
        else
            MessageBeep(0);
        return TRUE;
    }
    case WM_LBUTTONUP:
        ReleaseCapture();
        if (self->m_dp.ended)
            dialog_end_modal(hwnd, self->m_dp.endresult);
        return FALSE;
    default:
        break;
    }
    // Until OnConfigInit has finished, no message reaches the layout code, whose controls may not
    // all exist yet.
    if (!self->m_ready)
        return FALSE;
    INT_PTR ret = layout_handle_message(&self->m_dp, msg, wParam, lParam);
    // This is checked after every forwarded message, so a control that sets ended closes the
    // dialog right away unless a drag holds the capture.
    self->EndIfFinished(hwnd);
    return ret;
}

// ---- event log ----

void CWindowDlg::LogEvent(const char* text)
{
    // Each line goes to the session log when one is attached. The stored copy gets a fixed-format
    // local-time stamp followed by a tab, which the list box's tab stops line up.
    if (m_sessionLog)
        log_event(*m_sessionLog, text);
    char stamp[40] = {};
    std::time_t now = std::time(nullptr);
    if (std::tm* local = std::localtime(&now))
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S\t", local);
    std::string line = std::string(stamp) + (text ? text : "");
    // The store keeps the newest lines only; the open list drops the same oldest one.
    bool dropsOldest = m_lines.Count() >= SessionEventLog::kMaxLines;
    m_lines.AddRaw(line);
    if (!m_eventLog)
        return;
    if (dropsOldest)
        SendDlgItemMessageA(m_eventLog, IDC_TERM_LOG_LIST, LB_DELETESTRING, 0, 0);
    LRESULT index = SendDlgItemMessageA(m_eventLog, IDC_TERM_LOG_LIST, LB_ADDSTRING, 0,
                                        reinterpret_cast<LPARAM>(line.c_str()));
    // A negative return is an error, and then the list is not scrolled; otherwise the new line is
    // scrolled into view.
    if (index >= 0)
        SendDlgItemMessageA(m_eventLog, IDC_TERM_LOG_LIST, LB_SETTOPINDEX, index, 0);
}

void CWindowDlg::ShowEventLog(HWND parent)
{
    // The modeless window is created on first use and reused afterwards. OnEventLogInit also
    // stores the handle, so m_eventLog is set before CreateDialogParamA returns.
    if (!m_eventLog) {
        m_eventLog = CreateDialogParamA(layout_instance(), MAKEINTRESOURCEA(IDD_TERM_EVENT_LOG), parent, EventLogProc,
                                        reinterpret_cast<LPARAM>(this));
    }
    if (m_eventLog) {
        ShowWindow(m_eventLog, SW_SHOWNORMAL);
        SetActiveWindow(m_eventLog);
    }
}

void CWindowDlg::OnEventLogInit(HWND hwnd)
{
    m_eventLog = hwnd;
    SetWindowTextA(hwnd, (m_title + " Event Log").c_str());
    int stops[2] = {78, 108};
    SendDlgItemMessageA(hwnd, IDC_TERM_LOG_LIST, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops));
    // Replays the stored lines, so a newly opened window shows the existing history.
    for (const std::string& line : m_lines.Lines())
        SendDlgItemMessageA(hwnd, IDC_TERM_LOG_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

void CWindowDlg::OnEventLogCopy(HWND hwnd)
{
    HWND list = GetDlgItem(hwnd, IDC_TERM_LOG_LIST);
    LRESULT count = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
    if (count == LB_ERR || count <= 0) {
        MessageBeep(0);
        return;
    }
    std::vector<int> selected(static_cast<std::size_t>(count));
    LRESULT got = SendMessageA(list, LB_GETSELITEMS, count, reinterpret_cast<LPARAM>(selected.data()));
    if (got == LB_ERR || got <= 0) {
        MessageBeep(0);
        return;
    }
    std::string text;
    for (int i = 0; i < got; ++i) {
        LRESULT length = SendMessageA(list, LB_GETTEXTLEN, selected[i], 0);
        if (length < 0)
            continue;
        std::vector<char> line(static_cast<std::size_t>(length) + 1);
        SendMessageA(list, LB_GETTEXT, selected[i], reinterpret_cast<LPARAM>(line.data()));
        text += line.data();
        text += "\r\n";
    }
    m_clipboard(hwnd, text);
    // An index of -1 applies the change to every item.
    SendMessageA(list, LB_SETSEL, FALSE, -1);
}

void CWindowDlg::CloseEventLog(HWND hwnd)
{
    // m_eventLog is cleared before the window is destroyed, so LogEvent stops writing to it, and
    // the owner is reactivated first so focus returns there.
    m_eventLog = nullptr;
    if (HWND parent = GetWindow(hwnd, GW_OWNER))
        SetActiveWindow(parent);
    DestroyWindow(hwnd);
}

INT_PTR CALLBACK CWindowDlg::EventLogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        Attach(hwnd, lParam)->OnEventLogInit(hwnd);
        return TRUE;
    }
    CWindowDlg* self = Owner(hwnd);
    if (!self)
        return FALSE;
    if (msg == WM_CLOSE) {
        self->CloseEventLog(hwnd);
        return TRUE;
    }
    if (msg == WM_DESTROY) {
        // Also when the owner goes first and takes the window with it.
        if (self->m_eventLog == hwnd)
            self->m_eventLog = nullptr;
        return FALSE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL:
        self->CloseEventLog(hwnd);
        return TRUE;
    case IDC_TERM_LOG_COPY:
        // Only clicks copy; other notifications from the button are still reported as handled.
        if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == BN_DOUBLECLICKED)
            self->OnEventLogCopy(hwnd);
        return TRUE;
    default:
        return FALSE;
    }
}

// ---- about and licence ----

void CWindowDlg::ShowAbout(HWND parent)
{
    // Blocks until the box closes, and the box's result is ignored.
    dialog_run_modal(layout_instance(), IDD_TERM_ABOUT, parent, AboutProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CWindowDlg::AboutProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        CWindowDlg* self = Attach(hwnd, lParam);
        SetWindowTextA(hwnd, ("About " + self->m_title).c_str());
        SetDlgItemTextA(hwnd, IDC_TERM_ABOUT_NAME, self->m_title.c_str());
        SetDlgItemTextA(hwnd, IDC_TERM_ABOUT_BUILD, kBuildText);
        return TRUE;
    }
    CWindowDlg* self = Owner(hwnd);
    if (!self)
        return FALSE;
    if (msg == WM_CLOSE) {
        dialog_end_modal(hwnd, 0);
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL:
        dialog_end_modal(hwnd, 0);
        return TRUE;
    case IDC_TERM_ABOUT_LICENCE:
        // The about box is disabled while the licence box runs over it, then re-enabled and
        // reactivated.
        EnableWindow(hwnd, FALSE);
        dialog_run_modal(layout_instance(), IDD_TERM_LICENCE, hwnd, LicenceProc, reinterpret_cast<LPARAM>(self));
        EnableWindow(hwnd, TRUE);
        SetActiveWindow(hwnd);
        return TRUE;
    case IDC_TERM_ABOUT_WEB:
        // A failed launch is ignored, since the return value is not checked.
        ShellExecuteA(hwnd, "open", kWebPage, nullptr, nullptr, SW_SHOWDEFAULT);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK CWindowDlg::LicenceProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        CWindowDlg* self = Attach(hwnd, lParam);
        SetWindowTextA(hwnd, (self->m_title + " Licence").c_str());
        return TRUE;
    }
    if (msg == WM_CLOSE || (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))) {
        dialog_end_modal(hwnd, 0);
        return TRUE;
    }
    return FALSE;
}

void CWindowDlg::RestoreFromMaximised(HWND hwnd)
{
    bool expected = false;
    // compare_exchange_strong lets only a call that finds no restore in progress go on. A nested
    // call returns immediately, and the flag is reset on the way out.
    if (!g_restoring.compare_exchange_strong(expected, true))
        return;
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    // The placement is changed only while it still shows maximised, and the window returns to the
    // normal rectangle stored in wp.
    if (GetWindowPlacement(hwnd, &wp) && wp.showCmd == SW_SHOWMAXIMIZED) {
        wp.showCmd = SW_SHOWNORMAL;
        SetWindowPlacement(hwnd, &wp);
    }
    g_restoring = false;
}
