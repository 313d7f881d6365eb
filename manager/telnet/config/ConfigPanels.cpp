/*
 * Builds the configuration panels into a ControlBox and supplies the handlers for controls that do
 * not map onto one field: protocol with default port, saved sessions with the action buttons,
 * keypad, printer, code page, character classes, colours and environment. Controls that work
 * together share a small struct taken from the box by ctrl_box_alloc_block and passed as each
 * member's context. Each handler tells the members apart by comparing ctrl with that struct's
 * pointers. config_build_panels creates the panels first. win_config_add_panels then adds About
 * and Help and extends two radios it finds by panel path and label, so it must run afterwards.
 */
#include "manager/telnet/config/ConfigPanels.h"

#include "manager/telnet/config/ConfigHandlers.h"
#include "manager/telnet/config/DialogControlOps.h"
#include "manager/telnet/config/PrinterAccess.h"
#include "manager/telnet/settings/SessionProtocol.h"
#include "manager/telnet/settings/SessionSettings.h"
#include "manager/telnet/core/TermCharTables.h"
#include "manager/telnet/core/TermCodePage.h"

#include <cstdio>
#include <cstring>

namespace {

// The first entry of the printer list. Choosing it stores an empty Printer, and an empty Printer
// is shown as this text.
const char kNoPrinter[] = "None (printing disabled)";
// Source of the printer names, replaceable through config_set_printer_lister. When it is null, the
// list holds only kNoPrinter.
PrinterLister g_printerLister = printer_names;

SessionConfig* Cfg(void* data)
{
    return static_cast<SessionConfig*>(data);
}

// Fills the pattern's %s with appName. The fixed buffer cuts the result at 255 characters.
std::string Format(const char* pattern, const char* appName)
{
    char text[256];
    std::snprintf(text, sizeof text, pattern, appName);
    return text;
}

// ---- protocol ----

void ProtocolHandler(DialogControl* ctrl, DialogState* dp, void* data, int event)
{
    SessionConfig* cfg = Cfg(data);
    if (event == EVENT_REFRESH) {
        int button = -1;
        for (int i = 0; i < ctrl->radio.nbuttons; ++i) {
            // There is no break, so if two buttons share the stored value the last one wins. With
            // no match, -1 is passed.
            if (ctrl->radio.buttondata[i] == cfg->Protocol)
                button = i;
        }
        dlg_radio_select(ctrl, dp, button);
        return;
    }
    if (event != EVENT_VALCHANGE)
        return;
    int button = dlg_radio_selected(ctrl, dp);
    if (button < 0)
        return;
    int newProto = ctrl->radio.buttondata[button];
    // Picking the protocol already stored returns here, so a port the user typed is kept.
    if (newProto == cfg->Protocol)
        return;
    cfg->Protocol = newProto;
    // Telnet gets 23, Rlogin 513 and SSH 22. Any other protocol, such as Raw, gives 0 and leaves
    // the port as it was.
    int port = newProto == PROT_TELNET ? 23 : newProto == PROT_RLOGIN ? 513 : newProto == PROT_SSH ? 22 : 0;
    if (port && cfg->PortNumber != port) {
        cfg->PortNumber = port;
        // The context holds the Port edit box built next to this radio, so only that control is
        // refreshed. Switching from Raw to Rlogin with port 23, for example, stores and shows 513.
        dlg_refresh_control(reinterpret_cast<DialogControl*>(ctrl->generic.context), dp);
    }
}

// ---- saved sessions ----

struct SessionSaverData {
    // The controls that share SessionSaverHandler. The handler compares ctrl with these pointers
    // to learn which one fired.
    DialogControl* editbox;
    DialogControl* listbox;
    DialogControl* loadbutton;
    DialogControl* savebutton;
    DialogControl* delbutton;
    DialogControl* okbutton;
    DialogControl* cancelbutton;
    // Re-read after each save and delete so the list shows the store's current names.
    SessionList* sesslist;
    // Non-zero when built for a running session. OK then finishes without checking for a host.
    int midsession;
};

// Size of the typed-name buffer, and the most that dlg_edit_get_text and snprintf write into it.
enum { SAVED_NAME_SIZE = 2048 };

char* SavedName(SessionSaverData* ssd, DialogState* dp)
{
    // The typed name lives in the edit box's private dialog storage, so it persists between
    // events. It is allocated on first use and starts empty.
    auto* name = static_cast<char*>(dlg_private_get(ssd->editbox, dp));
    if (!name) {
        name = static_cast<char*>(dlg_private_alloc(ssd->editbox, dp, SAVED_NAME_SIZE));
        name[0] = '\0';
    }
    return name;
}

bool LoadSelected(SessionSaverData* ssd, DialogState* dp, SessionConfig* cfg, char* savedName)
{
    int i = dlg_list_current(ssd->listbox, dp);
    // A negative index (nothing selected) or one past the session count beeps instead of reading
    // outside names.
    if (i < 0 || i >= ssd->sesslist->count) {
        dlg_alert_beep(ssd->listbox, dp);
        return false;
    }
    const char* name = ssd->sesslist->names[i];
    bool isDefault = std::strcmp(name, SETTINGS_DEFAULT_SESSION) == 0;
    // The default-session entry loads with mode 0 and empties the typed name. Any other entry
    // loads with mode 1 and copies its name into the buffer.
    settings_load(name, isDefault ? 0 : 1, cfg);
    std::snprintf(savedName, SAVED_NAME_SIZE, "%s", isDefault ? "" : name);
    // Refreshing every control shows the loaded settings. That includes this list, whose refresh
    // clears and refills it, so the selection is set again afterwards.
    dlg_refresh_control(nullptr, dp);
    dlg_list_select(ssd->listbox, dp, i);
    return true;
}

void SessionSaverHandler(DialogControl* ctrl, DialogState* dp, void* data, int event)
{
    auto* ssd = reinterpret_cast<SessionSaverData*>(ctrl->generic.context);
    SessionConfig* cfg = Cfg(data);
    // Without a Saved Sessions edit box, as when a running session is reconfigured, there is no
    // name buffer and savedName stays null.
    char* savedName = ssd->editbox ? SavedName(ssd, dp) : nullptr;

    if (event == EVENT_REFRESH) {
        if (ctrl == ssd->editbox) {
            dlg_edit_set_text(ctrl, dp, savedName);
        } else if (ctrl == ssd->listbox) {
            // The begin and end calls bracket the clear and refill so the list is rebuilt as one
            // update.
            dlg_update_begin(ctrl, dp);
            dlg_list_clear(ctrl, dp);
            for (int i = 0; i < ssd->sesslist->count; ++i)
                dlg_list_add(ctrl, dp, ssd->sesslist->names[i]);
            dlg_update_end(ctrl, dp);
        }
        return;
    }
    if (event == EVENT_VALCHANGE) {
        // Each change copies the whole text into the private buffer, so Save always sees the
        // latest typing.
        if (ctrl == ssd->editbox)
            dlg_edit_get_text(ctrl, dp, savedName, SAVED_NAME_SIZE);
        return;
    }
    if (event != EVENT_ACTION)
        return;

    bool loadClicked = ctrl == ssd->loadbutton;
    if (loadClicked || ctrl == ssd->listbox) {
        // An action on the list loads like Load does. If the loaded session has a host name, it
        // also ends the dialog with 1; Load alone only fills the panels.
        if (LoadSelected(ssd, dp, cfg, savedName) && ctrl == ssd->listbox && cfg->HostName[0])
            dlg_finish(dp, 1);
        return;
    }
    if (ctrl == ssd->savebutton) {
        // A typed name takes priority. With none typed, the selected list entry names the session
        // to overwrite.
        std::string name = savedName;
        if (name.empty()) {
            int i = dlg_list_current(ssd->listbox, dp);
            if (i < 0) {
                dlg_alert_beep(ctrl, dp);
                return;
            }
            // Row 0 is treated as the default entry and saved under the empty name.
            name = i == 0 ? "" : ssd->sesslist->names[i];
        }
        // Rows and columns are clamped and negative scrollback is zeroed before anything is
        // written.
        config_sanitise(cfg);
        bool isDefault = name.empty() || name == SETTINGS_DEFAULT_SESSION;
        // An empty name or the default-session name saves with mode 0, any other name with mode 1.
        // A non-empty return is an error message for the user.
        std::string error = settings_save(name.c_str(), isDefault ? 0 : 1, cfg);
        if (!error.empty())
            dlg_error_box(dp, error.c_str());
        // The list is re-read even after an error. Both controls are then refreshed so a newly
        // saved name appears.
        settings_list_sessions(ssd->sesslist, 0);
        settings_list_sessions(ssd->sesslist, 1);
        dlg_refresh_control(ssd->editbox, dp);
        dlg_refresh_control(ssd->listbox, dp);
        return;
    }
    if (ctrl == ssd->delbutton) {
        int i = dlg_list_current(ssd->listbox, dp);
        // Row 0, the default entry, cannot be deleted. Having nothing selected also beeps.
        if (i <= 0) {
            dlg_alert_beep(ctrl, dp);
            return;
        }
        store_delete_session(ssd->sesslist->names[i]);
        settings_list_sessions(ssd->sesslist, 0);
        settings_list_sessions(ssd->sesslist, 1);
        dlg_refresh_control(ssd->listbox, dp);
        return;
    }
    if (ctrl == ssd->okbutton) {
        // Apply on a running session, or a dialog built without the session list, finishes at once
        // without the host check below.
        if (ssd->midsession || !ssd->listbox) {
            dlg_finish(dp, 1);
            return;
        }
        // With no host set and the list focused before the click, Open launches the selected
        // session instead. It is loaded into a copy first so cfg is left untouched if that entry
        // has no host.
        if (dlg_previous_focus(ctrl, dp) == ssd->listbox && !cfg->HostName[0]) {
            SessionConfig scratch = *cfg;
            int i = dlg_list_current(ssd->listbox, dp);
            if (i >= 0) {
                const char* name = ssd->sesslist->names[i];
                bool isDefault = std::strcmp(name, SETTINGS_DEFAULT_SESSION) == 0;
                settings_load(name, isDefault ? 0 : 1, &scratch);
            }
            // The whole-record assignment would carry scratch's RemoteCommandPtr. It is set to
            // cfg's own RemoteCommand buffer first, so the pointer never refers to the local copy
            // that ends with this call.
            if (i >= 0 && scratch.HostName[0]) {
                // The record's own working pointer stays its own.
                scratch.RemoteCommandPtr = cfg->RemoteCommand;
                *cfg = scratch;
                dlg_finish(dp, 1);
            } else {
                dlg_alert_beep(ctrl, dp);
            }
            return;
        }
        // Without a host name there is nothing to open, so OK only beeps.
        if (!cfg->HostName[0]) {
            dlg_alert_beep(ctrl, dp);
            return;
        }
        dlg_finish(dp, 1);
        return;
    }
    // Cancel ends the dialog with 0, the result that means nothing was applied.
    if (ctrl == ssd->cancelbutton)
        dlg_finish(dp, 0);
}

// ---- keypad, printer, code page ----

void KeypadHandler(DialogControl* ctrl, DialogState* dp, void* data, int event)
{
    SessionConfig* cfg = Cfg(data);
    if (event == EVENT_REFRESH) {
        // Two flags map onto three buttons, and NetHack outranks Application: with both set,
        // button 2 is checked.
        dlg_radio_select(ctrl, dp, cfg->NetHackKeypad ? 2 : cfg->ApplicationKeypad ? 1 : 0);
    } else if (event == EVENT_VALCHANGE) {
        int button = dlg_radio_selected(ctrl, dp);
        if (button < 0)
            return;
        // At most one flag ends up set, and button 0 clears both.
        cfg->ApplicationKeypad = button == 1;
        cfg->NetHackKeypad = button == 2;
    }
}

void PrinterHandler(DialogControl* ctrl, DialogState* dp, void* data, int event)
{
    SessionConfig* cfg = Cfg(data);
    if (event == EVENT_REFRESH) {
        // The list is rebuilt on every refresh, so it reflects the printers the lister reports at
        // that moment.
        dlg_update_begin(ctrl, dp);
        dlg_list_clear(ctrl, dp);
        dlg_list_add(ctrl, dp, kNoPrinter);
        if (g_printerLister) {
            for (const std::string& name : g_printerLister())
                dlg_list_add(ctrl, dp, name.c_str());
        }
        dlg_update_end(ctrl, dp);
        // An empty Printer shows the no-printer entry instead of a blank box.
        dlg_edit_set_text(ctrl, dp, cfg->Printer[0] ? cfg->Printer : kNoPrinter);
    } else if (event == EVENT_VALCHANGE) {
        // The text is cut to the Printer array's size.
        dlg_edit_get_text(ctrl, dp, cfg->Printer, sizeof cfg->Printer);
        // No name at all, not the tail of the choice's text behind a cut first letter.
        if (std::strcmp(cfg->Printer, kNoPrinter) == 0)
            std::memset(cfg->Printer, 0, sizeof cfg->Printer);
    }
}

std::string NormalCodePage(const char* name)
{
    // A round trip through the code page number turns any spelling codepage_from_name accepts into
    // the name cp_name gives for it.
    return cp_name(term_system_codepages(), codepage_from_name(name));
}

void CodePageHandler(DialogControl* ctrl, DialogState* dp, void* data, int event)
{
    SessionConfig* cfg = Cfg(data);
    if (event == EVENT_REFRESH) {
        // Shows the name the session will use; the record keeps its text until the user edits it.
        dlg_update_begin(ctrl, dp);
        dlg_list_clear(ctrl, dp);
        // cp_list_entry is asked for successive indexes until it returns null.
        for (int i = 0; const char* entry = cp_list_entry(i); ++i)
            dlg_list_add(ctrl, dp, entry);
        dlg_update_end(ctrl, dp);
        dlg_edit_set_text(ctrl, dp, NormalCodePage(cfg->LineCodePage).c_str());
    } else if (event == EVENT_VALCHANGE) {
        // The buffer has the field's size, so the text typed is cut to what the record can hold.
        char text[sizeof cfg->LineCodePage];
        dlg_edit_get_text(ctrl, dp, text, sizeof text);
        // The record stores the normalised name, cut to the field's size, not the raw text typed.
        std::snprintf(cfg->LineCodePage, sizeof cfg->LineCodePage, "%s", NormalCodePage(text).c_str());
    }
}

// ---- character classes ----

struct CharClassData {
    // The list of 128 codes, the class entry box and the Set button, all sharing CharClassHandler.
    DialogControl* listbox;
    DialogControl* editbox;
    DialogControl* button;
};

void CharClassHandler(DialogControl* ctrl, DialogState* dp, void* data, int event)
{
    auto* ccd = reinterpret_cast<CharClassData*>(ctrl->generic.context);
    SessionConfig* cfg = Cfg(data);
    // Only the list reacts to refresh. The edit box and the button keep what they hold.
    if (event == EVENT_REFRESH && ctrl == ccd->listbox) {
        dlg_update_begin(ctrl, dp);
        dlg_list_clear(ctrl, dp);
        for (int i = 0; i < 128; ++i) {
            char row[64];
            // Each row has four tab-separated fields for the list's four columns: decimal, hex,
            // the character itself and its class. Codes below 33 and code 127 show a blank in
            // place of a glyph. For example, 65 gives "65\t(0x41)\tA\t" followed by its class.
            std::snprintf(row, sizeof row, "%d\t(0x%02X)\t%c\t%d", i, i, (i >= 33 && i != 127) ? i : ' ',
                          cfg->Wordness[i]);
            dlg_list_add(ctrl, dp, row);
        }
        dlg_update_end(ctrl, dp);
    } else if (event == EVENT_ACTION && ctrl == ccd->button) {
        char text[100];
        dlg_edit_get_text(ccd->editbox, dp, text, sizeof text);
        // Text that is not a number gives class 0. The value is narrowed to short when stored, so
        // numbers outside short's range do not survive unchanged.
        int n = config_parse_int(text);
        // Every selected row among the 128 codes gets the same class.
        for (int i = 0; i < 128; ++i) {
            if (dlg_list_is_selected(ccd->listbox, dp, i))
                cfg->Wordness[i] = static_cast<short>(n);
        }
        // The list is rebuilt so its class column shows the new values.
        dlg_refresh_control(ccd->listbox, dp);
    }
}

// ---- colours ----

struct ColourData {
    // The colour list, the three component boxes and the Modify button, all sharing ColourHandler.
    DialogControl* listbox;
    DialogControl* redit;
    DialogControl* gedit;
    DialogControl* bedit;
    DialogControl* button;
};

void ShowColour(ColourData* cd, DialogState* dp, const unsigned char* rgb)
{
    // The boxes are in red, green, blue order, matching the byte order of one Colours entry.
    DialogControl* edits[3] = {cd->redit, cd->gedit, cd->bedit};
    for (int i = 0; i < 3; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", rgb[i]);
        dlg_edit_set_text(edits[i], dp, text);
    }
}

void ColourHandler(DialogControl* ctrl, DialogState* dp, void* data, int event)
{
    auto* cd = reinterpret_cast<ColourData*>(ctrl->generic.context);
    SessionConfig* cfg = Cfg(data);
    if (event == EVENT_REFRESH) {
        if (ctrl == cd->listbox) {
            dlg_update_begin(ctrl, dp);
            dlg_list_clear(ctrl, dp);
            for (const char* name : kColourNames)
                dlg_list_add(ctrl, dp, name);
            dlg_update_end(ctrl, dp);
            // After the refill nothing is selected, so the component boxes are blanked instead of
            // showing a colour that no row names.
            dlg_edit_set_text(cd->redit, dp, "");
            dlg_edit_set_text(cd->gedit, dp, "");
            dlg_edit_set_text(cd->bedit, dp, "");
        }
        return;
    }
    // The selected row drives every event below. Row i edits cfg->Colours[i].
    int i = dlg_list_current(cd->listbox, dp);
    if (event == EVENT_SELCHANGE && ctrl == cd->listbox) {
        // A row outside the colour table beeps and shows nothing.
        if (i < 0 || i >= SESSION_COLOURS) {
            dlg_alert_beep(ctrl, dp);
            return;
        }
        // The box writes are bracketed by raising and then lowering dp->refreshing, the same
        // pairing used after the chooser returns, so the count goes back to its old value.
        ++dp->refreshing;
        ShowColour(cd, dp, cfg->Colours[i]);
        --dp->refreshing;
    } else if (event == EVENT_VALCHANGE) {
        // With no colour chosen there is no entry to change.
        if (i < 0 || i >= SESSION_COLOURS)
            return;
        char text[80];
        dlg_edit_get_text(ctrl, dp, text, sizeof text);
        int component = ctrl == cd->redit ? 0 : ctrl == cd->gedit ? 1 : ctrl == cd->bedit ? 2 : -1;
        // The value is parsed, reduced mod 256 and then narrowed. "300" stores 44, and "-1" keeps
        // -1 through the modulo and narrows to 255.
        if (component >= 0)
            cfg->Colours[i][component] = static_cast<unsigned char>(config_parse_int(text) % 256);
    } else if (event == EVENT_ACTION && ctrl == cd->button) {
        if (i < 0 || i >= SESSION_COLOURS) {
            dlg_alert_beep(ctrl, dp);
            return;
        }
        // Opens the chooser seeded with the current colour. Its answer arrives later as
        // EVENT_CALLBACK on this same button.
        dlg_colour_chooser_start(ctrl, dp, cfg->Colours[i][0], cfg->Colours[i][1], cfg->Colours[i][2]);
    } else if (event == EVENT_CALLBACK && ctrl == cd->button) {
        int r, g, b;
        // A chooser with no result, or a selection now out of range, changes nothing.
        if (i < 0 || i >= SESSION_COLOURS || !dlg_colour_chooser_result(ctrl, dp, &r, &g, &b))
            return;
        cfg->Colours[i][0] = static_cast<unsigned char>(r);
        cfg->Colours[i][1] = static_cast<unsigned char>(g);
        cfg->Colours[i][2] = static_cast<unsigned char>(b);
        ++dp->refreshing;
        ShowColour(cd, dp, cfg->Colours[i]);
        --dp->refreshing;
    }
}

// ---- environment ----

struct EnvironData {
    // The variable and value boxes, the Add and Remove buttons and the list, all sharing
    // EnvironHandler.
    DialogControl* varbox;
    DialogControl* valbox;
    DialogControl* addbutton;
    DialogControl* rembutton;
    DialogControl* listbox;
};

// Bytes the list uses before its closing NUL (each entry with its own NUL).
std::size_t ListLength(const char* list, std::size_t size)
{
    // For "A\tx\0B\ty\0\0" the walk steps 4 bytes and then 4, and returns 8: the offset of the
    // closing NUL, where a new entry goes. The size bound ends the walk if no closing NUL lies
    // inside the buffer.
    std::size_t n = 0;
    while (n < size && list[n])
        n += std::strlen(list + n) + 1;
    return n;
}

void EnvironHandler(DialogControl* ctrl, DialogState* dp, void* data, int event)
{
    auto* ed = reinterpret_cast<EnvironData*>(ctrl->generic.context);
    SessionConfig* cfg = Cfg(data);
    // Environment holds "var\tval" entries, each ending in NUL, and the list ends at an empty
    // entry.
    char* env = cfg->Environment;
    const std::size_t size = sizeof cfg->Environment;
    if (event == EVENT_REFRESH) {
        if (ctrl != ed->listbox)
            return;
        dlg_update_begin(ctrl, dp);
        dlg_list_clear(ctrl, dp);
        // Each entry is shown as one row, and the list's two columns split it at the tab.
        for (std::size_t at = 0; at < size && env[at]; at += std::strlen(env + at) + 1)
            dlg_list_add(ctrl, dp, env + at);
        dlg_update_end(ctrl, dp);
        return;
    }
    if (event != EVENT_ACTION)
        return;
    if (ctrl == ed->addbutton) {
        char var[256], val[256];
        dlg_edit_get_text(ed->varbox, dp, var, sizeof var);
        // An empty variable name beeps and adds nothing. An empty value is allowed.
        if (!*var) {
            dlg_alert_beep(ctrl, dp);
            return;
        }
        dlg_edit_get_text(ed->valbox, dp, val, sizeof val);
        std::string entry = std::string(var) + "\t" + val;
        // The new entry goes where the closing NUL is now.
        std::size_t used = ListLength(env, size);
        // The entry, its NUL and the list's closing NUL must all fit.
        if (used + entry.size() + 2 > size) {
            dlg_alert_beep(ctrl, dp);
            return;
        }
        // With 8 bytes used and entry "C\tz", 8+3+2 = 13 bytes are needed. Bytes 8 to 11 take the
        // entry and its NUL, and byte 12 becomes the new closing NUL.
        std::memcpy(env + used, entry.c_str(), entry.size() + 1);
        env[used + entry.size() + 1] = '\0';
        // The list gets the row appended instead of being rebuilt. It stays in the record's order
        // because the record also appends at its end.
        dlg_list_add(ed->listbox, dp, entry.c_str());
        dlg_edit_set_text(ed->varbox, dp, "");
        dlg_edit_set_text(ed->valbox, dp, "");
    } else if (ctrl == ed->rembutton) {
        int i = dlg_list_current(ed->listbox, dp);
        if (i < 0) {
            dlg_alert_beep(ctrl, dp);
            return;
        }
        // The list row is removed first, then the record is walked to the entry with the same
        // index.
        dlg_list_delete(ed->listbox, dp, i);
        std::size_t at = 0;
        for (int k = 0; k < i && at < size && env[at]; ++k)
            at += std::strlen(env + at) + 1;
        // If the record has fewer entries than the row index implies, the record is left as it is.
        if (at >= size || !env[at])
            return;
        std::size_t entryLength = std::strlen(env + at) + 1;
        std::size_t used = ListLength(env, size);
        // Everything after the entry slides down over it and the freed tail is zeroed. Removing
        // the first of two 4-byte entries moves bytes 4 to 7 to 0 to 3 and then clears bytes 4 to
        // 7.
        std::memmove(env + at, env + at + entryLength, used - at - entryLength);
        std::memset(env + used - entryLength, 0, entryLength);
    }
}

// Returns the first radio labelled label in any set whose path is path. It returns null when no
// such panel or radio was built.
DialogControl* FindRadio(ControlBox* box, const char* path, const char* label)
{
    for (auto& s : box->ctrlsets) {
        if (std::strcmp(s->pathname.get(), path) != 0)
            continue;
        for (auto& c : s->ctrls) {
            if (c->generic.type == CTRL_RADIO && c->generic.label.get() &&
                std::strcmp(c->generic.label.get(), label) == 0)
                return c.get();
        }
    }
    return nullptr;
}

void AddRadioButton(DialogControl* c, const char* label, int value)
{
    // Only standard radios write buttondata straight into their field, so the value added here
    // reaches the record as it is.
    CTRL_ASSERT(c->generic.handler == dlg_stdradiobutton_handler, "c->generic.handler == dlg_stdradiobutton_handler");
    c->radio.buttons.emplace_back(label);
    c->radio.buttondata.push_back(value);
    // The new button gets shortcut 0 when per-button shortcuts are already in use or the radio has
    // no single shortcut.
    if (!c->radio.shortcuts.empty() || c->radio.shortcut == 0)
        c->radio.shortcuts.push_back(0);
    // The count is kept equal to the button list's size, since the handlers loop over nbuttons.
    c->radio.nbuttons = static_cast<int>(c->radio.buttons.size());
}

// Ignores every event. The About and Help buttons get no behaviour from this file.
void NoAction(DialogControl*, DialogState*, void*, int) {}

} // namespace

