/*
 * Implements the exchange context and the DDX_ and DDV_ functions. Each DDX_ call first runs
 * PrepareCtrl or PrepareEditCtrl, which records the control's id and whether it is an edit
 * control; Fail later uses that record to focus the control. With m_bSaveAndValidate FALSE, member
 * values are written into the controls; with TRUE, text is read back and parsed, and on bad input
 * a message box is shown and Fail throws. DDV_MaxChars uses the control recorded by the DDX_ call
 * just before it.
 */
#include "framework/CDataExchange.h"

#include "framework/AfxMessageBox.h"
#include "framework/CException.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    // Null when the dialog has no child with this id.
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    // Recorded for Fail and DDV_MaxChars; each plain preparation clears the edit flag so that a
    // later Fail does not send EM_SETSEL to a button or list.
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND control = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return control;
}

void CDataExchange::Fail()
{
    // While loading there is no user input to point at, so it only throws.
    if (!m_bSaveAndValidate)
        AfxThrowUserException();
    // An id of 0 means no control has been prepared yet.
    HWND control = m_idLastControl ? ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl) : nullptr;
    if (control) {
        ::SetFocus(control);
        // Selecting from 0 to -1 marks all the text so the user can type over it.
        if (m_bEditLastControl)
            ::SendMessageA(control, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

namespace {

CString ControlText(HWND control)
{
    CString text;
    // GetWindowTextLength may report more than is actually copied, so the buffer is released at
    // the count GetWindowText returns.
    int length = ::GetWindowTextLengthA(control);
    char* buffer = text.GetBuffer(length + 1);
    int got = ::GetWindowTextA(control, buffer, length + 1);
    text.ReleaseBuffer(got < 0 ? 0 : got);
    return text;
}

// The text as a whole number in [low, high]; FALSE when it is not one.
bool ParseInteger(const CString& text, long long low, long long high, long long* out)
{
    CString trimmed(text);
    // Blanks around the number are allowed, but text that is empty after trimming fails.
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return false;
    char* end = nullptr;
    // errno is cleared so that an ERANGE set by strtoll can be seen; for example,
    // 99999999999999999999 sets it and fails.
    errno = 0;
    long long value = std::strtoll(trimmed, &end, 10);
    // end must reach the terminator, so '12a' or '1 2' fails; the range check then rejects, for
    // example, 40000 for a short, because it is above 32767.
    if (errno != 0 || !end || *end != '\0' || value < low || value > high)
        return false;
    *out = value;
    return true;
}

template <class T>
void TextInteger(CDataExchange* pDX, int nIDC, T& value, long long low, long long high, const char* format)
{
    HWND control = pDX->PrepareEditCtrl(nIDC);
    // While loading, the member is formatted with the type's printf format and set as the
    // control's text.
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        text.Format(format, value);
        ::SetWindowTextA(control, text);
        return;
    }
    long long parsed = 0;
    // Fail never returns, so the assignment below runs only with a value inside [low, high].
    if (!ParseInteger(ControlText(control), low, high, &parsed)) {
        // low < 0 picks the signed wording; the unsigned types pass 0 as low.
        AfxMessageBox(low < 0 ? "Please enter an integer." : "Please enter a positive integer.", MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    value = static_cast<T>(parsed);
}

} // namespace

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // A control that is already attached is skipped, so later exchanges do not subclass it again.
    if (rControl.m_hWnd)
        return;
    HWND control = pDX->PrepareCtrl(nIDC);
    // A missing control or a failed subclass throws.
    if (!control || !rControl.SubclassWindow(control))
        AfxThrowNotSupportedException();
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = ControlText(control);
    else
        ::SetWindowTextA(control, value);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    TextInteger(pDX, nIDC, value, INT_MIN, INT_MAX, "%d");
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    TextInteger(pDX, nIDC, value, 0, UINT_MAX, "%u");
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    TextInteger(pDX, nIDC, value, LONG_MIN, LONG_MAX, "%ld");
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value)
{
    // The upper bound is written as a long long so it stays the full unsigned 32-bit maximum.
    TextInteger(pDX, nIDC, value, 0, 0xFFFFFFFFLL, "%lu");
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, short& value)
{
    TextInteger(pDX, nIDC, value, SHRT_MIN, SHRT_MAX, "%hd");
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value)
{
    // BYTE goes through an unsigned int so TextInteger can format it with %u and parse with bounds
    // 0 to 255; for example, 300 is rejected and 255 is stored as 255.
    unsigned int wide = value;
    TextInteger(pDX, nIDC, wide, 0, 255, "%u");
    value = static_cast<BYTE>(wide);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        // Prints up to 15 significant digits with no trailing zeros, so 0.5 shows as 0.5.
        text.Format("%.15g", value);
        ::SetWindowTextA(control, text);
        return;
    }
    CString text = ControlText(control);
    text.Trim();
    char* end = nullptr;
    double parsed = std::strtod(text, &end);
    // Empty text or leftover characters, as in '1.5x', fail.
    if (text.IsEmpty() || !end || *end != '\0') {
        AfxMessageBox("Please enter a number.", MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    value = parsed;
}

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    // The radio buttons of the group that starts at nIDC, in tab order.
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!control)
        return;
    // Stays -1 when no button in the group is checked.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    HWND dialog = pDX->m_pDlgWnd->m_hWnd;
    HWND item = control;
    do {
        // Only controls that answer with DLGC_RADIOBUTTON are counted, so other controls inside
        // the group do not shift the indexes.
        if (::SendMessageA(item, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) {
            if (pDX->m_bSaveAndValidate) {
                if (::SendMessageA(item, BM_GETCHECK, 0, 0) == BST_CHECKED)
                    value = index;
            } else {
                ::SendMessageA(item, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
            }
            ++index;
        }
        // The walk stops after the last sibling, at a window with another parent, or at the next
        // window with WS_GROUP, which starts the next group.
        item = ::GetWindow(item, GW_HWNDNEXT);
    } while (item && ::GetParent(item) == dialog && !(::GetWindowLongA(item, GWL_STYLE) & WS_GROUP));
}

void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(control, CB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ControlText(control);
        return;
    }
    // CB_SELECTSTRING searches from the start (-1) for an item that begins with the text, ignoring
    // case; with no match, the text goes into the edit field instead.
    if (::SendMessageA(control, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value))) == CB_ERR)
        ::SetWindowTextA(control, value);
}

