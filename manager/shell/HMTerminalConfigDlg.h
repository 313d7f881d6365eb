/*
 * FillFaceList fills the face box and AddFace counts what it adds. OnInitDialog records the stored
 * face and whether it is listed, and ShowFaceNote uses both.
 */
#pragma once
// Terminal > Configurations: text and background colour, face and size of the built-in terminal.

#include "framework/CComboBox.h"
#include "framework/Framework.h"
#include "manager/common/ColorStatic.h"
#include "manager/common/HMBmpButton.h"
#include "manager/common/HMMenuDialog.h"

class CHMTerminalConfigDlg : public CHMMenuDialog {
public:
    explicit CHMTerminalConfigDlg(CWnd* parent = nullptr);

    // The number of faces the last FillFaceList added, at most 500.
    int GetFaceCount() const { return m_faceCount; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    afx_msg void OnCancelButton();
    afx_msg void OnDefault();
    afx_msg void OnOkButton();
    afx_msg void OnTextColor();
    afx_msg void OnBackColor();
    afx_msg void OnFaceChange();
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);
    DECLARE_MESSAGE_MAP()

private:
    void FillFaceList();
    static int CALLBACK AddFace(const LOGFONTA* font, const TEXTMETRICA* metric, DWORD type, LPARAM param);
    void PickColor(CColorStatic& swatch);
    void SelectFace(const CString& face);
    void ShowFaceNote();

    int m_faceCount = 0;
    // The face read from CHMDataManager when the dialog opened, kept for the note even after the
    // selection changes.
    CString m_storedFace;
    // Stays TRUE until OnInitDialog looks the face up. FALSE makes ShowFaceNote show the note.
    BOOL m_storedFaceInstalled = TRUE;

    CComboBox m_face;
    CComboBox m_size;
    CColorStatic m_textColor;
    CColorStatic m_backColor;
    CHMBmpButton m_ok;
    CHMBmpButton m_cancel;
    CHMBmpButton m_default;
};
