#pragma once
// Resource ids of the configuration dialog tests (beside the program's own templates).

#define IDD_LAYOUT_PROBE 150
