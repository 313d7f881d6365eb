/*
 * A dialog that picks a bundle path with a file chooser and runs the import or export on a worker
 * thread. The worker calls the data store with a PostedProgress sink. The sink posts percentages,
 * and the worker finally posts WM_HM_WORKER_DONE with the job and its success. OnWorkerDone closes
 * the thread handle, clears the running flag, reports the result and turns the controls back on.
 * While either running flag is set, the buttons, the system Close, OnOK and OnCancel do nothing.
 * OnDestroy and the destructor set the shared stop flag, which the sink reports as cancelled, and
 * wait for the thread.
 */
#include "manager/shell/HMFileImportExportDlg.h"

#include "framework/CFileDialog.h"
#include "manager/common/HMPaneHost.h"
#include "manager/common/ThreadStop.h"
#include "manager/datastore/HMDataManager.h"
#include "manager/devices/HMDeviceMessages.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "res/HollixManager/resource.h"

namespace {

// Pairs of display text and pattern split by "|", ended by "||".
const char kBundleFilter[] = "Files(*.hme)|*.hme||";
// A worker looks at the stop request between files (lines, on import), so it ends long before.
const DWORD kWorkerStopWait = 10000;
enum { kImport = 0, kExport = 1 };

// The worker's progress as percentages posted to the dialog: the bar belongs to the dialog's
// thread, and a post cannot wait on a thread that may itself be waiting for the data store.
class PostedProgress : public CHMDataManager::ProgressSink {
public:
    PostedProgress(HWND target, const volatile LONG* stop) : m_target(target), m_stop(stop) {}

