// Export and import reporting to the dialog's progress bar.
#include "manager/datastore/HMDataManager.h"

#include "manager/common/TextProgressCtrl.h"

namespace {

// Passes the bundle code's range and position calls straight to the progress control, which it
// does not own.
class ControlProgress : public CHMDataManager::ProgressSink {
public:
    explicit ControlProgress(CTextProgressCtrl* control) : m_control(control) {}
    void SetRange(int lower, int upper) override { m_control->SetRange(lower, upper); }
    void SetPos(int position) override { m_control->SetPos(position); }

private:
    CTextProgressCtrl* m_control;
};

} // namespace

BOOL CHMDataManager::ExportData(CString bundlePath, CTextProgressCtrl* progress)
{
    // With no control the bundle runs without a sink; the adapter lives only for the call.
    if (!progress)
        return ExportBundle(bundlePath, nullptr);
    ControlProgress sink(progress);
    return ExportBundle(bundlePath, &sink);
}

BOOL CHMDataManager::ImportData(CString bundlePath, CTextProgressCtrl* progress)
{
    if (!progress)
        return ImportBundle(bundlePath, nullptr);
    ControlProgress sink(progress);
    return ImportBundle(bundlePath, &sink);
}
