/*
 * Edits the built-in terminal's text and background colours, font size and face, all kept by
 * CHMDataManager. The face list comes from EnumFontFamiliesA, and AddFace keeps only fixed-pitch
 * TrueType horizontal faces, at most 500. When the stored face is not in that list, a note says
 * which face OK will save instead. Default only resets the controls, and nothing is stored until
 * OK writes what the controls show.
 */
#include "manager/shell/HMTerminalConfigDlg.h"

#include "framework/CColorDialog.h"
#include "manager/datastore/HMDataManager.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "res/HollixManager/resource.h"

#include <cstdlib>

namespace {

// Entry 2, "10", is also the size Default selects and the size OK stores when none is selected.
const char* const kSizes[] = {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};
const int kDefaultSizeEntry = 2;
const int kMaxFaces = 500;
const COLORREF kDefaultText = RGB(255, 255, 255);
const COLORREF kDefaultBack = RGB(0, 0, 0);

} // namespace

BEGIN_MESSAGE_MAP(CHMTerminalConfigDlg, CHMMenuDialog)
    ON_STN_CLICKED(IDC_TA_CANCEL, &CHMTerminalConfigDlg::OnCancelButton)
    ON_STN_CLICKED(IDC_TA_DEFAULT, &CHMTerminalConfigDlg::OnDefault)
    ON_STN_CLICKED(IDC_TA_OK, &CHMTerminalConfigDlg::OnOkButton)
    ON_STN_CLICKED(IDC_TA_TEXT_COLOR, &CHMTerminalConfigDlg::OnTextColor)
    ON_STN_CLICKED(IDC_TA_BACK_COLOR, &CHMTerminalConfigDlg::OnBackColor)
    ON_CBN_SELCHANGE(IDC_TA_FONT_FACE, &CHMTerminalConfigDlg::OnFaceChange)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CHMTerminalConfigDlg::CHMTerminalConfigDlg(CWnd* parent)
    : CHMMenuDialog(IDD_TERMINAL_CONFIG, IDB_TERMINAL_CONFIG_FACE, parent)
{
}

void CHMTerminalConfigDlg::DoDataExchange(CDataExchange* dx)
{
    CHMMenuDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TA_FONT_FACE, m_face);
    DDX_Control(dx, IDC_TA_FONT_SIZE, m_size);
    DDX_Control(dx, IDC_TA_TEXT_COLOR, m_textColor);
    DDX_Control(dx, IDC_TA_BACK_COLOR, m_backColor);
}

BOOL CHMTerminalConfigDlg::OnInitDialog()
{
    CHMMenuDialog::OnInitDialog();
    SetUpButton(m_ok, IDC_TA_OK, IDB_OK, IDB_OK_HOVER, IDB_OK_PRESSED, -1);
    SetUpButton(m_cancel, IDC_TA_CANCEL, IDB_CANCEL, IDB_CANCEL_HOVER, IDB_CANCEL_PRESSED, -1);
    SetUpButton(m_default, IDC_TA_DEFAULT, IDB_DEFAULT, IDB_DEFAULT_HOVER, IDB_DEFAULT_PRESSED, IDB_DEFAULT_DISABLED);
    for (const char* size : kSizes)
        m_size.AddString(size);

    CHMDataManager* data = CHMDataManager::GetInstance();
    m_textColor.SetBkColor(data->GetTerminalFontColor());
    m_backColor.SetBkColor(data->GetTerminalBackColor());

    CString size;
    // SelectString matches a prefix, so a stored 13 matches no entry and entry 2 ("10") is
    // selected.
    size.Format("%0d", data->GetTerminalFontSize());
    m_size.SelectString(0, size);
    if (m_size.GetCurSel() == CB_ERR)
        m_size.SetCurSel(kDefaultSizeEntry);

    FillFaceList();
    m_storedFace = data->GetTerminalFontName();
    // Checked with an exact match before SelectFace, which may fall back to a prefix match.
    m_storedFaceInstalled = m_face.FindStringExact(-1, m_storedFace) != CB_ERR;
    SelectFace(m_storedFace);
    // When neither an exact nor a prefix match is found, the first listed face is shown.
    if (m_face.GetCurSel() == CB_ERR)
        m_face.SetCurSel(0);
    ShowFaceNote();
    return TRUE;
}

// The face itself where it is listed; otherwise the first that begins with its name.
void CHMTerminalConfigDlg::SelectFace(const CString& face)
{
    int exact = m_face.FindStringExact(-1, face);
    if (exact != CB_ERR)
        m_face.SetCurSel(exact);
    else
        m_face.SelectString(0, face);
}