    void SetRange(int lower, int upper) override
    {
        m_lower = lower;
        m_upper = upper;
    }
    void SetPos(int position) override
    {
        int span = m_upper - m_lower;
        // Range 0..250 at position 125 gives 12500 / 250 = 50. The product is taken as long long
        // so large positions cannot overflow. An empty range gives 0.
        int percent = span > 0 ? static_cast<int>((static_cast<long long>(position - m_lower) * 100) / span) : 0;
        percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
        // Repeats are dropped, so the queue gets one message per change of percentage, not one per
        // step.
        if (percent == m_posted)
            return;
        m_posted = percent;
        ::PostMessageA(m_target, WM_HM_WORKER_PROGRESS, percent, 0);
    }
    // Reads the dialog's m_stopRequested, which StopWorker sets.
    BOOL IsCancelled() const override { return *m_stop != 0; }

private:
    HWND m_target;
    const volatile LONG* m_stop;
    int m_lower = 0;
    int m_upper = 0;
    int m_posted = -1;
};

void SetUpProgress(CTextProgressCtrl& progress)
{
    progress.SetPos(0);
    // 0 to 100 matches the percentages the sink posts.
    progress.SetRange(0, 100);
    progress.SetBarColor(RGB(230, 112, 23));
    progress.SetBgColor(RGB(130, 130, 130));
    progress.SetTextColor(RGB(250, 250, 250));
}

CString Trimmed(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(CHMFileImportExportDlg, CHMMenuDialog)
    ON_WM_DESTROY()
    ON_STN_CLICKED(IDC_IE_IMPORT_BROWSE, &CHMFileImportExportDlg::OnImportBrowse)
    ON_STN_CLICKED(IDC_IE_IMPORT, &CHMFileImportExportDlg::OnImport)
    ON_STN_CLICKED(IDC_IE_EXPORT_BROWSE, &CHMFileImportExportDlg::OnExportBrowse)
    ON_STN_CLICKED(IDC_IE_EXPORT, &CHMFileImportExportDlg::OnExport)
    ON_STN_CLICKED(IDC_IE_CLOSE, &CHMFileImportExportDlg::OnCloseButton)
    ON_MESSAGE(WM_HM_WORKER_DONE, &CHMFileImportExportDlg::OnWorkerDone)
    ON_MESSAGE(WM_HM_WORKER_PROGRESS, &CHMFileImportExportDlg::OnWorkerProgress)
END_MESSAGE_MAP()

CHMFileImportExportDlg::CHMFileImportExportDlg(CWnd* parent)
    : CHMMenuDialog(IDD_FILE_IMPORT_EXPORT, IDB_IMPORT_EXPORT_FACE, parent)
{
}

CHMFileImportExportDlg::~CHMFileImportExportDlg()
{
    StopWorker(&m_importThread);
    StopWorker(&m_exportThread);
}

void CHMFileImportExportDlg::DoDataExchange(CDataExchange* dx)
{
    CHMMenuDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_IE_IMPORT_PATH, m_importEdit);
    DDX_Control(dx, IDC_IE_EXPORT_PATH, m_exportEdit);
    DDX_Control(dx, IDC_IE_IMPORT_PROGRESS, m_importProgress);
    DDX_Control(dx, IDC_IE_EXPORT_PROGRESS, m_exportProgress);
}

BOOL CHMFileImportExportDlg::OnInitDialog()
{
    CHMMenuDialog::OnInitDialog();
    SetUpButton(m_import, IDC_IE_IMPORT, IDB_IMPORT, IDB_IMPORT_HOVER, IDB_IMPORT_PRESSED, IDB_IMPORT_DISABLED);
    SetUpButton(m_importBrowse, IDC_IE_IMPORT_BROWSE, IDB_BROWSE, IDB_BROWSE_HOVER, -1, -1);
    SetUpButton(m_exportBrowse, IDC_IE_EXPORT_BROWSE, IDB_BROWSE_SAVE, IDB_BROWSE_SAVE_HOVER, -1, -1);
    SetUpButton(m_export, IDC_IE_EXPORT, IDB_EXPORT, IDB_EXPORT_HOVER, IDB_EXPORT_PRESSED, IDB_EXPORT_DISABLED);
    SetUpButton(m_close, IDC_IE_CLOSE, IDB_CLOSE, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED, IDB_CLOSE_DISABLED);
    // The paths are set only through the choosers: the boxes look read-only, not like fields to type in.
    m_importEdit.SetBkColor(::GetSysColor(COLOR_3DFACE));
    m_exportEdit.SetBkColor(::GetSysColor(COLOR_3DFACE));
    SetUpProgress(m_importProgress);
    SetUpProgress(m_exportProgress);
    m_importEdit.SetWindowText("");
    m_exportEdit.SetWindowText("");
    // No caret in a box that takes no typing: the focus starts on the first thing to do.
    m_importBrowse.SetFocus();
    // FALSE because the focus was set above. TRUE would let the dialog move it to the first
    // control.
    return FALSE;
}

void CHMFileImportExportDlg::OnImportBrowse()
{
    // The import replaces the whole data set, so only a file that is there may be chosen.
    CFileDialog chooser(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST,
                        kBundleFilter, this);
    chooser.m_ofn.lpstrTitle = "Import File";
    if (chooser.DoModal() != IDOK)
        return;
    m_importPath = Trimmed(chooser.GetPathName());
    m_importEdit.SetWindowText(m_importPath);
}

void CHMFileImportExportDlg::OnExportBrowse()
{
    // "hme" is added when the typed name has no extension, and an existing file is only
    // overwritten after the chooser asks.
    CFileDialog chooser(FALSE, "hme", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kBundleFilter, this);
    chooser.m_ofn.lpstrTitle = "Export File";
    if (chooser.DoModal() != IDOK)
        return;
    m_exportPath = Trimmed(chooser.GetPathName());
    m_exportEdit.SetWindowText(m_exportPath);
}

void CHMFileImportExportDlg::OnImport()
{
    // Also guards the Enter and accelerator paths, which the disabled buttons do not cover.
    if (IsBusy())
        return;
    if (m_importPath.IsEmpty()) {
        ShowMessage("Input import file", MB_ICONINFORMATION);
        return;
    }
    // Asked before anything starts, because the import replaces the existing device and port
    // files.
    if (ShowMessage("Existing device, port information file is erased.\nDo you execute continuously?",
                    MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    SetBusy(TRUE);
    // Set before the thread starts, so that its first progress message already finds the import
    // bar.
    m_importRunning = 1;
    m_importThread = StartWorker(ImportThread);
    // A thread that could not be created goes through the normal end, as a failure (lParam 0), so
    // the flags and buttons are reset.
    if (m_importThread == nullptr)
        OnWorkerDone(0, 0);
}

void CHMFileImportExportDlg::OnExport()
{
    if (IsBusy())
        return;
    if (m_exportPath.IsEmpty()) {
        ShowMessage("Input export file", MB_ICONINFORMATION);
        return;
    }
    SetBusy(TRUE);
    m_exportRunning = 1;
    m_exportThread = StartWorker(ExportThread);
    if (m_exportThread == nullptr)
        OnWorkerDone(1, 0);
}

HANDLE CHMFileImportExportDlg::StartWorker(LPTHREAD_START_ROUTINE routine)
{
    // Cleared on each run, so a stop left from a previous run cannot cancel this one.
    m_stopRequested = 0;
    // The worker posts to this handle and never touches the CWnd.
    m_workerTarget = m_hWnd;
    DWORD id = 0;
    // The worker gets the dialog itself, so the dialog must outlive it. StopWorker, in OnDestroy
    // and in the destructor, waits for it.
    HANDLE thread = ::CreateThread(nullptr, 0, routine, this, CREATE_SUSPENDED, &id);
    if (thread == nullptr)
        return nullptr;
    ::ResumeThread(thread);
    return thread;
}

DWORD WINAPI CHMFileImportExportDlg::ImportThread(LPVOID param)
{
    return static_cast<CHMFileImportExportDlg*>(param)->RunWorker(kImport);
}

DWORD WINAPI CHMFileImportExportDlg::ExportThread(LPVOID param)
{
    return static_cast<CHMFileImportExportDlg*>(param)->RunWorker(kExport);
}

// Runs on the worker: it reads only what was settled before it started, and the dialog waits
// for it before the object goes.
DWORD CHMFileImportExportDlg::RunWorker(int which)
{
    PostedProgress progress(m_workerTarget, &m_stopRequested);
    CHMDataManager* data = CHMDataManager::GetInstance();
    // The sink lives on the worker's stack only for this call.
    BOOL done = which == kImport ? data->ImportBundle(m_importPath, &progress)
                                 : data->ExportBundle(m_exportPath, &progress);
    ::PostMessageA(m_workerTarget, WM_HM_WORKER_DONE, which, done);
    return 0;
}

// Only one worker runs at a time, so the running one owns the percentage (wParam).
LRESULT CHMFileImportExportDlg::OnWorkerProgress(WPARAM wParam, LPARAM)
{
    // The import flag picks the import bar; otherwise the export bar gets the percentage.
    CTextProgressCtrl& bar = m_importRunning ? m_importProgress : m_exportProgress;
    bar.SetPos(static_cast<int>(wParam));
    return 0;
}

LRESULT CHMFileImportExportDlg::OnWorkerDone(WPARAM wParam, LPARAM lParam)
{
    // Any wParam other than kImport is treated as the export.
    if (wParam == kImport) {
        if (m_importThread != nullptr)
            ::CloseHandle(m_importThread);
        m_importThread = nullptr;
        m_importRunning = 0;
        ShowMessage(lParam ? "Completed the import" : "The import was a failure low", MB_ICONINFORMATION);
        // The import removes the old files before it reads the bundle, so the tree is stale either way.
        CWnd* tree = HMGetPane(HM_PANE_DEVICE_TREE);
        // The tree may not exist or have a window yet. In that case nothing is reloaded.
        if (tree != nullptr && tree->GetSafeHwnd() != nullptr)
            tree->SendMessage(WM_HM_DEVICE_RELOAD, 0, 0);
    } else {
        if (m_exportThread != nullptr)
            ::CloseHandle(m_exportThread);
        m_exportThread = nullptr;
        m_exportRunning = 0;
        ShowMessage(lParam ? "Completed the export" : "The export was a failure low", MB_ICONINFORMATION);
    }
    // Re-enables every button and the system Close together.
    SetBusy(FALSE);
    return 0;
}

void CHMFileImportExportDlg::SetBusy(BOOL busy)
{
    m_import.SetDisabled(busy);
    m_importBrowse.SetDisabled(busy);
    m_exportBrowse.SetDisabled(busy);
    m_export.SetDisabled(busy);
    m_close.SetDisabled(busy);
    CMenu* menu = GetSystemMenu(FALSE);
    if (menu != nullptr)
        menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | (busy ? MF_GRAYED : MF_ENABLED));
}

void CHMFileImportExportDlg::OnCloseButton()
{
    if (IsBusy())
        return;
    EndDialog(IDOK);
}

void CHMFileImportExportDlg::OnOK()
{
    // OnOK and OnCancel are ignored while a worker runs.
    if (!IsBusy())
        CHMMenuDialog::OnOK();
}

void CHMFileImportExportDlg::OnCancel()
{
    if (!IsBusy())
        CHMMenuDialog::OnCancel();
}

void CHMFileImportExportDlg::StopWorker(HANDLE* thread)
{
    if (*thread == nullptr)
        return;
    // The flag is set atomically, and the thread is given up to kWorkerStopWait to end.
    HMStopThread(*thread, [this] { InterlockedExchange(&m_stopRequested, 1); }, kWorkerStopWait, "import/export");
    ::CloseHandle(*thread);
    *thread = nullptr;
}

void CHMFileImportExportDlg::OnDestroy()
{
    CHMMenuDialog::OnDestroy();
    // Called again from the destructor. There the handles are already null, so the second call
    // returns at once.
    StopWorker(&m_importThread);
    StopWorker(&m_exportThread);
}