// Position i names cfg->Colours[i], because ColourHandler uses the list row as that index.
const char* const kColourNames[SESSION_COLOURS] = {
    "Default Foreground", "Default Bold Foreground", "Default Background", "Default Bold Background",
    "Cursor Text", "Cursor Colour", "ANSI Black", "ANSI Black Bold", "ANSI Red", "ANSI Red Bold",
    "ANSI Green", "ANSI Green Bold", "ANSI Yellow", "ANSI Yellow Bold", "ANSI Blue", "ANSI Blue Bold",
    "ANSI Magenta", "ANSI Magenta Bold", "ANSI Cyan", "ANSI Cyan Bold", "ANSI White", "ANSI White Bold",
};

void config_set_printer_lister(PrinterLister lister)
{
    // A null lister leaves only the no-printer entry in the list.
    g_printerLister = lister;
}

void config_sanitise(SessionConfig* cfg)
{
    // Rows and columns are clamped to 1..CONFIG_TERM_SIZE_MAX, so 0 rows become 1.
    auto clamp = [](int v) { return v < 1 ? 1 : v > CONFIG_TERM_SIZE_MAX ? static_cast<int>(CONFIG_TERM_SIZE_MAX) : v; };
    cfg->TermHeight = clamp(cfg->TermHeight);
    cfg->TermWidth = clamp(cfg->TermWidth);
    // Negative scrollback becomes 0. Larger values are left as they are.
    if (cfg->ScrollbackLines < 0)
        cfg->ScrollbackLines = 0;
}

