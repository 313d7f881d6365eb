/*
 * Shared base of the two probe dialogs. Data exchange binds the list, bar and picture to their
 * template controls, and initialisation sets up the three bitmap buttons, the list and the idle
 * animation. Add and header clicks are handed on to the list, and Add does nothing while a derived
 * dialog reports a probe running.
 */
#include "manager/devices/HMProbeDialog.h"

#include "res/HollixManager/DeviceDialogsRes.h"
#include "res/HollixManager/MenuDialogsRes.h"
#include "res/HollixManager/resource.h"

BEGIN_MESSAGE_MAP(CHMProbeDialog, CHMDeviceDialog)
    ON_COMMAND(IDC_PROBE_ADD, &CHMProbeDialog::OnAdd)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_PROBE_LIST, &CHMProbeDialog::OnColumnClick)
END_MESSAGE_MAP()

CHMProbeDialog::CHMProbeDialog(UINT templateId, UINT backgroundId, int closeId, CWnd* parent)
    : CHMDeviceDialog(templateId, backgroundId, parent), m_closeId(closeId)
{
}

void CHMProbeDialog::DoDataExchange(CDataExchange* dx)
{
    CHMDeviceDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PROBE_LIST, m_list);
    DDX_Control(dx, IDC_PROBE_PROGRESS, m_progress);
    DDX_Control(dx, IDC_PROBE_PICTURE, m_picture);
}

BOOL CHMProbeDialog::OnInitDialog()
{
    // The base initialisation runs first because it performs the data exchange that attaches the
    // controls set up below.
    CHMDeviceDialog::OnInitDialog();
    SetUpButton(m_start, IDC_PROBE_START, IDB_START, IDB_START_HOVER, IDB_START_PRESSED, IDB_START_DISABLED);
    SetUpButton(m_add, IDC_PROBE_ADD, IDB_ADD, IDB_ADD_HOVER, IDB_ADD_PRESSED, IDB_ADD_DISABLED);
    SetUpButton(m_close, m_closeId, IDB_CLOSE, IDB_CLOSE_HOVER, IDB_CLOSE_PRESSED, IDB_CLOSE_DISABLED);
    m_list.SetUp(TRUE);
    m_progress.SetRange(0, 100);
    m_progress.SetProgramColors();
    // If the idle GIF fails to load, the picture stays blank and the dialog still opens.
    if (m_picture.Load(MAKEINTRESOURCE(IDR_PROBE_IDLE), "GIFImage"))
        m_picture.Draw();
    return TRUE;
}

void CHMProbeDialog::OnAdd()
{
    if (IsProbing() || m_add.IsDisabled())
        return;
    m_list.AddTickedToTree();
}

void CHMProbeDialog::OnColumnClick(NMHDR* header, LRESULT* result)
{
    // Only the clicked column index is passed on, and the list itself ignores every column but the
    // first.
    m_list.OnColumnClick(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
    *result = 0;
}
