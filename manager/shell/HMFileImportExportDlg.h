#pragma once
// File > Export/Import: picks a bundle file and runs the export or the import on a worker thread
// while a progress bar moves; after an import the device tree rebuilds itself from the data store.

#include "framework/Framework.h"
#include "manager/common/ColorEdit.h"
#include "manager/common/HMBmpButton.h"
#include "manager/common/TextProgressCtrl.h"
#include "manager/common/HMMenuDialog.h"
#include "manager/devices/HMDeviceMessages.h"

class CHMFileImportExportDlg : public CHMMenuDialog {
public:
    explicit CHMFileImportExportDlg(CWnd* parent = nullptr);
    ~CHMFileImportExportDlg() override;

    BOOL IsImportRunning() const { return m_importRunning != 0; }
    BOOL IsExportRunning() const { return m_exportRunning != 0; }
    // Set once the dialog, going away, has asked its worker to stop.
    BOOL IsStopRequested() const { return m_stopRequested != 0; }
    CString GetImportPath() const { return m_importPath; }
    CString GetExportPath() const { return m_exportPath; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // IDOK and IDCANCEL (the system menu's Close) must not end the dialog under a running worker.
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnImportBrowse();
    afx_msg void OnImport();
    afx_msg void OnExportBrowse();
    afx_msg void OnExport();
    afx_msg void OnCloseButton();
    afx_msg LRESULT OnWorkerDone(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWorkerProgress(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    static DWORD WINAPI ImportThread(LPVOID param);
    static DWORD WINAPI ExportThread(LPVOID param);
    // The body of either worker; the dialog's window is only ever posted to.
    DWORD RunWorker(int which);

    BOOL IsBusy() const { return m_importRunning != 0 || m_exportRunning != 0; }
    HANDLE StartWorker(LPTHREAD_START_ROUTINE routine);
    void SetBusy(BOOL busy);
    // Asks the worker to stop at its next step and waits for it (the forced end is the last resort).
    void StopWorker(HANDLE* thread);

    int m_importRunning = 0;
    int m_exportRunning = 0;
    HANDLE m_importThread = nullptr;
    HANDLE m_exportThread = nullptr;
    volatile LONG m_stopRequested = 0;
    HWND m_workerTarget = nullptr;
    CString m_importPath;
    CString m_exportPath;

    CColorEdit m_importEdit;
    CColorEdit m_exportEdit;
    CHMBmpButton m_import;
    CHMBmpButton m_importBrowse;
    CHMBmpButton m_exportBrowse;
    CHMBmpButton m_export;
    CHMBmpButton m_close;
    CTextProgressCtrl m_importProgress;
    CTextProgressCtrl m_exportProgress;
};
