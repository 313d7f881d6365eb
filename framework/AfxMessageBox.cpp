/*
 * Shows message boxes whose owner and caption come from hooks the application installs, with
 * fallbacks. The caption is, in order, one set explicitly, one from the caption finder, or the
 * program's file name, computed once and cached. The owner is the finder's window, else the active
 * window, moved to its last active popup when disabled.
 */
#include "framework/AfxMessageBox.h"

#include "framework/CString.h"

#include <cstring>

namespace {

char g_caption[256];
AfxOwnerFinder g_ownerFinder = nullptr;
AfxCaptionFinder g_captionFinder = nullptr;
char g_defaultCaption[256];

// The program's file name without folder and extension, as a caption when none was set.
void DefaultCaption(char* out, size_t size)
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // Zero means failure and MAX_PATH means the path was cut, so the caption becomes empty rather
    // than a partial name.
    if (n == 0 || n >= MAX_PATH) {
        lstrcpynA(out, "", static_cast<int>(size));
        return;
    }
    const char* name = std::strrchr(path, '\\');
    name = name ? name + 1 : path;
    lstrcpynA(out, name, static_cast<int>(size));
    // The dot is searched only in the copied file name, so a dot in a folder is never taken;
    // C:\apps\tool.v2.exe gives tool.v2.
    char* dot = std::strrchr(out, '.');
    if (dot)
        *dot = '\0';
}

HWND MessageBoxOwner()
{
    HWND owner = g_ownerFinder ? g_ownerFinder() : nullptr;
    if (!owner)
        owner = GetActiveWindow();
    // A disabled owner cannot take input, so the box goes to its last active popup instead.
    if (owner && !IsWindowEnabled(owner))
        owner = GetLastActivePopup(owner);
    return owner;
}

} // namespace

void AFXAPI AfxSetMessageBoxCaption(LPCSTR caption)
{
    lstrcpynA(g_caption, caption ? caption : "", sizeof g_caption);
}

void AFXAPI AfxSetMessageBoxCaptionFinder(AfxCaptionFinder finder)
{
    g_captionFinder = finder;
}

LPCSTR AFXAPI AfxGetMessageBoxCaption()
{
    if (g_caption[0])
        return g_caption;
    LPCSTR found = g_captionFinder ? g_captionFinder() : nullptr;
    if (found && *found)
        return found;
    if (!g_defaultCaption[0])
        DefaultCaption(g_defaultCaption, sizeof g_defaultCaption);
    return g_defaultCaption;
}

void AFXAPI AfxSetMessageBoxOwnerFinder(AfxOwnerFinder finder)
{
    g_ownerFinder = finder;
}

int AFXAPI AfxMessageBox(LPCSTR text, UINT type, UINT /*helpId*/)
{
    // This applies only when the caller gave no icon: OK and OK/Cancel boxes get the exclamation
    // mark, Yes/No ones the question mark, and others stay plain.
    if ((type & MB_ICONMASK) == 0) {
        switch (type & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            type |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            type |= MB_ICONQUESTION;
            break;
        default:
            break;
        }
    }
    return MessageBoxA(MessageBoxOwner(), text ? text : "", AfxGetMessageBoxCaption(), type);
}

int AFXAPI AfxMessageBox(UINT textId, UINT type, UINT helpId)
{
    CString text;
    text.LoadString(textId);
    return AfxMessageBox(text, type, helpId);
}