// With midsession non-zero, the host, saved sessions, environment, TCP, proxy and Rlogin controls
// are left out. In that case the Telnet panel is built only when protocol is PROT_TELNET. appName
// fills the %s in several titles.
void config_build_panels(ControlBox* b, SessionList* sessions, int midsession, int protocol, const char* appName)
{
    const auto radio = dlg_stdradiobutton_handler;
    const auto check = dlg_stdcheckbox_handler;
    const auto edit = dlg_stdeditbox_handler;
    ControlSet* s;
    DialogControl* c;

    // Root: the action buttons.
    auto* ssd = static_cast<SessionSaverData*>(ctrl_box_alloc_block(b, sizeof(SessionSaverData)));
    // The shared struct comes from the box so every action control's context can point at it. Its
    // editbox, listbox and load, save and delete pointers are set only when midsession is zero.
    ssd->sesslist = sessions;
    ssd->midsession = midsession;
    s = ctrl_get_set(b, "", "", nullptr);
    // Five columns of 20%. OK and Cancel take the last two, and win_config_add_panels puts About
    // and Help in the first two.
    ctrl_set_columns(s, {20, 20, 20, 20, 20});
    // The button reads Apply with a running session and Open before one starts. It is marked as
    // the default button.
    ssd->okbutton = ctrl_add_button(s, midsession ? "Apply" : "Open", midsession ? 'a' : 'o', nullptr,
                                    SessionSaverHandler, reinterpret_cast<ControlContext>(ssd));
    ssd->okbutton->button.isdefault = 1;
    ssd->okbutton->generic.column = 3;
    ssd->cancelbutton = ctrl_add_button(s, "Cancel", 'c', nullptr, SessionSaverHandler,
                                        reinterpret_cast<ControlContext>(ssd));
    ssd->cancelbutton->button.iscancel = 1;
    ssd->cancelbutton->generic.column = 4;

    // Session.
    ctrl_add_title_set(b, "Session", Format("Basic options for your %s session", appName).c_str());
    if (!midsession) {
        s = ctrl_get_set(b, "Session", "hostport", "Specify your connection by host name or IP address");
        ctrl_set_columns(s, {75, 25});
        // The host is stored as text in HostName, with the array's size passed as the box's
        // length.
        c = ctrl_add_editbox(s, "Host Name (or IP address)", 'n', 100, "session.hostname", edit,
                             CFG_FIELD(HostName), sizeof(SessionConfig::HostName));
        c->generic.column = 0;
        // Held in port because the protocol radio's context points at this box, so a protocol
        // change can refresh it.
        DialogControl* port = ctrl_add_editbox(s, "Port", 'p', 100, "session.hostname", edit,
                                               CFG_FIELD(PortNumber), EDIT_INTEGER);
        port->generic.column = 1;
        ctrl_set_columns(s, {100});
        // Three columns, one per button. The context is the Port box, not a field offset.
        ctrl_add_radio(s, "Protocol:", 0, 3, "session.hostname", ProtocolHandler,
                       reinterpret_cast<ControlContext>(port),
                       {{"Raw", 'r', PROT_RAW}, {"Telnet", 't', PROT_TELNET}, {"Rlogin", 'i', PROT_RLOGIN}});

        s = ctrl_get_set(b, "Session", "savedsessions", "Load, save or delete a stored session");
        ctrl_set_columns(s, {75, 25});
        auto ctx = reinterpret_cast<ControlContext>(ssd);
        // context2 is 0 and the handler is not the standard one: the typed name goes to private
        // storage instead of a record field.
        ssd->editbox = ctrl_add_editbox(s, "Saved Sessions", 'e', 100, "session.saved", SessionSaverHandler, ctx, 0);
        ssd->editbox->generic.column = 0;
        ctrl_set_columns(s, {100});
        ctrl_set_columns(s, {75, 25});
        // The load, save and delete buttons sit in column 1 beside this list.
        ssd->listbox = ctrl_add_listbox(s, nullptr, 0, "session.saved", SessionSaverHandler, ctx);
        ssd->listbox->generic.column = 0;
        ssd->listbox->listbox.height = 7;
        ssd->loadbutton = ctrl_add_button(s, "Load", 'l', "session.saved", SessionSaverHandler, ctx);
        ssd->loadbutton->generic.column = 1;
        ssd->savebutton = ctrl_add_button(s, "Save", 'v', "session.saved", SessionSaverHandler, ctx);
        ssd->savebutton->generic.column = 1;
        ssd->delbutton = ctrl_add_button(s, "Delete", 'd', "session.saved", SessionSaverHandler, ctx);
        ssd->delbutton->generic.column = 1;
        ctrl_set_columns(s, {100});
    }
    s = ctrl_get_set(b, "Session", "otheropts", nullptr);
    // Four columns for three buttons. Each value is a COE constant, stored as it is.
    ctrl_add_radio(s, "Close window on exit:", 'w', 4, "session.coe", radio, CFG_FIELD(CloseOnExit),
                   {{"Always", 0, COE_ALWAYS}, {"Never", 0, COE_NEVER}, {"Only on clean exit", 0, COE_NORMAL}});

    // Session/Logging.
    ctrl_add_title_set(b, "Session/Logging", "Options controlling session logging");
    s = ctrl_get_set(b, "Session/Logging", "main", nullptr);
    // One column, so the three logging choices stack vertically.
    ctrl_add_radio(s, "Session logging:", 0, 1, "logging.main", radio, CFG_FIELD(LogType),
                   {{"Logging turned off completely", 't', LGTYP_NONE},
                    {"Log printable output only", 'p', LGTYP_ASCII},
                    {"Log all session output", 'l', LGTYP_DEBUG}});
    // The file selector binds LogFileName through the standard file handler.
    ctrl_add_filesel(s, "Log file name:", 'f', nullptr, 1, "Select session log file name", "logging.filename",
                     dlg_stdfile_handler, CFG_FIELD(LogFileName));
    ctrl_add_text(s, "(Log file name can contain &Y, &M, &D for date, &T for time, and &H for host name)",
                  "logging.filename");
    ctrl_add_radio(s, "What to do if the log file already exists:", 'e', 1, "logging.exists", radio,
                   CFG_FIELD(LogFileClash),
                   {{"Always overwrite it", 0, LGXF_OVR}, {"Always append to the end of it", 0, LGXF_APN},
                    {"Ask the user every time", 0, LGXF_ASK}});

    // Terminal.
    ctrl_add_title_set(b, "Terminal", "Options controlling the terminal emulation");
    s = ctrl_get_set(b, "Terminal", "general", "Set various terminal options");
    ctrl_add_checkbox(s, "Auto wrap mode initially on", 'w', "terminal.autowrap", check, CFG_FIELD(AutoWrapMode));
    ctrl_add_checkbox(s, "DEC Origin Mode initially on", 'd', "terminal.decom", check, CFG_FIELD(DECOriginMode));
    ctrl_add_checkbox(s, "Implicit CR in every LF", 'r', "terminal.lfhascr", check, CFG_FIELD(LFImpliesCR));
    ctrl_add_checkbox(s, "Use background colour to erase screen", 'e', "terminal.bce", check, CFG_FIELD(BCE));
    ctrl_add_checkbox(s, "Enable blinking text", 'n', "terminal.blink", check, CFG_FIELD(BlinkText));
    ctrl_add_editbox(s, "Answerback to ^E:", 's', 100, "terminal.answerback", edit, CFG_FIELD(Answerback),
                     sizeof(SessionConfig::Answerback));
    s = ctrl_get_set(b, "Terminal", "ldisc", "Line discipline options");
    ctrl_add_radio(s, "Local echo:", 'l', 3, "terminal.localecho", radio, CFG_FIELD(LocalEcho),
                   {{"Auto", 0, TRISTATE_AUTO}, {"Force on", 0, TRISTATE_FORCE_ON}, {"Force off", 0, TRISTATE_FORCE_OFF}});
    ctrl_add_radio(s, "Local line editing:", 't', 3, "terminal.localedit", radio, CFG_FIELD(LocalEdit),
                   {{"Auto", 0, TRISTATE_AUTO}, {"Force on", 0, TRISTATE_FORCE_ON}, {"Force off", 0, TRISTATE_FORCE_OFF}});
    s = ctrl_get_set(b, "Terminal", "printing", "Remote-controlled printing");
    // Context 0, because PrinterHandler reads and writes Printer directly instead of by offset.
    ctrl_add_combo(s, "Printer to send ANSI printer output to:", 'p', 100, "terminal.printing", PrinterHandler, 0, 0);

    // Terminal/Keyboard.
    ctrl_add_title_set(b, "Terminal/Keyboard", "Options controlling the effects of keys");
    s = ctrl_get_set(b, "Terminal/Keyboard", "mappings", "Change the sequences sent by:");
    // Button values equal button positions here, 0 for Control-H and 1 for Control-?.
    ctrl_add_radio(s, "The Backspace key", 'b', 2, "keyboard.backspace", radio, CFG_FIELD(BackspaceIsDelete),
                   {{"Control-H", 0, 0}, {"Control-? (127)", 0, 1}});
    ctrl_add_radio(s, "The Home and End keys", 'e', 2, "keyboard.homeend", radio, CFG_FIELD(RXVTHomeEnd),
                   {{"Standard", 0, 0}, {"rxvt", 0, 1}});
    ctrl_add_radio(s, "The Function keys and keypad", 'f', 3, "keyboard.funkeys", radio, CFG_FIELD(LinuxFunctionKeys),
                   {{"ESC[n~", 0, 0}, {"Linux", 0, 1}, {"Xterm R6", 0, 2}, {"VT400", 0, 3}, {"VT100+", 0, 4}, {"SCO", 0, 5}});
    s = ctrl_get_set(b, "Terminal/Keyboard", "appkeypad", "Application keypad settings:");
    ctrl_add_radio(s, "Initial state of cursor keys:", 'r', 3, "keyboard.appcursor", radio,
                   CFG_FIELD(ApplicationCursorKeys), {{"Normal", 0, 0}, {"Application", 0, 1}});
    // Context 0, because KeypadHandler writes two flags itself.
    ctrl_add_radio(s, "Initial state of numeric keypad:", 'n', 3, "keyboard.appkeypad", KeypadHandler, 0,
                   {{"Normal", 0, 0}, {"Application", 0, 1}, {"NetHack", 0, 2}});
    s = ctrl_get_set(b, "Terminal/Keyboard", "features", "Enable extra keyboard features:");
    ctrl_add_checkbox(s, "AltGr acts as Compose key", 't', "keyboard.compose", check, CFG_FIELD(ComposeKey));
    ctrl_add_checkbox(s, "Control-Alt is different from AltGr", 'd', "keyboard.ctrlalt", check, CFG_FIELD(CtrlAltKeys));

    // Terminal/Bell.
    ctrl_add_title_set(b, "Terminal/Bell", "Options controlling the terminal bell");
    s = ctrl_get_set(b, "Terminal/Bell", "style", "Set the style of bell");
    ctrl_add_radio(s, "Action to happen when a bell occurs:", 'b', 1, "bell.style", radio, CFG_FIELD(Beep),
                   {{"None (bell disabled)", 0, 0}, {"Make default system alert sound", 0, 1},
                    {"Visual bell (flash window)", 0, 2}});
    // This filter uses the Windows open-file dialog form: pairs of a description and a pattern,
    // each ending in NUL, with extra NULs at the end.
    ctrl_add_filesel(s, "Custom sound file to play as a bell:", 0, "Wave Files (*.wav)\0*.WAV\0All Files (*.*)\0*\0\0\0",
                     0, "Select bell sound file", "bell.style", dlg_stdfile_handler, CFG_FIELD(BellWaveFile));
    ctrl_add_radio(s, "Taskbar/caption indication on bell:", 'i', 3, "bell.taskbar", radio, CFG_FIELD(BeepInd),
                   {{"Disabled", 0, 0}, {"Flashing", 0, 1}, {"Steady", 0, 2}});
    s = ctrl_get_set(b, "Terminal/Bell", "overload", "Control the bell overload behaviour");
    ctrl_add_checkbox(s, "Bell is temporarily disabled when over-used", 'd', "bell.overload", check,
                      CFG_FIELD(BellOverload));
    ctrl_add_editbox(s, "Over-use means this many bells...", 'm', 20, "bell.overload", edit, CFG_FIELD(BellOverloadN),
                     EDIT_INTEGER);
    // Seconds typed here are stored multiplied by the scale encoded in EDIT_SCALED_MS and shown
    // again by dividing by it.
    ctrl_add_editbox(s, "... in this many seconds", 't', 20, "bell.overload", edit, CFG_FIELD(BellOverloadT),
                     EDIT_SCALED_MS);
    ctrl_add_text(s, "The bell is re-enabled after a few seconds of silence.", "bell.overload");
    ctrl_add_editbox(s, "Seconds of silence required", 's', 20, "bell.overload", edit, CFG_FIELD(BellOverloadS),
                     EDIT_SCALED_MS);

    // Terminal/Features.
    ctrl_add_title_set(b, "Terminal/Features", "Enabling and disabling advanced terminal features");
    s = ctrl_get_set(b, "Terminal/Features", "main", nullptr);
    // One row per checkbox: label, shortcut, help key and field offset.
    struct Feature {
        const char* label;
        char key;
        const char* help;
        ControlContext field;
    } features[] = {
        {"Disable application cursor keys mode", 'u', "features.application", CFG_FIELD(NoApplicationCursors)},
        {"Disable application keypad mode", 'k', "features.application", CFG_FIELD(NoApplicationKeys)},
        {"Disable xterm-style mouse reporting", 'x', "features.mouse", CFG_FIELD(NoMouseReporting)},
        {"Disable remote-controlled terminal resizing", 's', "features.resize", CFG_FIELD(NoRemoteResize)},
        {"Disable switching to alternate terminal screen", 'w', "features.altscreen", CFG_FIELD(NoAltScreen)},
        {"Disable remote-controlled window title changing", 't', "features.retitle", CFG_FIELD(NoRemoteWinTitle)},
        {"Disable remote window title querying (SECURITY)", 'q', "features.qtitle", CFG_FIELD(NoRemoteQTitle)},
        {"Disable destructive backspace on server sending ^?", 'b', "features.dbackspace", CFG_FIELD(NoDBackspace)},
        {"Disable remote-controlled character set configuration", 'r', "features.charset", CFG_FIELD(NoRemoteCharset)},
    };
    // Each row becomes a standard checkbox on the same set.
    for (const Feature& f : features)
        ctrl_add_checkbox(s, f.label, f.key, f.help, check, f.field);

    // Window.
    ctrl_add_title_set(b, "Window", Format("Options controlling %s's window", appName).c_str());
    s = ctrl_get_set(b, "Window", "size", "Set the size of the window");
    ctrl_set_columns(s, {50, 50});
    // Rows and columns sit side by side in two equal columns.
    c = ctrl_add_editbox(s, "Rows", 'r', 100, "window.size", edit, CFG_FIELD(TermHeight), EDIT_INTEGER);
    c->generic.column = 0;
    c = ctrl_add_editbox(s, "Columns", 'm', 100, "window.size", edit, CFG_FIELD(TermWidth), EDIT_INTEGER);
    c->generic.column = 1;
    ctrl_set_columns(s, {100});
    // The stored values do not follow button order: the fourth button stores 1.
    ctrl_add_radio(s, "When window is resized:", 'z', 1, "window.resize", radio, CFG_FIELD(LockSize),
                   {{"Change the number of rows and columns", 0, 0}, {"Change the size of the font", 0, 2},
                    {"Change font size only when maximised", 0, 3}, {"Forbid resizing completely", 0, 1}});
    s = ctrl_get_set(b, "Window", "scrollback", "Control the scrollback in the window");
    ctrl_add_editbox(s, "Lines of scrollback", 's', 50, "window.scrollback", edit, CFG_FIELD(ScrollbackLines),
                     EDIT_INTEGER);
    ctrl_add_checkbox(s, "Display scrollbar", 'd', "window.scrollback", check, CFG_FIELD(ScrollBar));
    ctrl_add_checkbox(s, "Display scrollbar in full screen mode", 'i', "window.scrollback", check,
                      CFG_FIELD(ScrollBarFullScreen));
    ctrl_add_checkbox(s, "Reset scrollback on keypress", 'k', "window.scrollback", check, CFG_FIELD(ScrollOnKey));
    ctrl_add_checkbox(s, "Reset scrollback on display activity", 'p', "window.scrollback", check,
                      CFG_FIELD(ScrollOnDisp));
    ctrl_add_checkbox(s, "Push erased text into scrollback", 'e', "window.erased", check, CFG_FIELD(EraseToScrollback));

    // Window/Appearance.
    ctrl_add_title_set(b, "Window/Appearance",
                       Format("Configure the appearance of %s's window", appName).c_str());
    s = ctrl_get_set(b, "Window/Appearance", "cursor", "Adjust the use of the cursor");
    ctrl_add_radio(s, "Cursor appearance:", 0, 3, "appearance.cursor", radio, CFG_FIELD(CurType),
                   {{"Block", 'l', 0}, {"Underline", 'u', 1}, {"Vertical line", 'v', 2}});
    ctrl_add_checkbox(s, "Cursor blinks", 'b', "appearance.cursor", check, CFG_FIELD(BlinkCur));
    s = ctrl_get_set(b, "Window/Appearance", "font", "Font settings");
    ctrl_add_fontsel(s, "Font used in the terminal window", 'n', "appearance.font", dlg_stdfont_handler, CFG_FIELD(Font));
    s = ctrl_get_set(b, "Window/Appearance", "mouse", "Adjust the use of the mouse pointer");
    ctrl_add_checkbox(s, "Hide mouse pointer when typing in window", 'p', "appearance.hidemouse", check,
                      CFG_FIELD(HideMousePtr));
    s = ctrl_get_set(b, "Window/Appearance", "border", "Adjust the window border");
    ctrl_add_editbox(s, "Gap between text and window edge:", 0, 20, "appearance.border", edit, CFG_FIELD(WindowBorder),
                     EDIT_INTEGER);
    ctrl_add_checkbox(s, "Sunken-edge border (slightly thicker)", 's', "appearance.border", check, CFG_FIELD(SunkenEdge));

    // Window/Behaviour.
    ctrl_add_title_set(b, "Window/Behaviour", Format("Configure the behaviour of %s's window", appName).c_str());
    s = ctrl_get_set(b, "Window/Behaviour", "title", "Adjust the behaviour of the window title");
    ctrl_add_editbox(s, "Window title:", 't', 100, "appearance.title", edit, CFG_FIELD(WinTitle),
                     sizeof(SessionConfig::WinTitle));
    ctrl_add_checkbox(s, "Separate window and icon titles", 'i', "appearance.title", check,
                      CFG_FIELD(WinNameAlways) | CHECKBOX_INVERT);
    s = ctrl_get_set(b, "Window/Behaviour", "main", nullptr);
    ctrl_add_checkbox(s, "Warn before closing window", 'w', "behaviour.closewarn", check, CFG_FIELD(WarnOnClose));
    ctrl_add_checkbox(s, "Window closes on ALT-F4", '4', "behaviour.altf4", check, CFG_FIELD(AltF4));
    ctrl_add_checkbox(s, "System menu appears on ALT-Space", 'y', "behaviour.altspace", check, CFG_FIELD(AltSpace));
    ctrl_add_checkbox(s, "System menu appears on ALT alone", 'l', "behaviour.altonly", check, CFG_FIELD(AltOnly));
    ctrl_add_checkbox(s, "Ensure window is always on top", 'e', "behaviour.alwaysontop", check, CFG_FIELD(AlwaysOnTop));
    ctrl_add_checkbox(s, "Full screen on Alt-Enter", 'f', "behaviour.altenter", check, CFG_FIELD(FullScreenOnAltEnter));

    // Window/Translation.
    ctrl_add_title_set(b, "Window/Translation", "Options controlling character set translation");
    s = ctrl_get_set(b, "Window/Translation", "trans", "Character set translation on received data");
    // Context 0, because CodePageHandler handles LineCodePage itself.
    ctrl_add_combo(s, "Received data assumed to be in which character set:", 'r', 100, "translation.codepage",
                   CodePageHandler, 0, 0);
    s = ctrl_get_set(b, "Window/Translation", "input", "Enable character set translation on input data");
    ctrl_add_checkbox(s, "Caps Lock acts as Cyrillic switch", 's', "translation.cyrillic", check, CFG_FIELD(CapsLockCyr));
    s = ctrl_get_set(b, "Window/Translation", "linedraw",
                     Format("Adjust how %s handles line drawing characters", appName).c_str());
    // Only two line-drawing choices are made here. win_config_add_panels appends three more, with
    // values 0, 1 and 2.
    ctrl_add_radio(s, "Handling of line drawing characters:", 0, 1, "translation.linedraw", radio, CFG_FIELD(FontVTMode),
                   {{"Use Unicode line drawing code points", 'u', 4}, {"Poor man's line drawing (+, - and |)", 'p', 3}});
    ctrl_add_checkbox(s, "Copy and paste line drawing characters as lqqqk", 'd', "selection.linedraw", check,
                      CFG_FIELD(RawCNP));

    // Window/Selection.
    ctrl_add_title_set(b, "Window/Selection", "Options controlling copy and paste");
    s = ctrl_get_set(b, "Window/Selection", "mouse", "Control use of mouse");
    ctrl_add_checkbox(s, "Shift overrides application's use of mouse", 'p', "selection.shiftdrag", check,
                      CFG_FIELD(MouseOverride));
    ctrl_add_radio(s, "Default selection mode (Alt+drag does the other one):", 0, 2, "selection.rect", radio,
                   CFG_FIELD(RectSelect), {{"Normal", 'n', 0}, {"Rectangular block", 'r', 1}});
    // Values 2, 0 and 1 again differ from button order.
    ctrl_add_radio(s, "Action of mouse buttons:", 'm', 1, "selection.buttons", radio, CFG_FIELD(MouseIsXterm),
                   {{"Windows (Middle extends, Right brings up menu)", 0, 2},
                    {"Compromise (Middle extends, Right pastes)", 0, 0},
                    {"xterm (Right extends, Middle pastes)", 0, 1}});
    s = ctrl_get_set(b, "Window/Selection", "charclass", "Control the select-one-word-at-a-time mode");
    auto* ccd = static_cast<CharClassData*>(ctrl_box_alloc_block(b, sizeof(CharClassData)));
    auto cctx = reinterpret_cast<ControlContext>(ccd);
    ccd->listbox = ctrl_add_listbox(s, "Character classes:", 'e', "selection.charclasses", CharClassHandler, cctx);
    // Several rows can be selected, so Set gives one class to all of them at once.
    ccd->listbox->listbox.multisel = 1;
    ccd->listbox->listbox.ncols = 4;
    // Four column widths, matching the four tab-separated fields of each row.
    ccd->listbox->listbox.percentages = {15, 25, 20, 40};
    ctrl_set_columns(s, {67, 33});
    ccd->editbox = ctrl_add_editbox(s, "Set to class", 't', 50, "selection.charclasses", CharClassHandler, cctx, 0);
    ccd->editbox->generic.column = 0;
    ccd->button = ctrl_add_button(s, "Set", 's', "selection.charclasses", CharClassHandler, cctx);
    ccd->button->generic.column = 1;
    ctrl_set_columns(s, {100});
    s = ctrl_get_set(b, "Window/Selection", "format", "Formatting of pasted characters");
    ctrl_add_checkbox(s, "Paste to clipboard in RTF as well as plain text", 'f', "selection.rtf", check,
                      CFG_FIELD(PasteRTF));

    // Window/Colours.
    ctrl_add_title_set(b, "Window/Colours", "Options controlling use of colours");
    s = ctrl_get_set(b, "Window/Colours", "general", "General options for colour usage");
    ctrl_add_checkbox(s, "Bolded text is a different colour", 'b', "colours.bold", check, CFG_FIELD(BoldAsColour));
    ctrl_add_checkbox(s, "Attempt to use logical palettes", 'l', "colours.logpal", check, CFG_FIELD(TryPalette));
    ctrl_add_checkbox(s, "Use system colours", 's', "colours.system", check, CFG_FIELD(UseSystemColours));
    s = ctrl_get_set(b, "Window/Colours", "adjust", Format("Adjust the precise colours %s displays", appName).c_str());
    ctrl_add_text(s, "Select a colour from the list, and then click the Modify button to change its appearance.",
                  "colours.config");
    ctrl_set_columns(s, {67, 33});
    auto* cd = static_cast<ColourData*>(ctrl_box_alloc_block(b, sizeof(ColourData)));
    auto cdx = reinterpret_cast<ControlContext>(cd);
    // The list sits in column 0. The RGB boxes and Modify sit in column 1 beside it.
    cd->listbox = ctrl_add_listbox(s, "Select a colour to adjust:", 'u', "colours.config", ColourHandler, cdx);
    cd->listbox->generic.column = 0;
    cd->listbox->listbox.height = 7;
    c = ctrl_add_text(s, "RGB value:", "colours.config");
    c->generic.column = 1;
    // context2 is 0 on these boxes because ColourHandler parses them itself.
    cd->redit = ctrl_add_editbox(s, "Red", 'r', 50, "colours.config", ColourHandler, cdx, 0);
    cd->redit->generic.column = 1;
    cd->gedit = ctrl_add_editbox(s, "Green", 'n', 50, "colours.config", ColourHandler, cdx, 0);
    cd->gedit->generic.column = 1;
    cd->bedit = ctrl_add_editbox(s, "Blue", 'e', 50, "colours.config", ColourHandler, cdx, 0);
    cd->bedit->generic.column = 1;
    cd->button = ctrl_add_button(s, "Modify", 'm', "colours.config", ColourHandler, cdx);
    cd->button->generic.column = 1;
    ctrl_set_columns(s, {100});

    // Connection.
    ctrl_add_title_set(b, "Connection", "Options controlling the connection");
    if (!midsession) {
        s = ctrl_get_set(b, "Connection", "data", "Data to send to the server");
        ctrl_add_editbox(s, "Terminal-type string", 't', 50, "connection.termtype", edit, CFG_FIELD(TerminalType),
                         sizeof(SessionConfig::TerminalType));
        ctrl_add_editbox(s, "Terminal speeds", 's', 50, "connection.termspeed", edit, CFG_FIELD(TerminalSpeed),
                         sizeof(SessionConfig::TerminalSpeed));
        ctrl_add_editbox(s, "Auto-login username", 'u', 50, "connection.username", edit, CFG_FIELD(UserName),
                         sizeof(SessionConfig::UserName));
        ctrl_add_text(s, "Environment variables:", "telnet.environ");
        // Variable and value boxes take 80%, and Add and Remove the other 20%.
        ctrl_set_columns(s, {80, 20});
        auto* ed = static_cast<EnvironData*>(ctrl_box_alloc_block(b, sizeof(EnvironData)));
        auto ectx = reinterpret_cast<ControlContext>(ed);
        ed->varbox = ctrl_add_editbox(s, "Variable", 'v', 60, "telnet.environ", EnvironHandler, ectx, 0);
        ed->varbox->generic.column = 0;
        ed->valbox = ctrl_add_editbox(s, "Value", 'l', 60, "telnet.environ", EnvironHandler, ectx, 0);
        ed->valbox->generic.column = 0;
        ed->addbutton = ctrl_add_button(s, "Add", 'd', "telnet.environ", EnvironHandler, ectx);
        ed->addbutton->generic.column = 1;
        ed->rembutton = ctrl_add_button(s, "Remove", 'r', "telnet.environ", EnvironHandler, ectx);
        ed->rembutton->generic.column = 1;
        ctrl_set_columns(s, {100});
        ed->listbox = ctrl_add_listbox(s, nullptr, 0, "telnet.environ", EnvironHandler, ectx);
        ed->listbox->listbox.height = 3;
        ed->listbox->listbox.ncols = 2;
        // Two columns split each row at the tab between variable and value.
        ed->listbox->listbox.percentages = {30, 70};
    }
    s = ctrl_get_set(b, "Connection", "keepalive", "Sending of null packets to keep session active");
    // The keepalive interval stays editable while a session runs.
    ctrl_add_editbox(s, "Seconds between keepalives (0 to turn off)", 'k', 20, "connection.keepalive", edit,
                     CFG_FIELD(PingInterval), EDIT_INTEGER);
    if (!midsession) {
        s = ctrl_get_set(b, "Connection", "tcp", "Low-level TCP connection options");
        ctrl_add_checkbox(s, "Disable Nagle's algorithm (TCP_NODELAY option)", 'n', "connection.nodelay", check,
                          CFG_FIELD(TCPNoDelay));
        ctrl_add_checkbox(s, "Enable TCP keepalives (SO_KEEPALIVE option)", 'p', "connection.tcpkeepalive", check,
                          CFG_FIELD(TCPKeepalives));

        ctrl_add_title_set(b, "Connection/Proxy", "Options controlling proxy usage");
        s = ctrl_get_set(b, "Connection/Proxy", "basics", nullptr);
        // Three columns for five proxy types, each storing its PROXY constant.
        ctrl_add_radio(s, "Proxy type:", 't', 3, "proxy.type", radio, CFG_FIELD(ProxyMethod),
                       {{"None", 0, PROXY_NONE}, {"SOCKS 4", 0, PROXY_SOCKS4}, {"SOCKS 5", 0, PROXY_SOCKS5},
                        {"HTTP", 0, PROXY_HTTP}, {"Telnet", 0, PROXY_TELNET}});
        ctrl_set_columns(s, {80, 20});
        c = ctrl_add_editbox(s, "Proxy hostname", 'y', 100, "proxy.main", edit, CFG_FIELD(ProxyHost),
                             sizeof(SessionConfig::ProxyHost));
        c->generic.column = 0;
        c = ctrl_add_editbox(s, "Port", 'p', 100, "proxy.main", edit, CFG_FIELD(ProxyPort), EDIT_INTEGER);
        c->generic.column = 1;
        ctrl_set_columns(s, {100});
        ctrl_add_editbox(s, "Exclude Hosts/IPs", 'e', 100, "proxy.exclude", edit, CFG_FIELD(ProxyExcludeList),
                         sizeof(SessionConfig::ProxyExcludeList));
        ctrl_add_checkbox(s, "Consider proxying local host connections", 'x', "proxy.exclude", check,
                          CFG_FIELD(ProxyLocalhost));
        ctrl_add_radio(s, "Do DNS name lookup at proxy end:", 'd', 3, "proxy.dns", radio, CFG_FIELD(ProxyDNS),
                       {{"No", 0, TRISTATE_FORCE_OFF}, {"Auto", 0, TRISTATE_AUTO}, {"Yes", 0, TRISTATE_FORCE_ON}});
        ctrl_add_editbox(s, "Username", 'u', 60, "proxy.auth", edit, CFG_FIELD(ProxyUsername),
                         sizeof(SessionConfig::ProxyUsername));
        c = ctrl_add_editbox(s, "Password", 'w', 60, "proxy.auth", edit, CFG_FIELD(ProxyPassword),
                             sizeof(SessionConfig::ProxyPassword));
        // The box is flagged as a password field.
        c->editbox.password = 1;
        ctrl_add_editbox(s, "Telnet command", 'm', 100, "proxy.command", edit, CFG_FIELD(ProxyTelnetCommand),
                         sizeof(SessionConfig::ProxyTelnetCommand));
    }
    if (!midsession || protocol == PROT_TELNET) {
        ctrl_add_title_set(b, "Connection/Telnet", "Options controlling Telnet connections");
        s = ctrl_get_set(b, "Connection/Telnet", "protocol", "Telnet protocol adjustments");
        // The negotiation choices appear only before a session starts. The special-key and New
        // Line checkboxes are also shown while a telnet session runs.
        if (!midsession) {
            ctrl_add_radio(s, "Handling of OLD_ENVIRON ambiguity:", 0, 2, "telnet.oldenviron", radio,
                           CFG_FIELD(RFCEnviron), {{"BSD (commonplace)", 'b', 0}, {"RFC 1408 (unusual)", 'f', 1}});
            ctrl_add_radio(s, "Telnet negotiation mode:", 't', 2, "telnet.passive", radio, CFG_FIELD(PassiveTelnet),
                           {{"Passive", 0, 1}, {"Active", 0, 0}});
        }
        ctrl_add_checkbox(s, "Keyboard sends Telnet special commands", 'k', "telnet.specialkeys", check,
                          CFG_FIELD(TelnetKey));
        ctrl_add_checkbox(s, "Return key sends Telnet New Line instead of ^M", 'm', "telnet.newline", check,
                          CFG_FIELD(TelnetRet));
    }
    if (!midsession) {
        ctrl_add_title_set(b, "Connection/Rlogin", "Options controlling Rlogin connections");
        s = ctrl_get_set(b, "Connection/Rlogin", "data", "Data to send to the server");
        ctrl_add_editbox(s, "Local username:", 'l', 50, "rlogin.localuser", edit, CFG_FIELD(LocalUserName),
                         sizeof(SessionConfig::LocalUserName));
    }
}

