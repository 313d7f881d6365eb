#pragma once
// Resource ids of the modal dialog test.

#define IDD_MODAL_PROBE 101
#define IDC_MODAL_PROBE_EDIT 1001