void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = ControlText(control);
        return;
    }
    // CB_FINDSTRINGEXACT needs the whole item to match, ignoring case; with no match the text is
    // set directly and the selection is left as it was.
    LRESULT index = ::SendMessageA(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value)));
    if (index == CB_ERR)
        ::SetWindowTextA(control, value);
    else
        ::SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessageA(control, LB_GETCURSEL, 0, 0));
    else
        ::SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND control = pDX->PrepareCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        ::SendMessageA(control, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCSTR>(value)));
        return;
    }
    // The result stays empty when nothing is selected or the item has no text.
    value.Empty();
    LRESULT index = ::SendMessageA(control, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR)
        return;
    LRESULT length = ::SendMessageA(control, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0)
        return;
    // One more character makes room for the terminator that LB_GETTEXT writes.
    char* buffer = value.GetBuffer(static_cast<int>(length) + 1);
    ::SendMessageA(control, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    // With no length given, ReleaseBuffer finds the length at the terminator.
    value.ReleaseBuffer();
}

void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (!pDX->m_bSaveAndValidate) {
        // While loading, the limit goes to the edit control prepared just before, so DDV_MaxChars
        // has to follow its DDX_Text.
        if (pDX->m_idLastControl && pDX->m_bEditLastControl)
            ::SendDlgItemMessageA(pDX->m_pDlgWnd->m_hWnd, pDX->m_idLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
        return;
    }
    if (value.GetLength() <= nChars)
        return;
    CString prompt;
    prompt.Format("Enter no more than %d characters.", nChars);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    pDX->Fail();
}

static void FailRange(CDataExchange* pDX, long long minVal, long long maxVal)
{
    CString prompt;
    // The bounds arrive widened to long long, so UINT and DWORD limits such as 4000000000 print as
    // positive numbers.
    prompt.Format("Enter an integer between %lld and %lld.", minVal, maxVal);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    pDX->Fail();
}

void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    // Checks only while saving; while loading, a value out of range passes.
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        FailRange(pDX, minVal, maxVal);
}

void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        FailRange(pDX, minVal, maxVal);
}

void AFXAPI DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        FailRange(pDX, minVal, maxVal);
}

void AFXAPI DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal)
{
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        FailRange(pDX, minVal, maxVal);
}