// Must follow config_build_panels, because it extends radios it finds by path and label; a radio
// that is absent is skipped. The HWND argument is not used.
void win_config_add_panels(ControlBox* b, HWND, int helpAvailable, int midsession)
{
    if (!midsession) {
        ControlSet* s = ctrl_get_set(b, "", "", nullptr);
        // About and Help take root columns 0 and 1, which the OK and Cancel layout leaves free.
        DialogControl* c = ctrl_add_button(s, "About", 'a', nullptr, NoAction, 0);
        c->generic.column = 0;
        // The Help button is added only when helpAvailable is non-zero.
        if (helpAvailable) {
            c = ctrl_add_button(s, "Help", 'h', nullptr, NoAction, 0);
            c->generic.column = 1;
        }
    }
    if (DialogControl* bell = FindRadio(b, "Terminal/Bell", "Action to happen when a bell occurs:")) {
        // The new buttons store 4 and 3, adding to the three bell choices built with values 0 to
        // 2.
        AddRadioButton(bell, "Beep using the PC speaker", 4);
        AddRadioButton(bell, "Play a custom sound file", 3);
    }
    if (DialogControl* linedraw = FindRadio(b, "Window/Translation", "Handling of line drawing characters:")) {
        AddRadioButton(linedraw, "Font has XWindows encoding", 0);
        AddRadioButton(linedraw, "Use font in both ANSI and OEM modes", 1);
        AddRadioButton(linedraw, "Use font in OEM mode only", 2);
    }
}
