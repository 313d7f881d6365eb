#pragma once
// The modal loop of the terminal's own dialogs. The dialog template names the window class
// "HollixConfigBox", whose extra bytes carry the dialog's end flag and result, so a dialog can be
// ended from any of its handlers while our loop keeps running everyone else's messages.

#include <windows.h>

#define MODAL_DIALOG_CLASS "HollixConfigBox"

// Offsets in the dialog window's extra bytes, just past the standard dialog ones.
enum {
    MODAL_DIALOG_FLAGS = DLGWINDOWEXTRA,        // bit 0: the dialog has ended
    MODAL_DIALOG_RESULT = DLGWINDOWEXTRA + 4,
    MODAL_DIALOG_EXTRA = 8,
};

// Runs the dialog until dialog_end_modal or WM_QUIT; returns the dialog's result (0 when the
// dialog could not be created). A WM_QUIT that ends it is posted again for the caller's loop.
// param reaches the dialog procedure with WM_INITDIALOG, so that each dialog finds its own owner.
int dialog_run_modal(HINSTANCE instance, int templateId, HWND owner, DLGPROC dialogProc, LPARAM param = 0);

// Stores the result and marks the dialog ended; dialog_run_modal returns it.
void dialog_end_modal(HWND dialog, int result);
