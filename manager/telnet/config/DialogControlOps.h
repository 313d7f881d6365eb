#pragma once
// The running configuration dialog: its notifications become the control handlers' events, the
// system file, font and colour choosers serve the selectors, drag lists move their items, and the
// dialog operations let every handler read and write its controls.

#include "manager/telnet/config/ControlLayout.h"

#include <commdlg.h>

#include <cstddef>
#include <string>

// The sizes of the chooser records handed to the system: the older, shorter open-file record that
// every system accepts (76 bytes on the 32-bit build), and the colour and font choosers' own.
constexpr unsigned kOpenFileRecordSize = offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR);
static_assert(sizeof(void*) != 4 || kOpenFileRecordSize == 76, "open-file record of 76 bytes");
static_assert(sizeof(void*) != 4 || sizeof(CHOOSECOLORA) == 36, "colour chooser record of 36 bytes");
static_assert(sizeof(void*) != 4 || sizeof(CHOOSEFONTA) == 60, "font chooser record of 60 bytes");

// 1 when a panel title was painted or a drag-list message was consumed, else 0.
INT_PTR layout_handle_message(DialogState* dp, UINT msg, WPARAM wParam, LPARAM lParam);
int layout_context_help(DialogState* dp, HWND hwnd, int id);

void dlg_radio_select(DialogControl* ctrl, DialogState* dp, int which);
int dlg_radio_selected(DialogControl* ctrl, DialogState* dp);
void dlg_check_set(DialogControl* ctrl, DialogState* dp, int checked);
int dlg_check_get(DialogControl* ctrl, DialogState* dp);
void dlg_edit_set_text(DialogControl* ctrl, DialogState* dp, const char* text);
void dlg_edit_get_text(DialogControl* ctrl, DialogState* dp, char* buffer, int length);
void dlg_list_clear(DialogControl* ctrl, DialogState* dp);
void dlg_list_delete(DialogControl* ctrl, DialogState* dp, int index);
void dlg_list_add(DialogControl* ctrl, DialogState* dp, const char* text);
void dlg_list_add_with_id(DialogControl* ctrl, DialogState* dp, const char* text, int id);
int dlg_list_get_id(DialogControl* ctrl, DialogState* dp, int index);
int dlg_list_current(DialogControl* ctrl, DialogState* dp);
int dlg_list_is_selected(DialogControl* ctrl, DialogState* dp, int index);
void dlg_list_select(DialogControl* ctrl, DialogState* dp, int index);
void dlg_file_set(DialogControl* ctrl, DialogState* dp, Filename fn);
void dlg_file_get(DialogControl* ctrl, DialogState* dp, Filename* fn);
void dlg_font_set(DialogControl* ctrl, DialogState* dp, FontSpec font);
void dlg_font_get(DialogControl* ctrl, DialogState* dp, FontSpec* font);
void dlg_update_begin(DialogControl* ctrl, DialogState* dp);
void dlg_update_end(DialogControl* ctrl, DialogState* dp);
void dlg_focus_control(DialogControl* ctrl, DialogState* dp);
void dlg_alert_beep(DialogControl* ctrl, DialogState* dp);
void dlg_error_box(DialogState* dp, const char* text);
void dlg_finish(DialogState* dp, int result);
void dlg_refresh_control(DialogControl* ctrl, DialogState* dp);
void dlg_colour_chooser_start(DialogControl* ctrl, DialogState* dp, int r, int g, int b);
int dlg_colour_chooser_result(DialogControl* ctrl, DialogState* dp, int* r, int* g, int* b);
DialogControl* dlg_previous_focus(DialogControl* ctrl, DialogState* dp);
void* dlg_private_get(DialogControl* ctrl, DialogState* dp);
void* dlg_private_alloc(DialogControl* ctrl, DialogState* dp, std::size_t size);

// The font chooser's description of a font.
std::string dlg_font_description(const FontSpec& font);

// Bit 0: the message was consumed; bit 1: the order of the list changed.
int draglist_handle(DialogState* dp, int* ids, int count, int isDragMessage, HWND hwnd, WPARAM wParam,
                    LPARAM lParam);
int draglist_item_at_point(HWND list, POINT pt, BOOL scroll);
void draglist_move_item(HWND hwnd, int listid, int from, int to);
// The registered drag-list message.
UINT draglist_message();

// Answers the choosers from tests: called with the chooser's record in place of the system's
// chooser when set; the return value is what the chooser would return.
typedef BOOL (*FileChooserHook)(OPENFILENAMEA* ofn, int save);
typedef BOOL (*FontChooserHook)(CHOOSEFONTA* cf);
typedef BOOL (*ColourChooserHook)(CHOOSECOLORA* cc);
void dlg_set_chooser_hooks(FileChooserHook file, FontChooserHook font, ColourChooserHook colour);

// The help file the context help and the help buttons use; empty when none is present.
// hasContents: a contents file lies beside it, so the help opens on its contents tab.
void dlg_set_help_file(const char* path, bool hasContents);
std::string dlg_help_file();
// Opens the help file's contents; false when there is none or it could not be opened.
bool dlg_open_help(HWND owner);