// A stored face that this system lacks is not what the box shows, nor what OK will store: the
// dialog says so.
void CHMTerminalConfigDlg::ShowFaceNote()
{
    CWnd* note = GetDlgItem(IDC_TA_FACE_NOTE);
    // The note appears only when the stored face is missing, and it is refreshed on every face
    // change after that. A dialog without the note control skips it.
    if (note == nullptr || m_storedFaceInstalled)
        return;
    CString shown;
    int entry = m_face.GetCurSel();
    if (entry != CB_ERR)
        m_face.GetLBText(entry, shown);
    CString text;
    text.Format("The stored face \"%s\" is not installed: OK saves \"%s\".", static_cast<LPCSTR>(m_storedFace),
                static_cast<LPCSTR>(entry != CB_ERR ? shown : CString(HM_DEFAULT_FONT_NAME)));
    note->SetWindowText(text);
    note->ShowWindow(SW_SHOW);
    // The note has no background of its own: the face under the old text is painted again.
    CRect area;
    note->GetWindowRect(&area);
    ScreenToClient(&area);
    InvalidateRect(&area, TRUE);
}

void CHMTerminalConfigDlg::OnFaceChange()
{
    ShowFaceNote();
}

HBRUSH CHMTerminalConfigDlg::OnCtlColor(CDC* dc, CWnd* control, UINT kind)
{
    // Only the face note is painted here. Every other control goes to the base class.
    if (control == nullptr || control->GetSafeHwnd() != ::GetDlgItem(m_hWnd, IDC_TA_FACE_NOTE))
        return CHMMenuDialog::OnCtlColor(dc, control, kind);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0x90, 0x10, 0x10));
    // The null brush lets the dialog face show through, which is why ShowFaceNote invalidates the
    // note's area.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

void CHMTerminalConfigDlg::FillFaceList()
{
    m_face.ResetContent();
    m_faceCount = 0;
    CWnd* main = AfxGetMainWnd();
    // Uses the main window's DC when there is one, otherwise the dialog's own.
    HWND owner = main != nullptr && main->GetSafeHwnd() != nullptr ? main->GetSafeHwnd() : m_hWnd;
    HDC dc = ::GetDC(owner);
    // Without a DC the list stays empty and m_faceCount stays 0.
    if (dc == nullptr)
        return;
    ::EnumFontFamiliesA(dc, nullptr, reinterpret_cast<FONTENUMPROCA>(AddFace), reinterpret_cast<LPARAM>(this));
    ::ReleaseDC(owner, dc);
}

int CALLBACK CHMTerminalConfigDlg::AddFace(const LOGFONTA* font, const TEXTMETRICA* /*metric*/, DWORD type,
                                           LPARAM param)
{
    CHMTerminalConfigDlg* dialog = reinterpret_cast<CHMTerminalConfigDlg*>(param);
    // Returning 0 stops the enumeration once 500 faces are listed.
    if (dialog->m_faceCount >= kMaxFaces)
        return 0;
    // The low four bits of lfPitchAndFamily hold the pitch. Names starting with '@' are the
    // vertical forms of faces and are left out.
    BOOL fixed = (font->lfPitchAndFamily & 0x0F) == FIXED_PITCH;
    if (type != TRUETYPE_FONTTYPE || !fixed || font->lfFaceName[0] == '@')
        return 1;
    dialog->m_face.AddString(font->lfFaceName);
    ++dialog->m_faceCount;
    return 1;
}

void CHMTerminalConfigDlg::PickColor(CColorStatic& swatch)
{
    CColorDialog chooser(0, 0, this);
    if (chooser.DoModal() != IDOK)
        return;
    // A cancelled colour dialog leaves the swatch unchanged.
    swatch.SetBkColor(chooser.GetColor());
}

void CHMTerminalConfigDlg::OnTextColor()
{
    PickColor(m_textColor);
}

void CHMTerminalConfigDlg::OnBackColor()
{
    PickColor(m_backColor);
}

void CHMTerminalConfigDlg::OnDefault()
{
    m_textColor.SetBkColor(kDefaultText);
    m_backColor.SetBkColor(kDefaultBack);
    // Only the controls change here. The stored values change on OK.
    m_size.SelectString(0, "10");
    SelectFace(HM_DEFAULT_FONT_NAME);
    ShowFaceNote();
}

void CHMTerminalConfigDlg::OnOkButton()
{
    CHMDataManager* data = CHMDataManager::GetInstance();
    data->SetTerminalFontColor(m_textColor.GetBkColor());
    data->SetTerminalBackColor(m_backColor.GetBkColor());

    int sizeEntry = m_size.GetCurSel();
    CString text;
    if (sizeEntry != CB_ERR)
        m_size.GetLBText(sizeEntry, text);
    // With no size selected, 10 is stored.
    data->SetTerminalFontSize(sizeEntry != CB_ERR ? atoi(text) : 10);

    int faceEntry = m_face.GetCurSel();
    // With no face selected, HM_DEFAULT_FONT_NAME is stored.
    CString face = HM_DEFAULT_FONT_NAME;
    if (faceEntry != CB_ERR)
        m_face.GetLBText(faceEntry, face);
    data->SetTerminalFontName(face);
    EndDialog(IDOK);
}

void CHMTerminalConfigDlg::OnCancelButton()
{
    EndDialog(IDCANCEL);
}
